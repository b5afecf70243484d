#pragma once

#include "run/columnreading.h"
#include "run/importtypes.h"

#include <QList>
#include <QString>

#include <span>

namespace tally {
class XmlTextCheck;
}

namespace sources {
class ImportWindow;
class WorkGrid;
class SourceGrid;
} // namespace sources

namespace masters {

class MasterCells;

using sources::all;
using sources::assignFixedValues;
using sources::CellForm;
using sources::CellRule;
using sources::Column;
using sources::ColumnUse;
using sources::FixedValue;
using sources::isNumberForm;

// Short names the column tables use.
inline constexpr numbers::NumberClass Amount = numbers::NumberClass::Amount;
inline constexpr numbers::NumberClass Quantity = numbers::NumberClass::Quantity;
inline constexpr numbers::NumberClass Count = numbers::NumberClass::Count;

// One work-grid row as a posting loop reads it: cells by column key, as their text, untrimmed. A key the
// grid lacks is a run-time error; whether the source has a column at all is asked of the source grid. Every
// cell read goes through the master's check, when it has one, so that a master holding a character XML cannot
// carry, or a number column's cell that is no number, is never sent. A cell whose value goes into the master is
// taken rather than only read, so that the master's cells can tell it from one whose value goes nowhere.
class MasterRow final
{
public:
    MasterRow(sources::ImportWindow &window, int row, tally::XmlTextCheck *check = nullptr,
              MasterCells *cells = nullptr);

    QString cell(const char *key);
    // The cell read by the rule, once (sources::CellReader); a unit is the one the master's first row names.
    QString cell(const char *key, const CellRule &rule);
    // The cell so read, marked as gone into the master.
    QString take(const char *key, const CellRule &rule = {});
    bool sourceHas(const char *key) const;
    int row() const { return m_row; }

private:
    const sources::WorkGrid &m_grid;
    const sources::SourceGrid &m_source;
    sources::CellReader m_reader;
    int m_row;
    tally::XmlTextCheck *m_check;
    MasterCells *m_cells;
};

// Whether the source has a field of that name (its column in the work grid is keyed by it).
bool sourceHasColumn(sources::ImportWindow &window, const char *key);

// Fills the members of a record from a row's columns, in table order.
template <typename Rec> void readColumns(Rec &record, MasterRow &row, std::span<const Column<Rec>> columns)
{
    for (const Column<Rec> &column : columns) {
        if (column.use == ColumnUse::Optional && !row.sourceHas(column.key))
            continue;
        record.*(column.field) = row.take(column.key, column.rule());
        if (column.joinedKey && column.joinedUnit == sources::JoinedUnit::IntoNumber)
            record.*(column.field) += row.take(column.joinedKey);
    }
}

// One kind of line a row of a master may add to one of its lists (an opening bill, a batch, a component): its
// columns in reading order, of which the first `gates` must all be in the source for the kind to be read at all,
// and the first `filled` of those must hold text (blanks count) for a row to give a line. A row that gives none
// takes none of its cells: a value in any of them keeps the master from the server, its row saying what the line
// lacks. The shape is a continuation row that gives one such line, by cells that post as they stand.
template <typename Line> struct LineKind
{
    const char *what;
    std::span<const Column<Line>> columns;
    int gates;
    int filled;
    std::span<const sources::ShapeCell> shape;
};

// Reads one kind of line from the rows of a master; whether the source has the kind's gate columns is asked once.
template <typename Line> class LineReader
{
public:
    LineReader(sources::ImportWindow &window, const LineKind<Line> &kind) : m_kind(kind)
    {
        for (int i = 0; i < kind.gates; ++i)
            m_read = m_read && sourceHasColumn(window, kind.columns[std::size_t(i)].key);
    }

    // Adds the row's line, when it gives one.
    void read(MasterRow &row, QList<Line> &lines) const
    {
        if (!m_read)
            return;
        for (int i = 0; i < m_kind.filled; ++i) {
            if (row.cell(m_kind.columns[std::size_t(i)].key).isEmpty())
                return;
        }
        Line line;
        readColumns(line, row, m_kind.columns);
        lines.append(std::move(line));
    }

private:
    const LineKind<Line> &m_kind;
    bool m_read = true;
};

} // namespace masters
