#pragma once

#include <QString>

namespace sources {

// Text rules the grids and their lookups share. Only the space character counts here: a tab or a line break is
// text.

// The text without its leading and trailing spaces.
QString trimSpaces(const QString &text);

// True when nothing is left of the text once its leading and trailing spaces are removed.
bool isBlank(const QString &text);

// The form in which field names are compared: upper-cased, without the blanks before and after the name. Here
// every blank a number cell skips is one (Unicode's white space: a tab, a line break, a no-break space a sheet was
// exported with), so that a header cell names one column whatever blanks it carries, from every kind of source.
QString fieldKey(const QString &name);

// The form in which the rows of one voucher ID compare their voucher type, date and number: spaces trimmed, letter
// case folded, and nothing else made alike ("07" and "7" stay two numbers).
QString voucherCellKey(const QString &text);

} // namespace sources
