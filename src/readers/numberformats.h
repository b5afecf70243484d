#pragma once

#include <QStringView>

namespace sources {

// What a number format makes of its number, as far as a cell's value goes: a date or a time of day, so that the
// cell reads as a date; a percentage, shown as the number times 100 and "%"; or the number as it is.
enum class FormatShows : quint8
{
    Number,
    Date,
    Percent,
};

// The built-in formats by index, and format codes: a date or time for day, month, year, hour or second parts
// outside quoted text, escaped characters and bracketed colours, conditions and locales ("[h]" and the like,
// elapsed time, count as time); else a percentage for a "%" outside them.
FormatShows builtInFormatShows(int index);
FormatShows formatCodeShows(QStringView code);

} // namespace sources
