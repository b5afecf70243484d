#pragma once

#include "numbers/numbertext.h"

#include <QString>

#include <optional>
#include <vector>

namespace sources {

// Whether a cell holds a value a master or voucher could lose: anything but blanks (isCellBlank), and in a number
// column anything its class does not read as 0. A cell that reads as no number holds a value: losing it would hide a
// fault of the sheet.
bool holdsTakeableValue(const QString &cell, std::optional<numbers::NumberClass> numberClass);

// Whether a later row's cell gives a value already taken from an earlier row again: the two are one value once the
// blanks around each are set aside, as exports repeat a value with or without them.
bool repeatsTakenValue(const QString &taken, const QString &cell);

// The one account of the cells a master or voucher took. Its type declares the columns it reads; each cell whose
// value goes into what is sent is taken; once that is built, a cell of a declared column that holds a value
// (holdsTakeableValue) and was not taken keeps it from the server. What may still stand untaken (a repeat, a line's
// own value) is each family's to say; the refusal names the cell in the family's own words.
class TakenCells
{
public:
    // taker: what should have taken a cell, as a refusal says it ("no part of its ledger", "no line of its voucher").
    explicit TakenCells(QString taker);

    // A column the type reads: its key, its work-grid column (0 when the grid has none) and, in a number column, the
    // class its cells are read by. Returns the column's index.
    int declare(const QString &key, int gridColumn, std::optional<numbers::NumberClass> numberClass);
    // The index of the column declared for that work-grid column, or -1.
    int columnAt(int gridColumn) const;
    int count() const { return int(m_columns.size()); }
    const QString &key(int column) const { return m_columns[std::size_t(column)].key; }
    int gridColumn(int column) const { return m_columns[std::size_t(column)].gridColumn; }
    // The column also holds numbers of that class: a column two tables read, one of them as a number.
    void readAsNumber(int column, numbers::NumberClass numberClass);

    void take(int column, int row);
    bool taken(int column, int row) const;
    // None taken: a new master, or the next row of a voucher.
    void forget();

    bool holdsValue(int column, const QString &cell) const;
    // "gives KEY TEXT, which <taker> takes: why" (no ": why" when why is empty).
    QString lostCell(int column, const QString &text, const QString &why) const;

private:
    struct Column
    {
        QString key;
        int gridColumn = 0;
        std::optional<numbers::NumberClass> numberClass;
        std::vector<int> takenRows;
    };

    QString m_taker;
    std::vector<Column> m_columns;
};

} // namespace sources
