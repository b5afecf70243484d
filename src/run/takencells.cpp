/*
 * Keeps the account of which cells of a type's declared columns a master or voucher took, and
 * folds the columns a type reads into its TypeColumns. declare adds one column per key, take and
 * taken record rows per column, and holdsValue judges a cell by its column's number class, so that
 * an untaken cell holding a value can be refused in lostCell's wording.
 */
#include "run/takencells.h"

#include "grid/gridtext.h"

#include <algorithm>

namespace sources {

bool holdsTakeableValue(const QString &cell, std::optional<numbers::NumberClass> numberClass)
{
    if (holdsOnlyBlanks(cell))
        return false;
    if (!numberClass)
        return true;
    const numbers::NumberReading reading = numbers::ReadNumberCell(cell, *numberClass);
    // A cell its class cannot read as a number counts as a value; only one read as exactly zero
    // does not.
    return !reading.number || !reading.number->value.isZero();
}

bool repeatsTakenValue(const QString &taken, const QString &cell)
{
    return trimCellBlanks(taken) == trimCellBlanks(cell);
}

TakenCells::TakenCells(QString taker) : m_taker(std::move(taker)) {}

int TakenCells::declare(const QString &key, int gridColumn, std::optional<numbers::NumberClass> numberClass)
{
    const auto found =
        std::find_if(m_columns.cbegin(), m_columns.cend(), [&](const Column &column) { return column.key == key; });
    // A repeated key returns the first column's index; its gridColumn is ignored and only a number
    // class is merged in.
    if (found != m_columns.cend()) {
        const int column = int(found - m_columns.cbegin());
        if (numberClass)
            readAsNumber(column, *numberClass);
        return column;
    }
    m_columns.push_back({key, gridColumn, numberClass, {}});
    return int(m_columns.size()) - 1;
}

int TakenCells::columnAt(int gridColumn) const
{
    // Grid column 0 means no work-grid column, so it never matches, even though several columns
    // may be declared with 0.
    if (gridColumn == 0)
        return -1;
    const auto found = std::find_if(m_columns.cbegin(), m_columns.cend(),
                                    [&](const Column &column) { return column.gridColumn == gridColumn; });
    return found == m_columns.cend() ? -1 : int(found - m_columns.cbegin());
}

void TakenCells::readAsNumber(int column, numbers::NumberClass numberClass)
{
    std::optional<numbers::NumberClass> &held = m_columns[std::size_t(column)].numberClass;
    // A rate's cell may carry "%", which any other class refuses: the column reads as the class that allows most.
    if (!held || numberClass == numbers::NumberClass::Rate)
        held = numberClass;
}

void TakenCells::take(int column, int row)
{
    std::vector<int> &rows = m_columns[std::size_t(column)].takenRows;
    // Only the last row is compared, so repeated takes of the same row in a row are held once; a
    // later repeat is pushed again, which taken tolerates.
    if (rows.empty() || rows.back() != row)
        rows.push_back(row);
}

bool TakenCells::taken(int column, int row) const
{
    const std::vector<int> &rows = m_columns[std::size_t(column)].takenRows;
    return std::find(rows.cbegin(), rows.cend(), row) != rows.cend();
}

void TakenCells::forget()
{
    for (Column &column : m_columns)
        column.takenRows.clear();
}

bool TakenCells::holdsValue(int column, const QString &cell) const
{
    return holdsTakeableValue(cell, m_columns[std::size_t(column)].numberClass);
}

QString TakenCells::lostCell(int column, const QString &text, const QString &why) const
{
    // For example, key "Rate", text "5", taker "no line of its voucher" and an empty why give
    // "gives Rate 5, which no line of its voucher takes".
    return QStringLiteral("gives %1 %2, which %3 takes%4")
        .arg(key(column), text, m_taker, why.isEmpty() ? QString() : QStringLiteral(": ") + why);
}

void listColumn(TypeColumns &columns, const ColumnRead &column)
{
    const QString key = QString::fromLatin1(column.key);
    if (!columns.read.contains(key))
        columns.read.append(key);
    if (const std::optional<numbers::NumberClass> numberClass = column.numbersRead();
        numberClass && !columns.numbers.contains(key, *numberClass))
        columns.numbers.insert(key, *numberClass);
    if (column.needed && !columns.needed.contains(key))
        columns.needed.append(key);
    if (column.unitKey)
        columns.units.insert(key, QString::fromLatin1(column.unitKey));
}

} // namespace sources
