/*
 * Marks work-grid rows with what each post did and with the state of a run that stopped.
 * PostOutcome classes a reply's summary text. PostAndMark, called after every post, counts the
 * outcome into the run's RunOutcome, then colours a master's row through ReportPostResult or a
 * rejected voucher's rows through ReportErrorByVID or markRejectedRow, and hands the grid back to
 * the event loop. StoppedRun is made once, when a run stops: it sets the status line and the run's
 * end, then gives each master or voucher the run leaves untried the same status text.
 */
#include "run/rowmarking.h"

#include "errors/errortrap.h"
#include "grid/importwindow.h"
#include "grid/sourceconstants.h"
#include "grid/statusline.h"
#include "grid/workgrid.h"
#include "run/runcontext.h"
#include "run/runoutcome.h"
#include "tally/transport.h"

#include <optional>

namespace sources {

namespace {

// Colours every cell from column 1 to the grid's last and bolds only the status cell; the status
// text and the first cell's image are left as they are.
void markRejectedRow(WorkGrid &grid, int row, const QColor &failed)
{
    const int columns = grid.columns();
    for (int column = 1; column <= columns; ++column)
        grid.setTextColor(row, column, failed);
    grid.setBold(row, grid.columnOfKey(ProcessStatusKey), true);
}

// A voucher's last row shows its outcome by its image alone; an unrecognised result must not keep the image of
// an earlier success.
int voucherImage(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Error:
        return imageRejected;
    case Outcome::Created:
    case Outcome::Altered:
        return imagePosted;
    case Outcome::Unrecognised:
        break;
    }
    return imageUnrecognised;
}

} // namespace

Outcome PostOutcome(const QString &result)
{
    const QString upper = result.toUpper();
    // TallyPrime refuses what it cannot take with EXCEPTIONS and no ERRORS.
    if (upper.contains(QLatin1String("ERROR")) || upper.contains(QLatin1String("EXCEPTIONS")))
        return Outcome::Error;
    // Reached only when neither ERROR nor EXCEPTIONS appears, so "CREATED: 1 ERRORS: 1" has
    // already returned Error.
    if (upper.contains(QLatin1String("CREATED")))
        return Outcome::Created;
    if (upper.contains(QLatin1String("ALTERED")) || upper.contains(QLatin1String("COMBINED")))
        return Outcome::Altered;
    // The server answered, and neither took the request nor refused it: nothing was imported.
    if (!result.isEmpty())
        return Outcome::Error;
    return Outcome::Unrecognised;
}

void ReportPostResult(WorkGrid &grid, int row, const QString &result)
{
    grid.setText(row, ProcessStatusKey, result);

    int image = imageUnrecognised;
    quint32 colour = OleBlack;
    switch (PostOutcome(result)) {
    case Outcome::Error:
        image = imageRejected;
        colour = OleRed;
        break;
    case Outcome::Created:
        image = imagePosted;
        colour = OleBlue;
        break;
    // An alteration shows the posted image but keeps black text, so only a creation turns blue.
    case Outcome::Altered:
        image = imagePosted;
        break;
    case Outcome::Unrecognised:
        break;
    }
    grid.setImage(row, 1, image);

    const QColor textColour = oleColor(colour);
    const int columns = grid.columns();
    for (int column = 1; column <= columns; ++column)
        grid.setTextColor(row, column, textColour);
    grid.setBold(row, grid.columnOfKey(ProcessStatusKey), true);
}

void ReportErrorByVID(WorkGrid &grid, const QString &id, const QString &colName, qint32 &curPos, int firstRow,
                      int lastRow)
{
    errors::trap(QLatin1String(locationReportErrorByVID), [&] {
        // Declared inside the trapped body, so repainting is back on before an error is reported.
        const RedrawSuspender suspender(grid);
        // Set before the range test, so an empty range (firstRow greater than lastRow) still
        // leaves curPos at 1 and marks nothing.
        curPos = 1;
        if (firstRow > lastRow)
            return;
        const QColor failed = oleColor(OleRed);
        const int keyColumn = grid.columnOfKey(colName);
        for (int row = firstRow; row <= lastRow; ++row) {
            // An exact comparison: an ID cell with surrounding blanks does not match and is not
            // marked.
            if (grid.text(row, keyColumn) == id)
                markRejectedRow(grid, row, failed);
        }
    });
}

PostedRows PostedRows::master(int row)
{
    return PostedRows(Kind::Master, row, row);
}

PostedRows PostedRows::voucherWithKey(int firstRow, int lastRow, const QString &key)
{
    return PostedRows(Kind::VoucherWithKey, firstRow, lastRow, key);
}

PostedRows PostedRows::voucherRows(int firstRow, int lastRow)
{
    return PostedRows(Kind::VoucherRows, firstRow, lastRow);
}

bool PostAndMark(ImportWindow &window, const PostedRows &rows, const tally::TallyReply &reply, const QString &progress,
                 RunOutcome &runOutcome)
{
    WorkGrid &grid = window.workGrid();
    const int row = rows.m_lastRow;
    // A post that failed is marked as one whatever its text says.
    const bool failed = reply.delivery == tally::Delivery::Failed || reply.delivery == tally::Delivery::NoAnswer;
    // A failed delivery whose summary does not already read as an error gets "ERROR " in front, so
    // an empty summary, which alone is Unrecognised, becomes "ERROR " and is classed as Error.
    const QString result = failed && PostOutcome(reply.summary) != Outcome::Error
                               ? QStringLiteral("ERROR ") + reply.summary
                               : reply.summary;
    const Outcome outcome = PostOutcome(result);
    // Delivery is tested first: a post kept from the server counts as kept back whatever its
    // summary says.
    if (reply.delivery == tally::Delivery::NotSent)
        ++runOutcome.keptBack;
    else if (outcome == Outcome::Created || outcome == Outcome::Altered)
        ++runOutcome.posted;
    else
        ++runOutcome.rejected;
    // A master's row gets its status, image and colours from ReportPostResult; a voucher's status
    // goes only into its last row.
    if (rows.m_kind == PostedRows::Kind::Master) {
        ReportPostResult(grid, row, result);
    } else {
        grid.setText(row, ProcessStatusKey, result);
        if (outcome == Outcome::Error) {
            if (rows.m_kind == PostedRows::Kind::VoucherWithKey) {
                qint32 position = 0;
                // Only the rows in this voucher's range whose ID cell holds its key are marked;
                // the position ReportErrorByVID sets is not used.
                ReportErrorByVID(grid, rows.m_key, IdKey, position, rows.m_firstRow, row);
            } else {
                // With no ID column to tell rows apart, every row in the range is marked, with
                // repainting off until the loop ends.
                const RedrawSuspender suspender(grid);
                for (int marked = rows.m_firstRow; marked <= row; ++marked)
                    markRejectedRow(grid, marked, oleColor(OleRed));
            }
        }
        // Set on the last row only, after the marking, and by outcome alone, so an unrecognised
        // result never keeps an earlier success image.
        grid.setImage(row, 1, voucherImage(outcome));
    }
    window.stat(progress, MsgPanel);
    grid.setCurrentRow(row);
    window.yieldToEvents();
    // A server that gave no answer at all will give none to the rows after it either: the run ends here, its
    // error reported once.
    return reply.delivery != tally::Delivery::NoAnswer;
}

StoppedRun::StoppedRun(const RunContext &run, Cause cause, int lastTriedRow, RunOutcome &outcome)
    : m_window(run.window()), m_outcome(outcome)
{
    ImportWindow &window = m_window;
    // The held-back wording is used only for a Told stop; a held-back run that stops as ServerGone
    // takes the general wording below.
    if (const std::optional<QString> &heldBack = run.heldBackBecause(); cause == Cause::Told && heldBack) {
        m_rowStatus = QStringLiteral("NOT POSTED: ") + *heldBack;
        const QString line = QStringLiteral("Nothing was posted: %1.").arg(*heldBack);
        window.stat(line, MsgPanel);
        outcome.end = errors::Outcome::stop(line);
        return;
    }
    const QString why = cause == Cause::ServerGone ? QStringLiteral("the server stopped answering")
                                                   : QStringLiteral("the program was told to stop");
    // Whatever the cause, the row named is the last one the run tried.
    const QString where = lastTriedRow > 0 ? QStringLiteral("after row %1").arg(lastTriedRow)
                                           : QStringLiteral("before any row was tried");
    // For example, lastTriedRow 12 with ServerGone gives "NOT POSTED: the run stopped after row
    // 12, as the server stopped answering".
    m_rowStatus = QStringLiteral("NOT POSTED: the run stopped %1, as %2").arg(where, why);
    const QString line = QStringLiteral("Processing stopped %1: %2.").arg(where, why);
    window.stat(line, MsgPanel);
    // The server panel said it was running when the run began.
    if (cause == Cause::ServerGone)
        window.stat(QStringLiteral("Tally is not running."), StatPanel);
    outcome.end = errors::Outcome::stop(line);
}

void markNotTried(WorkGrid &grid, int row, const QString &status)
{
    // Text colours are left as they are; the image is the unrecognised one, never posted or
    // rejected.
    grid.setText(row, ProcessStatusKey, status);
    grid.setImage(row, 1, imageUnrecognised);
    grid.setBold(row, grid.columnOfKey(ProcessStatusKey), true);
}

void StoppedRun::markNotTried(const PostedRows &rows)
{
    // The status goes into the result row only, and each call counts one more master or voucher as
    // not tried.
    sources::markNotTried(m_window.workGrid(), rows.resultRow(), m_rowStatus);
    ++m_outcome.notTried;
}

} // namespace sources
