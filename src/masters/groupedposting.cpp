#include "masters/groupedposting.h"

#include "masters/mastercells.h"
#include "masters/masterrow.h"

#include "errors/errortrap.h"

#include "grid/gridtext.h"
#include "grid/importwindow.h"
#include "grid/lookups.h"
#include "grid/workgrid.h"
#include "run/rowmarking.h"
#include "run/runcontext.h"
#include "run/runoutcome.h"
#include "tally/xmltext.h"

#include <algorithm>
#include <optional>

namespace masters {

namespace {

void walkMasterGroups(const sources::RunContext &run, const char *progress, const MasterColumns &columns,
                      GroupedMasterType &type, sources::RunOutcome &outcome)
{
    sources::ImportWindow &window = run.window();
    sources::WorkGrid &grid = window.workGrid();
    const QString progressText = QString::fromLatin1(progress);
    const QString nameKey = QStringLiteral("NAME");

    // The name of the master being gathered; none before the first and after a blank row. Kept apart from any
    // text, so that every name, "00" included, is a name.
    std::optional<QString> pending;
    // Whether the pending master has a name, rather than an empty NAME or one of blanks.
    bool named = false;
    tally::XmlTextCheck check;
    MasterCells cells(window, columns);
    // Once the server stopped answering or the program was told to stop, the masters after it are gathered as
    // ever, to mark each as not tried, and not sent.
    std::optional<sources::StoppedRun> stopped;
    int lastTriedRow = 0;
    auto post = [&](int lastRow, int triggeringRow) {
        pending.reset();
        // Nothing of a nameless master's rows was taken: each value they give in the type's columns is lost, and the
        // first of them is named. Rows that give none hold no master.
        std::optional<tally::TallyReply> refusal;
        if (!named) {
            refusal = cells.namelessRefusal(lastRow);
            if (!refusal)
                return;
        }
        const sources::PostedRows rows = sources::PostedRows::master(lastRow);
        if (!stopped && run.mustStop())
            stopped.emplace(run, sources::StoppedRun::Cause::Told, lastTriedRow, outcome);
        if (stopped) {
            stopped->markNotTried(rows);
            return;
        }
        tally::TallyReply reply = check.heldBack();
        if (check.passed()) {
            if (!refusal)
                refusal = cells.refusal(lastRow);
            reply = refusal ? *refusal : type.postMaster(run.server());
        }
        lastTriedRow = lastRow;
        if (!sources::PostAndMark(window, rows, reply,
                                  progressText + QString::number(type.progressRow(lastRow, triggeringRow)), outcome))
            stopped.emplace(run, sources::StoppedRun::Cause::ServerGone, lastTriedRow, outcome);
    };

    const int rows = grid.rows();
    for (int i = 1; i <= rows; ++i) {
        const QString nameCell = grid.text(i, nameKey);
        if (nameCell.trimmed().isEmpty() && sources::IsEmptyRow(grid, i)) {
            if (pending)
                post(i - 1, i);
            continue;
        }
        const QString name = nameCell.isEmpty() && pending ? *pending : nameCell;
        if (!pending || name != *pending) {
            if (pending)
                post(i - 1, i);
            pending = name;
            named = !namesNoMaster(name);
            check.reset();
            cells.begin(i);
            // A master begins only at a row that names it: the name is read through the row, as any cell is.
            if (named) {
                MasterRow row(window, i, &check, &cells);
                type.beginMaster(row, row.take("NAME"));
            }
        }
        // A continuation row's name is the master's own, or none; a nameless master's blanks are no name.
        cells.mark(i, "NAME");
        if (named) {
            MasterRow row(window, i, &check, &cells);
            type.addSubLines(row);
        }
    }
    if (pending)
        post(rows, rows + 1);
}

} // namespace

bool namesNoMaster(const QString &name)
{
    // Characters of no width show nothing in a sheet: a name of them and blanks looks empty to whoever reads it.
    static constexpr QStringView zeroWidth = u"\u200B\u200C\u200D\u2060\uFEFF";
    return std::all_of(name.cbegin(), name.cend(),
                       [](QChar c) { return sources::isCellBlank(c) || zeroWidth.contains(c); });
}

sources::RunOutcome postGroupedMasters(const sources::RunContext &run, const char *location, const char *progress,
                                       const MasterColumns &(*columnsRead)(),
                                       std::unique_ptr<GroupedMasterType> (*makeType)(sources::ImportWindow &window))
{
    const errors::ErrorCount errorsOfRun;
    sources::RunOutcome outcome;
    const std::optional<errors::Failure> failure = errors::trap(QString::fromLatin1(location), [&] {
        sources::ImportWindow &window = run.window();
        window.selectFirstDataTab();
        window.currentCompany() = window.companyListText();
        const std::unique_ptr<GroupedMasterType> type = makeType(window);
        walkMasterGroups(run, progress, columnsRead(), *type, outcome);
    });
    outcome.endWith(failure);
    outcome.errorsReported = errorsOfRun.reported();
    return outcome;
}

} // namespace masters
