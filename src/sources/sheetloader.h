#pragma once

#include "errors/outcome.h"

#include <QString>

namespace sources {

class ImportWindow;
class SourceSession;

// Loads the chosen import type from the workbook or text file the path box names at that moment into the source
// grid and the work grid, ready to post. A complete load leaves two blank rows after the data. A source that holds
// nothing of the type (a text file listed under another, a missing one, a workbook without the sheet) empties
// the work grid and chooses the placeholder; an .xlsx, .xlsm or .ods workbook does too and is refused with the
// reason. importType is the list's text without blanks. Errors are trapped and reported; a load the program is told
// to stop reports nothing and leaves the work grid without columns. Returns what the load came to (loading::runLoad).
// The file is read through the session given.
errors::Outcome LoadExcelData(ImportWindow &window, const QString &importType, SourceSession &session);

} // namespace sources
