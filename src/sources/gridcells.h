#pragma once

#include "sources/readers/table.h"

#include <QString>
#include <QStringList>

#include <span>
#include <vector>

namespace sources {

// What a cell's text leaves unsaid of the value the source gave it, for the posting runs to refuse a cell that
// no column, or no number column, may take as its text.
enum class CellKind : quint8
{
    Plain,      // a text, or a value its text says in full
    Error,      // a workbook error value, which shows as its text ("#DIV/0!")
    BelowError, // an empty cell the fill-down passed an error's place to; detail: the error's code
    Date,       // a date, which shows as YYYYMMDD
    Time,       // a time of day alone, which shows as day zero; detail: its second of the day
    NotFinite,  // NaN or an infinity; detail: which of them
    TooLarge,   // a number of more whole digits than a number written as text may have
    Binary,     // bytes
};

// The details of CellKind::NotFinite.
inline constexpr quint32 notFiniteNaN = 0;
inline constexpr quint32 notFiniteInfinity = 1;
inline constexpr quint32 notFiniteMinusInfinity = 2;

struct CellNature
{
    CellKind kind = CellKind::Plain;
    quint32 detail = 0;
};

// The nature of a value as a cell shows it.
CellNature natureOf(const Value &value);

// The cells of a loaded table as the grids show them, row 0 the field names: each distinct value's text is made
// once, and a cell holds the number of its text. The source grid holds the store and the work grid reads its
// rows from the same one, so that a text is held once however many cells of either grid show it.
class GridCells
{
public:
    // Every cell empty; rows is 1 or more.
    GridCells(int rows, int columns);

    // The field names, then the table's records; it takes the records and values from the table.
    static GridCells fromTable(Table &&table);
    // The field names, then the texts row by row (a multiple of the field count of them).
    static GridCells fromTexts(const QStringList &fieldNames, std::vector<QString> texts);

    int rows() const { return m_rows; }
    int columns() const { return m_columns; }

    // The number of a cell's text; equal numbers are equal texts.
    quint32 textId(int row, int column) const
    {
        return row == 0 ? m_header[std::size_t(column)] : m_cells[offset(row, column)];
    }
    const QString &textById(quint32 id) const { return m_texts.value(id).toText(); }
    // The text numbers of a record's cells (a row of 1 or more).
    std::span<const quint32> recordIds(int row) const
    {
        return {m_cells.data() + offset(row, 0), std::size_t(m_columns)};
    }
    std::size_t textCount() const { return m_texts.valueCount(); }
    const QString &text(int row, int column) const { return textById(textId(row, column)); }
    CellNature nature(int row, int column) const
    {
        if (m_natures.empty())
            return {};
        const quint32 id = textId(row, column);
        if (id >= m_natures.size())
            return {};
        return {CellKind(m_natures[id] & 0xFFU), m_natures[id] >> 8};
    }

    void setText(int row, int column, const QString &text);
    // Keeps the cells of the rows that stay; new rows are empty.
    void setRows(int rows);

private:
    GridCells();
    std::size_t offset(int row, int column) const
    {
        return std::size_t(row - 1) * std::size_t(m_columns) + std::size_t(column);
    }

    int m_rows = 1;
    int m_columns = 0;
    // The texts by number, each a text value, number 0 the empty text of every new cell. A loaded table's
    // values become its texts where they are, so that the texts are not moved into a store of their own.
    Table m_texts;
    std::vector<quint32> m_header;
    // Rows 1 and on.
    Table::CellIds m_cells;
    // The nature of each text by number, its kind in the low byte and its detail above; empty while every text
    // is plain, and plain past its end.
    std::vector<quint32> m_natures;
};

} // namespace sources
