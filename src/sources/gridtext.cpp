#include "sources/gridtext.h"

namespace sources {

namespace {

// A header's blanks are those a number cell skips: Unicode's white space, tabs, line breaks and the no-break
// spaces among them.
bool isHeaderBlank(QChar c)
{
    return c.isSpace();
}

} // namespace

QString trimSpaces(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return first == 0 && last == text.size() ? text : text.mid(first, last - first);
}

bool isBlank(const QString &text)
{
    for (const QChar c : text) {
        if (c != QLatin1Char(' '))
            return false;
    }
    return true;
}

QString fieldKey(const QString &name)
{
    qsizetype first = 0;
    qsizetype last = name.size();
    while (first < last && isHeaderBlank(name.at(first)))
        ++first;
    while (last > first && isHeaderBlank(name.at(last - 1)))
        --last;
    return first == 0 && last == name.size() ? name.toUpper() : name.sliced(first, last - first).toUpper();
}

QString voucherCellKey(const QString &text)
{
    return trimSpaces(text).toCaseFolded();
}

} // namespace sources
