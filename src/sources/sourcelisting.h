#pragma once

#include "errors/outcome.h"
#include "readers/sourcereader.h"

#include <QList>
#include <QString>

#include <optional>

namespace sources {

class ImportWindow;
class SourceSession;

// Turning a named source into the entries of the import-type list: the browse and connect handlers of the three
// source frames, the list builders and the name mappers. Each traps its own run-time errors under its location
// code; the three listings return what they came to, for a caller that goes on differently after a failure. A listing
// the program is told to stop (ReadStopped) ends without an error, its list as a listing that failed at that point
// leaves it, and comes to the stop. A listing reads its source through the session it is given, or opens the source
// afresh and closes it before the list is offered.

// Appends the entry of every listed table that the ImportTypeTable knows (names upper-cased, "$" removed), in
// listing order, then selects the placeholder. Each entry keeps the table's name as listed, which its choice loads:
// the "$" removed from the entry is part of the table's name ("Ledgers$", a sheet exported through a driver that
// names sheets so), and "Ledgers" and "Ledgers$" are two entries of one type.
void LoadList(ImportWindow &window, const QList<TableEntry> &ors);
// Appends the entry of a text file's name (upper-cased, without its ending) to the entries already there, then
// selects the placeholder.
void LoadListTXT(ImportWindow &window, const QString &ors);
// The name a text or CSV file is listed under: its own name upper-cased, without every ".TXT" or ".CSV" that its
// path ends in (ending, upper-cased).
QString textFileListName(const QString &fileName, const QString &ending);

// Lists a workbook's sheets (the list and the work grid start again), or adds a text or CSV file's keyword, and
// chooses the previous import type again when the list has it; that choice loads it from the file the path now
// names. A path to no file, or to an .xlsx, .xlsm or .ods workbook (refused with the reason), lists nothing and
// takes an import type chosen back to the placeholder. Other endings list nothing.
errors::Outcome LoadExcelSheets(ImportWindow &window, const QString &sFilePath);
errors::Outcome LoadExcelSheets(ImportWindow &window, const QString &sFilePath, SourceSession &session);
// Lists an Access database's tables (the list and the work grid start again) and chooses the previous import type
// again for every entry equal to it.
errors::Outcome LoadAccessTables(ImportWindow &window, const QString &sFilePath, const QString &sUsername,
                                 const QString &sPassword);
errors::Outcome LoadAccessTables(ImportWindow &window, const QString &sFilePath, const QString &sUsername,
                                 const QString &sPassword, SourceSession &session);
// Lists an ODBC data source's tables; the placeholder stays selected.
errors::Outcome LoadODBCTables(ImportWindow &window, const QString &dataSourceName, const QString &userName,
                               const QString &password);
errors::Outcome LoadODBCTables(ImportWindow &window, const QString &dataSourceName, const QString &userName,
                               const QString &password, SourceSession &session);

// Removes every entry, appends the placeholder and selects it.
void resetImportTypeList(ImportWindow &window);
// When an import type is chosen, chooses the placeholder instead and empties the work grid: the source now named
// holds nothing of that type, and the rows of an earlier one must not stay under its name. The entries stay.
void dropImportTypeChoice(ImportWindow &window);
// A workbook is read by what it holds: a file named as another workbook format is taken only when the workbook
// reader reads it. One it cannot read drops the import-type choice, and the reader's refusal is raised on. Returns
// whether the name was another format's.
bool requireWorkbookNamedOtherwise(ImportWindow &window, const QString &path);

// The handlers of the source frames.
void cmdFilePath_Click(ImportWindow &window);
void cmdMdbPath_Click(ImportWindow &window);
void cmdODBCPath_Click(ImportWindow &window);
void txtFilePath_Validate(ImportWindow &window);
void txtMdbPath_Validate(ImportWindow &window);

} // namespace sources
