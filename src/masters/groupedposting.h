#pragma once

#include <QString>

#include <memory>

namespace tally {
struct TallyReply;
}

namespace platform {
struct ServerSettings;
}

namespace sources {
class ImportWindow;
class RunContext;
struct RunOutcome;
} // namespace sources

namespace masters {

class MasterColumns;
class MasterRow;

// A master type whose masters may span several rows: a first row that names the master and carries its
// fields, then continuation rows (an empty NAME, or the same name again) that add sub-lines.
class GroupedMasterType
{
public:
    virtual ~GroupedMasterType() = default;

    // Starts a master at its first row: sub-lines start empty and the record takes the row's fields.
    virtual void beginMaster(MasterRow &row, const QString &name) = 0;
    // Adds what one row of the master (its first row included) contributes.
    virtual void addSubLines(MasterRow &row) = 0;
    // Sends the master gathered so far to the server and returns its reply.
    virtual tally::TallyReply postMaster(const platform::ServerSettings &server) = 0;
    // The row number the progress text shows once a master has been posted.
    virtual int progressRow(int lastRow, int triggeringRow) const = 0;
};

// Whether a NAME cell names no master: it is empty or holds only blanks (Unicode's white space: spaces, tabs, line
// breaks, no-break spaces and the other space separators) and characters of no width (U+200B, U+200C, U+200D, U+2060,
// U+FEFF). Both posting loops hold to it: a master without a name is never sent, for the server would refuse it
// ("Ledger has no Name!") or take what shows nothing for a name.
bool namesNoMaster(const QString &name);

// Posts the work grid's masters of a grouped type as one run, its errors reported under the type's location code
// and counted in the outcome it returns. The type is made as the run begins (makeType), so that an error it raises is
// the run's. The run walks the work grid once, gathering consecutive rows into masters and posting each when the
// next begins.
// A blank row ends the master above it and begins none; a row that holds data without a name (namesNoMaster) begins a
// nameless master, which takes none of its rows' cells: one that gives a value in a column the type reads is kept from
// the server, its row saying the master has no NAME, and one that gives none holds no master and is passed over. A
// master still pending after the last row is posted too. A master one of whose cells holds a character XML cannot carry
// is not sent, nor is one a cell of whose rows holds a value in one of the type's columns that went nowhere
// (MasterCells). Each master counts in the run's outcome as it is posted, kept back or not tried.
sources::RunOutcome postGroupedMasters(const sources::RunContext &run, const char *location, const char *progress,
                                       const MasterColumns &(*columnsRead)(),
                                       std::unique_ptr<GroupedMasterType> (*makeType)(sources::ImportWindow &window));

} // namespace masters
