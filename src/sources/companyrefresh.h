#pragma once

#include <QString>

namespace sources {

class ImportWindow;

// The refresh of the company list (the Refresh button, start-up and the settings menu): asks the server the
// settings name whether it runs, its version, its companies and its current company, and shows the answers in
// the status line, the company list and CurrentCompany. Returns what kept the list from naming the server's
// companies, for an unattended run to report, or "" when nothing did. Errors are trapped and reported.
QString cmdRefresh_Click(ImportWindow &window);

} // namespace sources
