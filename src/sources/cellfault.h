#pragma once

#include <QString>

#include <optional>

namespace sources {

class WorkGrid;

// Why a work-grid cell that a posting run reads cannot go to Tally as its text, in the words its row shows after
// "the column DEBIT holds ": an error value in any column ("the error #DIV/0!"), and in a number column a value
// whose text would read as some number it is not: a date or time of day ("the date 01-04-2024, which is not a
// number"), NaN or an infinity, a number of more whole digits than a number's text may have, or bytes. Nothing for
// any other cell, a text the run wrote among them.
std::optional<QString> cellFault(const WorkGrid &grid, int row, int column, bool numberColumn);

} // namespace sources
