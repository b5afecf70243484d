#pragma once

#include <QAnyStringView>
#include <QString>

#include <optional>

namespace sources {

class WorkGrid;

// Why a work-grid cell that a posting run reads cannot go to Tally as its text, in the words its row shows after
// "the column DEBIT holds ": an error value ("the error #DIV/0!") and NaN or an infinity in any column, and in a
// number column a value whose text would read as some number it is not: a date or time of day ("the date
// 01-04-2024, which is not a number"), a number of more whole digits than a number's text may have, or bytes.
// Nothing for any other cell, a text the run wrote among them.
std::optional<QString> cellFault(const WorkGrid &grid, int row, int column, bool numberColumn);

// Whether the column of that key takes a date: its key ends in DATE or DATES (VCHDATE, ADJDATE, ORDERDATES), and it
// asks no yes/no question as HASMFGDATE does.
bool isDateColumn(QAnyStringView key);

// The text of a work-grid cell as the column of that key reads it: the text the grids show, but in a date column
// a typed date, a date with its time of day or a time of day alone as the YYYYMMDD of its day, which is how a
// request gives a date.
QString columnText(const WorkGrid &grid, int row, int column, QAnyStringView key);

} // namespace sources
