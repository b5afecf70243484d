/*
 * Declares a master type's columns for the import types and checks that each gathered master used
 * every value its rows give. MasterColumns::typeColumns turns the registry into the listed
 * columns, noting which needed columns only some part of a master needs. MasterCells is built once
 * per run from the type; begin starts each master, mark records each cell read into it, and
 * refusal or namelessRefusal then finds the first cell, row by row and left to right, that holds a
 * value nothing took, and words the error that keeps the master from the server.
 */
#include "masters/mastercells.h"
#include "masters/masterposting.h"

#include "grid/gridtext.h"
#include "grid/importwindow.h"
#include "grid/workgrid.h"
#include "tally/transport.h"

#include <algorithm>

namespace masters {

namespace {

constexpr char nameKey[] = "NAME";

} // namespace

MasterColumns::MasterColumns(const char *noun) : m_noun(noun)
{
    // NAME is added first and needed by every master.
    m_read.add({.key = nameKey, .needed = true});
}

sources::TypeColumns MasterColumns::typeColumns() const
{
    sources::TypeColumns columns = m_read.typeColumns();
    columns.shapes = m_shapes;
    // For each needed column read only by one part of a master, pair its key with that part; the
    // same pair declared by two tables is kept once.
    for (const Registry::Entry &entry : m_read.entries()) {
        if (!entry.column.needed || !entry.extra.part)
            continue;
        const QString key = QString::fromLatin1(entry.column.key);
        const QString part = QString::fromLatin1(entry.extra.part);
        if (!columns.neededByPart.contains(key, part))
            columns.neededByPart.insert(key, part);
    }
    // A key that every master needs is needed whatever part it also serves.
    for (const Registry::Entry &entry : m_read.entries()) {
        if (entry.column.needed && !entry.extra.part)
            columns.neededByPart.remove(QString::fromLatin1(entry.column.key));
    }
    return columns;
}

sources::TypeColumns typeColumnsOf(const MasterType &type)
{
    return type.columnsRead().typeColumns();
}

// m_taken is given the phrase a lost cell's error uses, as "no part of its ledger".
MasterCells::MasterCells(sources::ImportWindow &window, const MasterColumns &type)
    : m_grid(window.workGrid()), m_window(window), m_noun(type.noun()),
      m_taken(QStringLiteral("no part of its %1").arg(QLatin1String(type.noun())))
{
    // For each kind of line, keep the first gate the source lacks and the grid column of each
    // filled key, 0 where the work grid has none.
    for (const LineRule &rule : type.lines()) {
        Line line{rule.what, nullptr, {}};
        for (const char *gate : rule.gates) {
            if (!line.absentGate && !sourceHasColumn(window, gate))
                line.absentGate = gate;
        }
        for (const char *key : rule.filled)
            line.filled.emplace_back(key, m_grid.findColumn(QString::fromLatin1(key)));
        m_lines.push_back(std::move(line));
    }
    const MasterColumns::Registry &columns = type.columns();
    // declareTo gives, for each registry entry in order, its column in m_taken; entries of
    // different tables with the same key share one, and are merged below into one Watched that is
    // master level if any entry is and lists every line kind it serves.
    const std::vector<int> declared =
        columns.declareTo(m_taken, [&](const char *key) { return m_grid.findColumn(QString::fromLatin1(key)); });
    for (std::size_t i = 0; i < declared.size(); ++i) {
        const int taken = declared[i];
        // A column the work grid lacks has no cell that could be lost.
        if (m_taken.gridColumn(taken) == 0)
            continue;
        auto watched = std::find_if(m_watched.begin(), m_watched.end(),
                                    [&](const Watched &other) { return other.taken == taken; });
        if (watched == m_watched.end())
            watched = m_watched.insert(m_watched.end(), Watched{taken, false, {}});
        const ColumnPlace &place = columns.entries()[i].extra;
        watched->masterLevel = watched->masterLevel || place.level == ColumnLevel::Master;
        if (place.line >= 0)
            watched->lines.push_back(place.line);
    }
    // A row's cells are looked through as the sheet shows them, from left to right.
    std::sort(m_watched.begin(), m_watched.end(), [&](const Watched &a, const Watched &b) {
        return m_taken.gridColumn(a.taken) < m_taken.gridColumn(b.taken);
    });
}

void MasterCells::begin(int firstRow)
{
    // Marks left by the previous master no longer count.
    m_firstRow = firstRow;
    m_taken.forget();
}

void MasterCells::mark(int row, const char *key)
{
    // A key the work grid lacks has no cell that could be lost.
    if (const int taken = m_taken.columnAt(gridColumn(key)); taken >= 0)
        m_taken.take(taken, row);
}

const MasterCells::Place &MasterCells::place(const char *key) const
{
    // Keys are compared by address, not text: the tables pass the same literal each row, so each
    // is looked up in the grid once.
    const auto found = std::find_if(m_places.cbegin(), m_places.cend(), [&](const Place &at) { return at.key == key; });
    if (found != m_places.cend())
        return *found;
    const QString name = QString::fromLatin1(key);
    return m_places.emplace_back(Place{key, m_grid.findColumn(name), sourceHasColumn(m_window, key)});
}

QString MasterCells::whyNotTaken(const Watched &column, int row) const
{
    // The first kind of line this column serves whose row lacks a gate in the source or a filled
    // cell gives the reason, as "its opening bill has no OPENINGNAME".
    for (const int index : column.lines) {
        const Line &line = m_lines[std::size_t(index)];
        // In a sheet that gives no such lines, a column the master also takes is the master's.
        if (line.absentGate && column.masterLevel)
            continue;
        const char *lacking = line.absentGate;
        for (auto filled = line.filled.cbegin(); !lacking && filled != line.filled.cend(); ++filled) {
            if (filled->second == 0 || m_grid.text(row, filled->second).isEmpty())
                lacking = filled->first;
        }
        if (lacking)
            return QStringLiteral("its %1 has no %2").arg(QLatin1String(line.what), QLatin1String(lacking));
    }
    // Else a master-level value in a continuation row was not taken because the master reads that
    // column only from its first row: "the ledger takes its PARENT from row 3".
    if (column.masterLevel && row != m_firstRow)
        return QStringLiteral("the %1 takes its %2 from row %3")
            .arg(QLatin1String(m_noun), m_taken.key(column.taken))
            .arg(m_firstRow);
    return QString();
}

std::optional<MasterCells::LostCell> MasterCells::firstLostCell(int lastRow) const
{
    for (int row = m_firstRow; row <= lastRow; ++row) {
        for (const Watched &column : m_watched) {
            const int gridColumn = m_taken.gridColumn(column.taken);
            const QString text = m_grid.text(row, gridColumn);
            // Cells holding no value, and those marked taken, are accounted for.
            if (!m_taken.holdsValue(column.taken, text) || m_taken.taken(column.taken, row))
                continue;
            // A continuation row may repeat what the master took from its first row.
            if (column.masterLevel && row != m_firstRow && m_taken.taken(column.taken, m_firstRow) &&
                sources::repeatsTakenValue(m_grid.text(m_firstRow, gridColumn), text))
                continue;
            return LostCell{row, column, text};
        }
    }
    return std::nullopt;
}

std::optional<tally::TallyReply> MasterCells::refusal(int lastRow, const QString &whyNot) const
{
    const std::optional<LostCell> lost = firstLostCell(lastRow);
    if (!lost)
        return std::nullopt;
    // A reason given by the caller wins over the one worked out here.
    const QString why = whyNot.isEmpty() ? whyNotTaken(lost->column, lost->row) : whyNot;
    return tally::TallyReply{QStringLiteral("ERROR: row %1 %2; the %3 was not sent")
                                 .arg(QString::number(lost->row), m_taken.lostCell(lost->column.taken, lost->text, why),
                                      QLatin1String(m_noun)),
                             tally::Delivery::NotSent};
}

std::optional<tally::TallyReply> MasterCells::namelessRefusal(int lastRow) const
{
    const std::optional<LostCell> lost = firstLostCell(lastRow);
    if (!lost)
        return std::nullopt;
    // Names the first value found, as the nameless master took none of its cells.
    return tally::TallyReply{
        QStringLiteral("ERROR: row %1 has no NAME, so no %2 takes its %3 %4; the %2 was not sent")
            .arg(QString::number(lost->row), QLatin1String(m_noun), m_taken.key(lost->column.taken), lost->text),
        tally::Delivery::NotSent};
}

} // namespace masters
