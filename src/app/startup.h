#pragma once

#include "errors/outcome.h"
#include "run/runoutcome.h"

#include <QString>

namespace app {

// What start-up did, so that the program knows whether to open its window and how it ends.
struct StartupResult
{
    bool autoRunAsked = false;   // the eighth argument asks for POST or POSTSILENT
    bool autoRunStarted = false; // the unattended run ran: the window closes without being shown
    // What the unattended run that was asked for came to: success when its Post handed the work grid to a posting
    // procedure, which was neither told to stop before it sent anything nor kept from posting by a staging file that
    // failed first; else a failure that says in one line why it posted nothing, or the stop of a run told to stop
    // before it sent anything. Success when no unattended run was asked for.
    errors::Outcome posting = errors::Outcome::success();
    // Errors reported through the error trap during start-up besides those of its posting run: the listing, the
    // load, the refresh, the Post's own steps and the report.
    qint64 errorsReported = 0;
    // What its posting run did: the errors it reported, and whether it stopped before its last row.
    sources::RunOutcome run;
};

// How the program ends.
namespace ExitStatus {
inline constexpr int Success = 0;        // an interactive session, or an unattended run that posted cleanly
inline constexpr int ErrorsReported = 1; // the unattended run posted, but an error was reported on the way
inline constexpr int NotRun = 2;         // an unattended run was asked for and posted nothing
} // namespace ExitStatus

// Why an unattended run that was asked for posted nothing, in one line for its caller; "" when it posted or none was
// asked for.
QString notPostedBecause(const StartupResult &result);

// The exit status of a start-up that ended the program itself (an unattended run), or of an interactive
// session that followed it.
int exitStatus(const StartupResult &result);

} // namespace app
