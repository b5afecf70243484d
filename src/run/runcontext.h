#pragma once

#include "errors/errortrap.h"
#include "platform/settings.h"

#include <QString>

#include <optional>

namespace sources {

class ImportWindow;

// One posting run as the Post that starts it sets it up, handed to the procedure that posts: the window whose work
// grid it walks, which shows its progress and asks its questions; the server every request of the run goes to; the
// import type it posts; and whether it may send. A failure that repeats in the run is shown once (errors::RunScope).
// Everything is fixed when the run starts, so that nothing the user or another copy of the program changes
// meanwhile (the settings, the import-type list) turns the run.
class RunContext final
{
public:
    // importType: the import-type list's text as the run posts it, upper-cased.
    RunContext(ImportWindow &window, platform::ServerSettings server, QString importType);
    RunContext(const RunContext &) = delete;
    RunContext &operator=(const RunContext &) = delete;

    ImportWindow &window() const { return m_window; }
    const platform::ServerSettings &server() const { return m_server; }
    const QString &importType() const { return m_importType; }

    // Holds the run back: it sends nothing. An unattended run that will not post (its company is not on the server,
    // the confirmation was answered No) still walks its masters or vouchers as a run told to stop does, so that the
    // report has a line for each of them, "NOT POSTED: " and why. Nothing is staged meanwhile.
    void holdBack(const QString &why) { m_heldBack = why; }
    // Why the run is held back; nothing when it is not.
    const std::optional<QString> &heldBackBecause() const { return m_heldBack; }

    // Whether the run may send nothing more: the program was told to stop, or the run is held back.
    bool mustStop() const;

private:
    ImportWindow &m_window;
    platform::ServerSettings m_server;
    QString m_importType;
    std::optional<QString> m_heldBack;
    errors::RunScope m_failures;
};

} // namespace sources
