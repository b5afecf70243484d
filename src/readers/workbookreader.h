#pragma once

#include "readers/sourcereader.h"

#include <memory>

namespace sources {

class BiffWorkbook;

// Reads an Excel 5.0 to 2003 workbook (.xls): each worksheet is a table, listed as its name followed by "$".
// Cells read as Excel shows them: numbers, texts, dates (a number in a date or time format, in the workbook's
// date system, with its time of day), a number in a percent format as the text of the figure it shows ("12.5%"),
// Yes/No for Boolean cells, error values as errors, and for a formula the result Excel saved with it; empty cells
// and empty texts are null. The first row of a sheet holds the field names; a blank or error name cell gives "F"
// and the column's number, as the database engine names it. Opening and reading both walk the workbook's records
// and end with ReadStopped between two of them when the program is told to stop.
class WorkbookReader final : public SourceReader
{
public:
    // Raises errors::RuntimeError for a missing file, a file that is no readable workbook and an encrypted one.
    explicit WorkbookReader(const QString &path);
    ~WorkbookReader() override;
    Q_DISABLE_COPY_MOVE(WorkbookReader)

    QList<TableEntry> tables() override;
    // Raises errors::RuntimeError for a damaged sheet: nothing of it is returned.
    Table readTable(const QString &name) override;

private:
    QString m_path;
    std::unique_ptr<BiffWorkbook> m_workbook;
    QStringList m_sheets;
};

// Whether a path names a workbook of a format the reader does not read: .xlsx, .xlsm or .ods.
bool namesOtherWorkbookFormat(const QString &path);
// Reads such a file by what it holds: returns for a workbook the reader reads, whatever its name, and raises
// errors::RuntimeError with the reason its contents give for any other file, as for a file of any other name.
void requireReadableWorkbook(const QString &path);

} // namespace sources
