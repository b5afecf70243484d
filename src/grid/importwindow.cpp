/*
 * Default bodies for the optional members of ImportWindow, for a window without source frames.
 * Every text, key and list comes back empty, and no entry is ever selected. The setters and the
 * settings dialog do nothing.
 */
#include "grid/importwindow.h"

namespace sources {

QString ImportWindow::sourceText(SourceBox) const
{
    return QString();
}

void ImportWindow::setSourceText(SourceBox, const QString &) {}

QString ImportWindow::selectedSourceKey() const
{
    return QString();
}

QStringList ImportWindow::importTypeEntries() const
{
    return {};
}

void ImportWindow::clearImportTypes() {}

void ImportWindow::addImportType(const QString &, const QString &) {}

QString ImportWindow::importTypeTableName() const
{
    return QString();
}

bool ImportWindow::selectImportType(const QString &)
{
    // False here means no entry was selected, since the list never holds one.
    return false;
}

void ImportWindow::setCompanyEntries(const QStringList &) {}

void ImportWindow::selectCompany(const QString &) {}

void ImportWindow::editServerSettings() {}

QStringList ImportWindow::columnKeysRead(const QString &) const
{
    return {};
}

} // namespace sources
