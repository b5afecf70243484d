#pragma once

#include <QLatin1String>
#include <QString>

namespace sources {

// Why an unattended run sent nothing, when it was told to stop before its first post.
inline constexpr QLatin1String toldToStopBeforeSending{"the run was told to stop before anything was sent"};

// What a posting run did, as it returns it to the Post that started it: where each master or voucher it walked
// went, the errors it reported, and whether it stopped before its last row or found its staging file failed
// before it could post anything. An unattended run's exit status is read from it.
struct RunOutcome
{
    int posted = 0;   // sent, and the server created or altered it
    int rejected = 0; // sent, and not taken: the server refused it, or the post failed
    int keptBack = 0; // not sent: the run kept it from the server, or its request could not be made; its row says why
    int notTried = 0; // not tried, as the run had stopped or its staging file had failed before the first voucher
    // The errors the run reported through the error trap; a refusal by the server is none.
    qint64 errorsReported = 0;
    // Why the run stopped before its last row, as the status line says it; "" when it did not stop.
    QString whyStopped;
    // Why the staging file failed, when no voucher could be read back from it for sending: nothing was posted. ""
    // when it did not fail so.
    QString stagingFailure;
    // The run-time error that ended the run before its last row, as it was raised (a column the type needs that
    // the sheet lacks); "" when none did. The error has been reported already.
    QString failure;

    int sent() const { return posted + rejected; }
    bool stagingFailed() const { return !stagingFailure.isEmpty(); }
    bool failed() const { return !failure.isEmpty(); }
};

} // namespace sources
