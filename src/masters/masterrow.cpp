/*
 * Reads one work-grid row's cells by column key for a posting loop. The column number comes from
 * the master's cells when they map the key, else from the grid itself. The value is read through
 * the cell reader under the row's check, except a plain text read when the row has no check.
 * Taking a cell reads it the same way and also marks it in the master's cells.
 */
#include "masters/masterrow.h"

#include "grid/gridtext.h"
#include "grid/importwindow.h"
#include "grid/lookups.h"
#include "grid/sourcegrid.h"
#include "grid/workgrid.h"
#include "masters/mastercells.h"
#include "numbers/numbertext.h"
#include "run/cellfault.h"
#include "tally/xmltext.h"

namespace masters {

MasterRow::MasterRow(sources::ImportWindow &window, int row, tally::XmlTextCheck *check, MasterCells *cells)
    : m_grid(window.workGrid()), m_source(window.sourceGrid()), m_reader(m_grid), m_row(row), m_check(check),
      m_cells(cells)
{}

QString MasterRow::cell(const char *key)
{
    return cell(key, CellRule{});
}

QString MasterRow::cell(const char *key, const CellRule &rule)
{
    const QLatin1StringView column(key);
    // A 0 from the master's cells means they do not map the key, so the grid is asked for the
    // column by its key.
    int gridColumn = m_cells ? m_cells->gridColumn(key) : 0;
    if (gridColumn == 0)
        gridColumn = m_grid.columnOfKey(QString(column));
    // Without a master's check a text is only looked at, as when a loop tests whether a row gives a line.
    if (!m_check && rule.form == CellForm::Text)
        return sources::columnText(m_grid, m_row, gridColumn, column);
    // A local check stands in when the row has none, so the reader always gets one; whatever it
    // records is dropped on return.
    tally::XmlTextCheck unchecked;
    return m_reader.value(m_check ? *m_check : unchecked, m_row, column, gridColumn, rule,
                          m_cells ? m_cells->firstRow() : m_row);
}

QString MasterRow::take(const char *key, const CellRule &rule)
{
    QString text = cell(key, rule);
    if (m_cells)
        m_cells->mark(m_row, key);
    return text;
}

bool MasterRow::sourceHas(const char *key) const
{
    return m_cells ? m_cells->sourceHas(key) : sources::ColPos(m_source, QString::fromLatin1(key)) >= 0;
}

bool sourceHasColumn(sources::ImportWindow &window, const char *key)
{
    return sources::ColPos(window.sourceGrid(), QString::fromLatin1(key)) >= 0;
}

} // namespace masters
