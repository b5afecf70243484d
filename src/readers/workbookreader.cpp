/*
 * Opens an .xls workbook as a source whose tables are its worksheets, each named by the sheet name
 * with "$" appended. The constructor checks that the path is a file, reads the workbook stream
 * into a BiffWorkbook and caches the worksheet names. tables and readTable then work only from
 * that list and the held workbook. A WorkbookError from opening or reading a sheet becomes an
 * OpenFailed source error; a name that matches no sheet raises ObjectNotFound.
 */
#include "readers/workbookreader.h"

#include "readers/biffworkbook.h"
#include "readers/sourceerror.h"
#include "readers/workbookfile.h"

#include <QFileInfo>

namespace sources {

namespace {

const QString readerName = QStringLiteral("Pelko.Workbook");

// Damaged, and any kind the switch does not name, end up as the "is damaged" text with the error's
// detail.
QString reason(const QString &path, const WorkbookError &error)
{
    switch (error.kind()) {
    case WorkbookError::Kind::CannotOpen:
        return QStringLiteral("'%1' cannot be opened: %2.").arg(path, error.detail());
    case WorkbookError::Kind::NotWorkbook:
        return QStringLiteral("'%1' is not an Excel 97-2003 workbook (.xls).").arg(path);
    case WorkbookError::Kind::NewerFormat:
        return QStringLiteral("'%1' is an Excel 2007 or later workbook; save it as an Excel 97-2003 workbook (.xls).")
            .arg(path);
    case WorkbookError::Kind::OpenDocument:
        return QStringLiteral("'%1' is an OpenDocument spreadsheet; save it as an Excel 97-2003 workbook (.xls).")
            .arg(path);
    case WorkbookError::Kind::OlderFormat:
        return QStringLiteral("'%1' is a workbook of Excel 4.0 or older; save it as an Excel 97-2003 workbook (.xls).")
            .arg(path);
    case WorkbookError::Kind::NoWorkbook:
        return QStringLiteral("'%1' holds no workbook.").arg(path);
    case WorkbookError::Kind::CharacterSet:
        return QStringLiteral("'%1' uses a character set that cannot be read (code page %2).")
            .arg(path, error.detail());
    case WorkbookError::Kind::StrayByte:
        return QStringLiteral("'%1' cannot be read: %2.").arg(path, error.detail());
    case WorkbookError::Kind::Damaged:
    case WorkbookError::Kind::Encrypted:
        break;
    }
    return QStringLiteral("'%1' is damaged: %2.").arg(path, error.detail());
}

[[noreturn]] void raiseUnreadable(const QString &path, const WorkbookError &error)
{
    // Encrypted is caught before reason is called, so its message carries no detail text.
    if (error.kind() == WorkbookError::Kind::Encrypted) {
        raiseSourceError(
            SourceErr::OpenFailed,
            QStringLiteral("Could not decrypt file: the workbook '%1' is protected by a password.").arg(path),
            readerName);
    }
    raiseSourceError(SourceErr::OpenFailed,
                     QStringLiteral("External table is not in the expected format: ") + reason(path, error),
                     readerName);
}

} // namespace

bool namesOtherWorkbookFormat(const QString &path)
{
    // Only the ending is checked, with letter case ignored: "Book.XLSX" counts, while such a
    // workbook saved under another ending does not.
    for (const QLatin1String ending : {QLatin1String(".xlsx"), QLatin1String(".xlsm"), QLatin1String(".ods")}) {
        if (path.endsWith(ending, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

void requireReadableWorkbook(const QString &path)
{
    // The reader is built and dropped at once, so the constructor's checks raise the same errors a
    // later open would.
    const WorkbookReader readable(path);
}

WorkbookReader::WorkbookReader(const QString &path) : m_path(path)
{
    if (!QFileInfo(path).isFile())
        raiseSourceError(SourceErr::OpenFailed, fileNotFoundMessage(path), readerName);
    try {
        // holder keeps alive the file bytes that stream.bytes point into; passing it to
        // BiffWorkbook ties their lifetime to m_workbook.
        WorkbookStream stream = readWorkbookFile(path);
        m_workbook =
            std::make_unique<BiffWorkbook>(std::move(stream.bytes), stream.bookStream, std::move(stream.holder));
    } catch (const WorkbookError &error) {
        raiseUnreadable(path, error);
    }
    // Index i in this list is the sheet index that readWorksheet takes.
    m_sheets = m_workbook->worksheetNames();
}

WorkbookReader::~WorkbookReader() = default;

QList<TableEntry> WorkbookReader::tables()
{
    QList<TableEntry> result;
    result.reserve(m_sheets.size());
    for (const QString &sheet : m_sheets)
        result.append({sheet + QLatin1Char('$'), TableType::Table});
    return result;
}

Table WorkbookReader::readTable(const QString &name)
{
    qsizetype sheet = -1;
    // An exact match wins first. Only when there is none does the second pass take the first sheet
    // that matches with letter case ignored. With sheets "Data" and "DATA", "DATA$" gives index 1
    // and "data$" gives index 0.
    for (qsizetype i = 0; i < m_sheets.size() && sheet < 0; ++i) {
        if (m_sheets.at(i) + QLatin1Char('$') == name)
            sheet = i;
    }
    for (qsizetype i = 0; i < m_sheets.size() && sheet < 0; ++i) {
        if (QString(m_sheets.at(i) + QLatin1Char('$')).compare(name, Qt::CaseInsensitive) == 0)
            sheet = i;
    }
    if (sheet < 0)
        raiseSourceError(SourceErr::ObjectNotFound, tableNotFoundMessage(name), readerName);
    try {
        return m_workbook->readWorksheet(sheet);
    } catch (const WorkbookError &error) {
        raiseUnreadable(m_path, error);
    }
}

} // namespace sources
