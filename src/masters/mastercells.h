#pragma once

#include "masters/masterrow.h"
#include "run/takencells.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace tally {
struct TallyReply;
}

namespace masters {

// Where a column's cell goes: into the master itself, read from its first row, or into a line of any of its rows.
enum class ColumnLevel
{
    Master,
    Line,
};

// Where a master type's column is read, besides what every type's column says (sources::ColumnRead).
struct ColumnPlace
{
    ColumnLevel level = ColumnLevel::Master;
    int line = -1;              // a line column's kind, an index into the type's lines
    const char *part = nullptr; // the part of a master that reads it, where not every master does
};

// A kind of line as the check sees it: what it is called and the columns that decide whether a row gives one.
struct LineRule
{
    const char *what;
    std::vector<const char *> gates;  // all in the source, or no row gives a line
    std::vector<const char *> filled; // all holding text, or the row gives none
};

// Every column a master type reads, declared once from the tables it reads its rows by, NAME first, each with its
// place; and its kinds of line. What the check walks, and what the type's columns function gives.
class MasterColumns
{
public:
    using Registry = sources::ColumnRegistry<ColumnPlace>;

    // noun: what one master of the type is called ("ledger"), as a refusal names it.
    explicit MasterColumns(const char *noun);

    // part: what kind of master alone reads these columns ("simple unit"), when not every one does.
    template <typename Rec> MasterColumns &master(std::span<const Column<Rec>> columns, const char *part = nullptr)
    {
        m_read.add(columns, {ColumnLevel::Master, -1, part});
        return *this;
    }

    template <typename Line> MasterColumns &line(const LineKind<Line> &kind)
    {
        LineRule rule{kind.what, {}, {}};
        for (int i = 0; i < kind.gates; ++i)
            rule.gates.push_back(kind.columns[std::size_t(i)].key);
        for (int i = 0; i < kind.filled; ++i)
            rule.filled.push_back(kind.columns[std::size_t(i)].key);
        m_lines.push_back(std::move(rule));
        m_shapes.push_back({kind.what, kind.shape});
        // A gate the source lacks leaves the kind unread; past the gates, a required column is read as any other.
        const ColumnPlace place{ColumnLevel::Line, int(m_lines.size()) - 1, kind.what};
        for (std::size_t i = 0; i < kind.columns.size(); ++i) {
            const Column<Line> &column = kind.columns[i];
            m_read.add(column, int(i) >= kind.gates && column.use == ColumnUse::Required, place);
        }
        return *this;
    }

    const char *noun() const { return m_noun; }
    const Registry &columns() const { return m_read; }
    std::span<const LineRule> lines() const { return m_lines; }
    // A continuation row of each kind of line, in the order the lines were added.
    std::span<const sources::RowShape> shapes() const { return m_shapes; }
    // The type's columns as the import types list them: every key, the number columns and the continuation rows.
    sources::TypeColumns typeColumns() const;

private:
    const char *m_noun;
    Registry m_read;
    std::vector<LineRule> m_lines;
    std::vector<sources::RowShape> m_shapes;
};

// The cells of the master being gathered and which of them went into it. Once the master is gathered, a cell of one
// of its rows in a column its type reads that holds a value nothing took keeps it from the server. A cell holds no
// value as sources::holdsTakeableValue says. A continuation row's cell in a column the master takes from its first
// row is accounted for when it repeats the first row's value (sources::repeatsTakenValue).
class MasterCells
{
public:
    MasterCells(sources::ImportWindow &window, const MasterColumns &type);

    // A master starts at the row: none of its cells has been taken yet.
    void begin(int firstRow);
    int firstRow() const { return m_firstRow; }
    const char *noun() const { return m_noun; }
    // The row's cell in the column with that key went into the master.
    void mark(int row, const char *key);
    // The work grid's column keyed so (0 when it has none) and whether the source has a field of that name, each
    // found once a run: every master of the type reads the same columns.
    int gridColumn(const char *key) const { return place(key).gridColumn; }
    bool sourceHas(const char *key) const { return place(key).inSource; }

    // The refusal of the master in the rows from its first one to lastRow when one of their cells holds a value
    // nothing took: "ERROR: row 7 gives OPENINGNAME Bill-9, which no part of its ledger takes: <why>; the ledger was
    // not sent", why being whyNot when given, else what the row's line lacks or the row the master takes the column
    // from. None when every cell is accounted for.
    std::optional<tally::TallyReply> refusal(int lastRow, const QString &whyNot = QString()) const;
    // The same for a master whose rows name none, nothing of which went anywhere: "ERROR: row 7 has no NAME, so no
    // ledger takes its PARENT Sundry Debtors; the ledger was not sent".
    std::optional<tally::TallyReply> namelessRefusal(int lastRow) const;

private:
    // A column of the work grid that the type reads, under one or more of its tables, the first one's key naming it.
    struct Watched
    {
        int taken; // the column in m_taken
        bool masterLevel = false;
        std::vector<int> lines;
    };
    // A line kind's gate columns and filled columns as the work grid has them.
    struct Line
    {
        const char *what;
        const char *absentGate = nullptr; // the first gate column the source lacks
        std::vector<std::pair<const char *, int>> filled;
    };

    // Where a key's column stands, looked up by the key's address, as the column tables give the same key each row.
    struct Place
    {
        const char *key;
        int gridColumn;
        bool inSource;
    };
    const Place &place(const char *key) const;

    // A cell that holds a value nothing took.
    struct LostCell
    {
        int row;
        const Watched &column;
        QString text;
    };
    // The first such cell from the master's first row to lastRow, row by row and left to right.
    std::optional<LostCell> firstLostCell(int lastRow) const;
    QString whyNotTaken(const Watched &column, int row) const;

    const sources::WorkGrid &m_grid;
    sources::ImportWindow &m_window;
    const char *m_noun;
    std::vector<Watched> m_watched;
    std::vector<Line> m_lines;
    int m_firstRow = 0;
    sources::TakenCells m_taken;
    mutable std::vector<Place> m_places;
};

} // namespace masters
