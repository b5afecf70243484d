#pragma once

#include <QString>

namespace platform {
struct ServerSettings;
}

namespace sources {

class ImportWindow;

// The refresh of the company list (the Refresh button, start-up and the settings menu): asks the server given
// (the settings as stored, or an unattended run's own) whether it runs, its version, its companies and its current
// company, and shows the answers in the status line, the company list and CurrentCompany. Returns what kept the list
// from naming the server's companies, for an unattended run to report, or "" when nothing did. Errors are trapped and
// reported.
QString cmdRefresh_Click(ImportWindow &window, const platform::ServerSettings &server);

} // namespace sources
