#pragma once

#include "sources/importtypes.h"
#include "sources/numbertext.h"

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

// How a cell goes into its member: as it stands, or as the number text of its value (negated for values the
// server wants with the opposite sign), or as it stands but read as a number all the same, or as it stands but
// read as a rate, whose "%" signs go before its number is read; a text kept as it stands has the sign in front of
// its number written in ASCII (sources::WithAsciiSign). A cell of a number form that is no number as
// sources::CellNumber reads it keeps its master from the server.
enum class CellForm
{
    Text,
    Number,
    NegatedNumber,
    NumberAsText,
    RateAsText,
};

// Whether the form's cells are numbers.
constexpr bool isNumberForm(CellForm form)
{
    return form != CellForm::Text;
}

// The class of number a column of that form usually holds: a rate where its "%" signs go, an amount where the
// server wants the opposite sign, else a quantity or factor.
constexpr sources::NumberClass numberClassOf(CellForm form)
{
    switch (form) {
    case CellForm::RateAsText:
        return sources::NumberClass::Rate;
    case CellForm::NegatedNumber:
        return sources::NumberClass::Amount;
    case CellForm::Text:
    case CellForm::Number:
    case CellForm::NumberAsText:
        break;
    }
    return sources::NumberClass::Quantity;
}

// How a number column's cell is read: its form, its class, the column whose cell follows it with nothing between
// them (its unit), and the column naming the unit a number sent without its own must be in.
struct NumberRule
{
    CellForm form = CellForm::Text;
    sources::NumberClass numberClass = sources::NumberClass::Quantity;
    const char *joinedKey = nullptr;
    const char *unitKey = nullptr;
};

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
    // The cell read by the rule, once: a number column's cell by its class (sources::ReadNumberCell), given as
    // its form says. A cell its class refuses, a unit the form drops that is not the one the master sends, and a
    // quantity with more than a number where a unit column follows it keep the master from the server, naming the
    // column.
    QString cell(const char *key, const NumberRule &rule);
    // The cell so read, marked as gone into the master.
    QString take(const char *key, const NumberRule &rule = {});
    bool sourceHas(const char *key) const;
    int row() const { return m_row; }

private:
    // The cell, checked for characters XML cannot carry and for a value its text does not say
    // (sources::cellFault).
    QString read(const char *key, bool numberColumn);
    void refuse(const char *key, const QString &why);

    const sources::WorkGrid &m_grid;
    const sources::SourceGrid &m_source;
    int m_row;
    tally::XmlTextCheck *m_check;
    MasterCells *m_cells;
};

// Whether the source has a field of that name (its column in the work grid is keyed by it).
bool sourceHasColumn(sources::ImportWindow &window, const char *key);

// Whether a column must be there (read without asking) or is read only when the source has it.
enum class ColumnUse
{
    Required,
    Optional,
};

// One column and the member its cell goes into. A joined column's cell is followed by that of a second column,
// read without asking whenever the first one is read, with nothing between them (a quantity and its unit).
// Short names the column tables use.
inline constexpr sources::NumberClass Amount = sources::NumberClass::Amount;
inline constexpr sources::NumberClass Quantity = sources::NumberClass::Quantity;
inline constexpr sources::NumberClass Count = sources::NumberClass::Count;

template <typename Rec> struct Column
{
    const char *key;
    QString Rec::*field;
    ColumnUse use = ColumnUse::Required;
    CellForm form = CellForm::Text;
    const char *joinedKey = nullptr;
    sources::NumberClass numberClass = numberClassOf(form);
    const char *unitKey = nullptr;

    NumberRule rule() const { return {form, numberClass, joinedKey, unitKey}; }
};

template <typename Rec> struct FixedValue
{
    QString Rec::*field;
    const char *value;
};

// Fills the members of a record from a row's columns, in table order.
template <typename Rec> void readColumns(Rec &record, MasterRow &row, std::span<const Column<Rec>> columns)
{
    for (const Column<Rec> &column : columns) {
        if (column.use == ColumnUse::Optional && !row.sourceHas(column.key))
            continue;
        record.*(column.field) = row.take(column.key, column.rule());
        if (column.joinedKey)
            record.*(column.field) += row.take(column.joinedKey);
    }
}

template <typename Rec> void assignFixedValues(Rec &record, std::span<const FixedValue<Rec>> values)
{
    for (const FixedValue<Rec> &value : values)
        record.*(value.field) = QString::fromLatin1(value.value);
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
