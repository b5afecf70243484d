#include "grid/gridtext.h"

#include <algorithm>

namespace sources {

namespace {

// The notions of a blank as the routines below take them, each of a type of its own, so that each routine's loop
// is made for its notion.
constexpr auto isSpace = [](QChar c) { return c == QLatin1Char(' '); };
constexpr auto isCellBlankChar = [](QChar c) { return c.isSpace(); };

// The text without the characters around it that isBlankChar takes for blanks.
template <typename IsBlankChar> QString trimmedOf(const QString &text, IsBlankChar isBlankChar)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isBlankChar(text.at(first)))
        ++first;
    while (last > first && isBlankChar(text.at(last - 1)))
        --last;
    return first == 0 && last == text.size() ? text : text.sliced(first, last - first);
}

template <typename IsBlankChar> bool onlyBlanksIn(const QString &text, IsBlankChar isBlankChar)
{
    return std::all_of(text.cbegin(), text.cend(), isBlankChar);
}

} // namespace

QString trimSpaces(const QString &text)
{
    return trimmedOf(text, isSpace);
}

bool isBlank(const QString &text)
{
    return onlyBlanksIn(text, isSpace);
}

bool isCellBlank(QChar c)
{
    return isCellBlankChar(c);
}

QString trimCellBlanks(const QString &text)
{
    return trimmedOf(text, isCellBlankChar);
}

bool holdsOnlyBlanks(const QString &text)
{
    return onlyBlanksIn(text, isCellBlankChar);
}

QString fieldKey(const QString &name)
{
    return trimCellBlanks(name).toUpper();
}

QString voucherCellKey(const QString &text)
{
    return trimCellBlanks(text).toCaseFolded();
}

} // namespace sources
