#include "grid/gridtext.h"

namespace sources {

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

bool isCellBlank(QChar c)
{
    return c.isSpace();
}

QString trimCellBlanks(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isCellBlank(text.at(first)))
        ++first;
    while (last > first && isCellBlank(text.at(last - 1)))
        --last;
    return first == 0 && last == text.size() ? text : text.sliced(first, last - first);
}

bool holdsOnlyBlanks(const QString &text)
{
    for (const QChar c : text) {
        if (!isCellBlank(c))
            return false;
    }
    return true;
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
