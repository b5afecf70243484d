/*
 * Composes the readers' error texts and raises errors::RuntimeError with a number, text and reader
 * name; only raiseSourceError throws, the others just build sentences.
 */
#include "readers/sourceerror.h"

#include "errors/errortrap.h"

#include <QFile>

namespace sources {

void raiseSourceError(qint32 number, const QString &description, const QString &reader)
{
    throw errors::RuntimeError(number, description, reader);
}

QString noValueGivenMessage(const QStringList &missingFields)
{
    return QStringLiteral("No value given for one or more required parameters. ") + missingColumnsText(missingFields);
}

QString missingColumnsText(const QStringList &columns)
{
    QStringList quoted;
    for (const QString &column : columns)
        quoted.append(QLatin1Char('"') + column + QLatin1Char('"'));
    // The last name is split off to join with "and": ["A","B","C"] gives 'The columns "A", "B" and
    // "C" are missing.', a single name the singular sentence; at least one column is needed.
    const QString last = quoted.takeLast();
    if (quoted.isEmpty())
        return QStringLiteral("The column ") + last + QStringLiteral(" is missing.");
    return QStringLiteral("The columns ") + quoted.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last +
           QStringLiteral(" are missing.");
}

QString fileNotFoundMessage(const QString &path)
{
    return QStringLiteral("Could not find file '") + path + QStringLiteral("'.");
}

QString shortReadReason(const QFile &file)
{
    // With no file error set, the short read is put down to the file shrinking while it was read.
    return file.error() != QFileDevice::NoError ? file.errorString()
                                                : QStringLiteral("the file was shortened while it was read");
}

QString tableNotFoundMessage(const QString &name)
{
    return QStringLiteral("Could not find the table or query '") + name +
           QStringLiteral("'. Make sure it exists and that its name is spelled correctly.");
}

} // namespace sources
