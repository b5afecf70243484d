/*
 * Reads the work grid and source grid back as plain text so loader tests can compare them with
 * expected lists. Work grid rows and columns count from 1, while source grid columns count from 0.
 * `readingTexts` keeps only the status messages written after the last fill step.
 * `verifyChoiceRefused` checks the whole state a refused import type choice must leave: the reason
 * on the status line, no message box, empty grids and the placeholder entry.
 */
#include "loaderprobe.h"

#include "errors/errortrap.h"
#include "grid/gridtext.h"
#include "grid/sourcegrid.h"
#include "grid/statusline.h"
#include "grid/workgrid.h"
#include "run/importtypes.h"
#include "sources/loadsteps.h"
#include "support/headlesswindow.h"
#include "support/scriptedprompter.h"

#include <QTest>

namespace loadertest {

using namespace sources;

QStringList keys(const WorkGrid &grid)
{
    QStringList result;
    for (int c = 1; c <= grid.columns(); ++c)
        result.append(grid.keyOfColumn(c));
    return result;
}

QStringList captions(const WorkGrid &grid)
{
    QStringList result;
    for (int c = 1; c <= grid.columns(); ++c)
        result.append(grid.captionOfColumn(c));
    return result;
}

QStringList tags(const WorkGrid &grid)
{
    QStringList result;
    for (int c = 1; c <= grid.columns(); ++c)
        result.append(grid.columnTag(c));
    return result;
}

QStringList column(const WorkGrid &grid, const QString &key)
{
    QStringList result;
    const int c = grid.columnOfKey(key);
    for (int r = 1; r <= grid.rows(); ++r)
        result.append(grid.text(r, c));
    return result;
}

QString rowText(const WorkGrid &grid, int row)
{
    QStringList cells;
    for (int c = 1; c <= grid.columns(); ++c)
        cells.append(grid.text(row, c));
    return cells.join(QLatin1Char('|'));
}

// Walks upward from the last row and stops at the first row that has any non-blank cell. If every
// row is blank, all rows are counted.
int trailingBlankRows(const WorkGrid &grid)
{
    int count = 0;
    for (int r = grid.rows(); r >= 1; --r) {
        bool blank = true;
        // The `&& blank` condition ends the inner loop at the first non-blank cell, so the rest of
        // that row is not read.
        for (int c = 1; c <= grid.columns() && blank; ++c)
            blank = isBlank(grid.text(r, c));
        if (!blank)
            break;
        ++count;
    }
    return count;
}

QString sourceRow(const SourceGrid &grid, int row)
{
    QStringList cells;
    // Source grid columns run from 0 to `Cols()` minus 1, unlike the 1-based work grid loops
    // above.
    for (int c = 0; c < grid.Cols(); ++c)
        cells.append(grid.TextMatrix(row, c));
    return cells.join(QLatin1Char('|'));
}

QString fixture(const QString &name)
{
    return QStringLiteral(PELKO_TEST_DATA "/sources/") + name;
}

QStringList readingTexts(const testsupport::HeadlessWindow &window)
{
    QStringList texts;
    for (const testsupport::HeadlessWindow::StatCall &call : window.statCalls()) {
        if (call.panel == sources::MsgPanel)
            texts.append(call.msg);
    }
    // `lastIndexOf` makes a repeated fill step count from its last showing. `filling + 1` drops
    // the marker itself, and -1 keeps every message.
    const qsizetype filling = texts.lastIndexOf(QString(sources::loading::fillingGridsText));
    return filling >= 0 ? texts.mid(filling + 1) : texts;
}

void verifyChoiceRefused(testsupport::HeadlessWindow &window, const testsupport::ScriptedPrompter &prompter,
                         const QString &why)
{
    // A refusal carries number 0, with the reason itself as the description.
    QCOMPARE(window.lastChoiceOutcome().failure().number, 0);
    QCOMPARE(window.lastChoiceOutcome().failure().description, why);
    QCOMPARE(window.statCalls().last().panel, QString(MsgPanel));
    QCOMPARE(window.statCalls().last().msg, why);
    QCOMPARE(prompter.boxes().size(), 0);
    // Zero columns with a single row is the state of an emptied work grid.
    QCOMPARE(window.workGrid().columns(), 0);
    QCOMPARE(window.workGrid().rows(), 1);
    QCOMPARE(window.importTypeText(), QString(SelectImportTypeText));
}

} // namespace loadertest
