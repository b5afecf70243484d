#pragma once

#include "errors/outcome.h"

#include <QLatin1String>
#include <QString>

#include <optional>

namespace sources {

// Why an unattended run sent nothing, when it was told to stop before its first post.
inline constexpr QLatin1String toldToStopBeforeSending{"the run was told to stop before anything was sent"};

// What a posting run did, as it returns it to the Post that started it: where each master or voucher it walked
// went, the errors it reported, how its walk of the rows ended, and whether its staging file failed before it could
// post anything. An unattended run's exit status is read from it.
struct RunOutcome
{
    int posted = 0;   // sent, and the server created or altered it
    int rejected = 0; // sent, and not taken: the server refused it, or the post failed
    int keptBack = 0; // not sent: the run kept it from the server, or its request could not be made; its row says why
    int notTried = 0; // not tried, as the run had stopped or its staging file had failed before the first voucher
    // The errors the run reported through the error trap; a refusal by the server is none.
    qint64 errorsReported = 0;
    // How the walk of the rows ended: success at its last row; the run-time error that ended it before, as it was
    // raised and reported (a column the type needs that the sheet lacks); or a stop before its last row, with why as
    // the status line says it. An error met once the run has stopped leaves the stop its end.
    errors::Outcome end = errors::Outcome::success();
    // The staging file's failure, when no voucher could be read back from it for sending: nothing was posted. Success
    // when it did not fail so.
    errors::Outcome staging = errors::Outcome::success();

    int sent() const { return posted + rejected; }
    // Ends the walk with the error a trapped run reported, if any.
    void endWith(const std::optional<errors::Failure> &failure)
    {
        if (failure && !end.stopped())
            end = errors::Outcome::failure(*failure);
    }
};

} // namespace sources
