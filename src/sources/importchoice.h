#pragma once

#include "errors/outcome.h"

namespace sources {

class ImportWindow;
class SourceSession;

// The choice of an import type, by the user or by setting the list's text: loads that sheet, file or table from
// the source of the selected source tab. The placeholder loads nothing. Errors are trapped and reported; returns what
// the load came to (loading::runLoad), the placeholder's choice as a load that found nothing. The source is read
// through the session given, or opened afresh.
errors::Outcome cmbTableName_Click(ImportWindow &window);
errors::Outcome cmbTableName_Click(ImportWindow &window, SourceSession &session);

} // namespace sources
