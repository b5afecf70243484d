#pragma once

#include "errors/outcome.h"

namespace platform {
struct ServerSettings;
}

namespace sources {

class ImportWindow;

// The refresh of the company list (the Refresh button, start-up and the settings menu): asks the server given
// (the settings as stored, or an unattended run's own) whether it runs, its version, its companies and its current
// company, and shows the answers in the status line, the company list and CurrentCompany. Errors are trapped and
// reported. Returns, for an unattended run to report, what kept the list from naming the server's companies: a
// failure that says so, or the error the refresh reported; the stop when the program was told to stop during a
// query; success when nothing did.
errors::Outcome cmdRefresh_Click(ImportWindow &window, const platform::ServerSettings &server);

} // namespace sources
