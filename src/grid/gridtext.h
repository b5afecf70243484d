#pragma once

#include <QString>

namespace sources {

// Text rules the grids and their lookups share. Two notions of a blank live here. The space character alone is the
// blank of a row that holds nothing (trimSpaces, isBlank), and of the paths, names and texts that are trimmed before
// they are used or sent. Wherever cells are compared, and where a cell is asked whether it holds anything at all, a
// blank is any character Unicode counts as white space, the blanks a number cell skips: a tab, a line break, the
// no-break spaces sheets are exported with (isCellBlank and the forms below).

// The text without its leading and trailing spaces.
QString trimSpaces(const QString &text);

// True when nothing is left of the text once its leading and trailing spaces are removed.
bool isBlank(const QString &text);

// Whether a character is a blank where cells are compared.
bool isCellBlank(QChar c);

// The text without the blanks around it (isCellBlank): the form in which two cells are compared that may differ only
// in those, as a later row of a voucher gives its voucher's or line's value again.
QString trimCellBlanks(const QString &text);

// True when the cell holds nothing but blanks (isCellBlank), or nothing at all.
bool holdsOnlyBlanks(const QString &text);

// The form in which field names are compared: upper-cased, without the blanks (isCellBlank) before and after the
// name, so that a header cell names one column whatever blanks it carries, from every kind of source.
QString fieldKey(const QString &name);

// The form in which the rows of one voucher ID compare their voucher type, date and number: the blanks around them
// (isCellBlank) trimmed, letter case folded, and nothing else made alike ("07" and "7" stay two numbers).
QString voucherCellKey(const QString &text);

} // namespace sources
