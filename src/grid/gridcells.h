#pragma once

#include "grid/cellnature.h"
#include "readers/table.h"

#include <QString>
#include <QStringList>

#include <span>
#include <vector>

namespace sources {

// The nature of a value as a cell shows it.
CellNature natureOf(const Value &value);

// The texts of a grid's cells by number. Number 0 is the empty text of every new cell; a text once numbered keeps its
// number and its text, so that cells holding one number show one text. The store only grows.
class CellTexts
{
public:
    CellTexts() { m_texts.push_back(Value::text(QString())); }
    // A table's values as the grids show them (gridText), each under its own id; noteNature(id, nature) hears of
    // every value whose text leaves its nature unsaid.
    template <typename NoteNature> static CellTexts fromValues(Table::Values values, NoteNature &&noteNature)
    {
        CellTexts texts;
        texts.m_texts = std::move(values);
        for (std::size_t id = 0; id < texts.m_texts.size(); ++id) {
            Value &value = texts.m_texts[id];
            if (value.type() == Value::Type::Text)
                continue;
            if (const CellNature nature = natureOf(value); nature.kind != CellKind::Plain)
                noteNature(id, nature);
            value = Value::text(gridText(value));
        }
        return texts;
    }

    quint32 append(QString text)
    {
        m_texts.push_back(Value::text(std::move(text)));
        return quint32(m_texts.size() - 1);
    }
    const QString &text(quint32 id) const { return m_texts[id].toText(); }
    std::size_t size() const { return m_texts.size(); }

private:
    // Each a text value: a table's values turn into their texts where they are, without a store of their own.
    Table::Values m_texts;
};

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
    const QString &textById(quint32 id) const { return m_texts.text(id); }
    // The text numbers of a record's cells (a row of 1 or more).
    std::span<const quint32> recordIds(int row) const
    {
        return {m_cells.data() + offset(row, 0), std::size_t(m_columns)};
    }
    std::size_t textCount() const { return m_texts.size(); }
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
    GridCells() = default;
    std::size_t offset(int row, int column) const
    {
        return std::size_t(row - 1) * std::size_t(m_columns) + std::size_t(column);
    }

    int m_rows = 1;
    int m_columns = 0;
    CellTexts m_texts;
    std::vector<quint32> m_header;
    // Rows 1 and on.
    Table::CellIds m_cells;
    // The nature of each text by number, its kind in the low byte and its detail above; empty while every text
    // is plain, and plain past its end.
    std::vector<quint32> m_natures;
};

} // namespace sources
