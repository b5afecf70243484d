#pragma once

#include "numbers/numbertext.h"
#include "run/columnreading.h"
#include "run/importtypes.h"

#include <QString>

#include <optional>
#include <span>
#include <variant>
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
    // class its cells are read by. A key declared before names the same column, which then also holds numbers of
    // that class (readAsNumber). Returns the column's index.
    int declare(const QString &key, int gridColumn, std::optional<numbers::NumberClass> numberClass);
    // The index of the column declared for that work-grid column, or -1; a column the grid lacks has no cell.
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

// One column a type reads, as the tables it reads its rows by give it.
struct ColumnRead
{
    const char *key;
    CellForm form = CellForm::Text;
    numbers::NumberClass numberClass = numbers::NumberClass::Quantity;
    bool needed = false;           // a row that reads it stops the run when the source lacks it
    const char *unitKey = nullptr; // the column naming the unit the number goes out in

    // The class its cells are read by, in a number column.
    std::optional<numbers::NumberClass> numbersRead() const
    {
        return isNumberForm(form) ? std::optional(numberClass) : std::nullopt;
    }
};

// Adds the column to the type's columns as the import types list them: its key once, its number class once, whether
// it is needed and the column naming its unit.
void listColumn(TypeColumns &columns, const ColumnRead &column);

// Every column an import type reads, in the order the tables it reads its rows by read them, each with what its
// family knows of it besides (Extra: a master's level, line and part). The one list a type declares: the columns the
// import types list for it and those the account of its taken cells holds both come from here, so that a column
// added to a table is listed and checked with no list of its own.
template <typename Extra = std::monostate> class ColumnRegistry
{
public:
    struct Entry
    {
        ColumnRead column;
        Extra extra;
    };

    ColumnRegistry &add(const ColumnRead &column, const Extra &extra = {})
    {
        m_entries.push_back({column, extra});
        return *this;
    }

    // A table's column; needed unless the source may lack it. A joined unit read into the number's member is a
    // column of its own, read as text where the number is.
    template <typename Rec, typename Field>
    ColumnRegistry &add(const Column<Rec, Field> &column, bool needed, const Extra &extra = {})
    {
        add({column.key, column.form, column.numberClass, needed, column.unitColumn()}, extra);
        if (column.joinedKey && column.joinedUnit == JoinedUnit::IntoNumber)
            add({column.joinedKey, CellForm::Text, numbers::NumberClass::Quantity, needed, nullptr}, extra);
        return *this;
    }

    // Every column of a table, each needed when it is required.
    template <typename Rec, typename Field>
    ColumnRegistry &add(std::span<const Column<Rec, Field>> columns, const Extra &extra = {})
    {
        for (const Column<Rec, Field> &column : columns)
            add(column, column.use == ColumnUse::Required, extra);
        return *this;
    }

    std::span<const Entry> entries() const { return m_entries; }

    // The columns as the import types list them, but for what each family adds (shapes, leftOut, neededByPart).
    TypeColumns typeColumns() const
    {
        TypeColumns columns;
        for (const Entry &entry : m_entries)
            listColumn(columns, entry.column);
        return columns;
    }

    // Declares every column to the account of taken cells, at the work-grid column gridColumnOf gives its key;
    // returns the account's column of each entry, in order.
    template <typename GridColumnOf> std::vector<int> declareTo(TakenCells &taken, GridColumnOf gridColumnOf) const
    {
        std::vector<int> declared;
        declared.reserve(m_entries.size());
        for (const Entry &entry : m_entries) {
            const ColumnRead &column = entry.column;
            declared.push_back(
                taken.declare(QString::fromLatin1(column.key), gridColumnOf(column.key), column.numbersRead()));
        }
        return declared;
    }

private:
    std::vector<Entry> m_entries;
};

} // namespace sources
