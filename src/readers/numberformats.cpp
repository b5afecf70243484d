/*
 * Works out whether a cell's number format shows a date, a percent or a plain number, from either
 * a built-in format index or a format code. formatCodeShows scans the code once, skipping quoted
 * text, escaped characters and bracketed sections, so that only letters meant as format parts
 * count.
 */
#include "readers/numberformats.h"

namespace sources {

namespace {

// Day, month, year, hour and second letters in either case; "m" counts whether it means month or
// minute.
bool isDatePart(QChar c)
{
    switch (c.toLower().unicode()) {
    case u'd':
    case u'm':
    case u'y':
    case u'h':
    case u's':
        return true;
    default:
        return false;
    }
}

// "[h]", "[mm]", "[ss]": elapsed time.
bool isElapsedTime(QStringView bracketed)
{
    if (bracketed.isEmpty())
        return false;
    const QChar first = bracketed.front().toLower();
    if (first != u'h' && first != u'm' && first != u's')
        return false;
    // Every letter must repeat the first, so "[HH]" is elapsed time but "[hm]" is not.
    for (const QChar c : bracketed) {
        if (c.toLower() != first)
            return false;
    }
    return true;
}

} // namespace

FormatShows builtInFormatShows(int index)
{
    // 14 to 22 and 45 to 47 everywhere; 27 to 36 and 50 to 58 are the date formats of East Asian versions.
    if ((index >= 14 && index <= 22) || (index >= 27 && index <= 36) || (index >= 45 && index <= 47) ||
        (index >= 50 && index <= 58))
        return FormatShows::Date;
    // "0%" and "0.00%".
    if (index == 9 || index == 10)
        return FormatShows::Percent;
    return FormatShows::Number;
}

FormatShows formatCodeShows(QStringView code)
{
    bool percent = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        // A quote never closed ends the scan with Number, even after a percent sign.
        if (c == u'"') {
            const qsizetype end = code.indexOf(u'"', i + 1);
            if (end < 0)
                return FormatShows::Number;
            i = end;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            // Skipping the next character means "0\%" shows Number, since its percent sign is
            // literal.
            ++i; // an escaped character, a space as wide as one, a fill character
        } else if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i + 1);
            if (end < 0)
                return FormatShows::Number;
            // Brackets such as "[Red]" are skipped, while "[h]:mm" makes a date.
            if (isElapsedTime(code.sliced(i + 1, end - i - 1)))
                return FormatShows::Date;
            i = end;
        } else if (isDatePart(c)) {
            // The first date letter decides at once, so "0% d" shows Date.
            return FormatShows::Date;
        } else if (c == u'%') {
            percent = true;
        }
    }
    return percent ? FormatShows::Percent : FormatShows::Number;
}

} // namespace sources
