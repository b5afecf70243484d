#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace errors {
class ErrorCount;
}

namespace testsupport {

class HeadlessWindow;
class ScriptedPrompter;
class TestEnvironment;

// How rows reach the grids: as a workbook sheet loads (records blank all through left out, two blank rows after
// the data) or as a database table loads (every record a row, one blank row after the data).
enum class LoadedAs
{
    Sheet,
    Table,
};

// Cells named by their field, as a test writes the few cells of a row that matter to it.
using NamedCells = QList<QPair<QString, QString>>;

// A row of the fields given holding the named cells, the rest empty.
QStringList fieldRow(const QStringList &fields, const NamedCells &cells);

// Loads rows into the window's grids through the program's own loader, as the choice of the import type
// listText does, from a source held in memory: the voucher fill-down and sort, the synthesized ID and the
// trailing blank rows are the loader's. An empty cell is null, as a text file gives it. The load's own status
// texts are forgotten afterwards, so that a test sees only what follows. A load that does not complete fails
// the current test.
void loadRows(HeadlessWindow &window, const QString &listText, const QStringList &fields,
              const QList<QStringList> &rows, LoadedAs as = LoadedAs::Sheet);

// The same for a text or CSV file, read by the text-file loader from a copy named after the import type.
void loadTextFile(HeadlessWindow &window, const QString &listText, const QString &path);
// The same for a workbook (.xls), whose sheet the loader finds under the import type's name.
void loadWorkbook(HeadlessWindow &window, const QString &listText, const QString &path);

// Checks what a load the program was told to stop, by the choice of its import type, comes to and leaves: the stop,
// not a success, a work grid without columns or rows, no error counted
// (errorsReported lived through the load), shown or logged, and the status line saying that the load was stopped.
void verifyLoadStoppedQuietly(HeadlessWindow &window, const ScriptedPrompter &prompter, const TestEnvironment &env,
                              const errors::ErrorCount &errorsReported);

} // namespace testsupport
