/*
 * Turns what a posting run leaves behind into text that golden files can hold: the server's
 * request bodies, and the grid's per-row marks, status-line calls, current row and yield count.
 * postFileAsExpected loads a voucher CSV, runs the procedure, checks that no error came up, then
 * compares both texts with their golden files, requests first.
 */
#include "support/postingrecord.h"

#include "grid/workgrid.h"
#include "support/golden.h"
#include "support/gridloading.h"
#include "support/headlesswindow.h"
#include "support/reportederrors.h"
#include "support/scriptedprompter.h"
#include "support/simulatedserver.h"
#include "support/testrun.h"

#include <QTest>

namespace testsupport {

namespace {

// Gives the colours a run uses readable names in the golden files; an invalid colour, meaning none
// was set, reads default, and any other colour falls back to its #rrggbb name.
QString colourName(const QColor &colour)
{
    if (!colour.isValid())
        return QStringLiteral("default");
    if (colour == QColor(255, 0, 0))
        return QStringLiteral("red");
    if (colour == QColor(0, 0, 255))
        return QStringLiteral("blue");
    if (colour == QColor(0, 0, 0))
        return QStringLiteral("black");
    return colour.name();
}

} // namespace

QByteArray requestsText(const QList<tallysim::RecordedRequest> &requests)
{
    QByteArray text;
    // Requests are numbered from 1, so the first is headed "=== request 1 ===", and each body ends
    // with CRLF so that consecutive bodies stay apart.
    for (qsizetype i = 0; i < requests.size(); ++i)
        text += "=== request " + QByteArray::number(i + 1) + " ===\r\n" + requests.at(i).body + "\r\n";
    return text;
}

QByteArray marksText(HeadlessWindow &window)
{
    sources::WorkGrid &grid = window.workGrid();
    const int status = grid.columnOfKey(sources::ProcessStatusKey);
    QString text;
    // Grid rows are 1-based here and run to rows() inclusive.
    for (int row = 1; row <= grid.rows(); ++row) {
        text += QStringLiteral("row ") + QString::number(row) + QStringLiteral(": ");
        // A row with no status text, no image in column 1 and no bold status is untouched and is
        // written as a lone dash.
        if (grid.text(row, status).isEmpty() && grid.image(row, 1) == sources::NoImage && !grid.bold(row, status)) {
            text += QStringLiteral("-\n");
            continue;
        }
        text += QLatin1Char('[') + grid.text(row, status) + QStringLiteral("] image ") +
                QString::number(grid.image(row, 1)) + QLatin1Char(' ') + colourName(grid.textColor(row, 1)) +
                (grid.bold(row, status) ? QStringLiteral(" bold") : QString()) + QLatin1Char('\n');
    }
    for (const HeadlessWindow::StatCall &call : window.statCalls())
        text += QStringLiteral("stat ") + call.panel + QStringLiteral(": ") + call.msg + QLatin1Char('\n');
    text += QStringLiteral("current row ") + QString::number(grid.currentRow()) + QLatin1Char('\n');
    text += QStringLiteral("yields ") + QString::number(window.yieldCount()) + QLatin1Char('\n');
    return text.toUtf8();
}

void postFileAsExpected(HeadlessWindow &window, const ScriptedPrompter &prompter, const SimulatedServer &server,
                        const QString &file, const QString &listText, sources::PostingProcedure procedure)
{
    const QString base = QStringLiteral("vouchers/") + file;
    loadTextFile(window, listText, testDataPath(base + QStringLiteral(".csv")));
    const sources::RunOutcome outcome = procedure(testsupport::runOn(window));

    QCOMPARE(reportedErrors(prompter), QStringList());
    QCOMPARE(outcome.errorsReported, 0);
    compareWithGolden(requestsText(server.requests()), base + QStringLiteral(".requests.txt"));
    // Skips the marks comparison once the requests differ, so only the first golden mismatch is
    // reported.
    if (QTest::currentTestFailed())
        return;
    compareWithGolden(marksText(window), base + QStringLiteral(".marks.txt"));
}

} // namespace testsupport
