#include "masters/masterrow.h"

#include "masters/mastercells.h"
#include "sources/cellfault.h"
#include "sources/importwindow.h"
#include "sources/lookups.h"
#include "sources/numbertext.h"
#include "sources/sourcegrid.h"
#include "sources/workgrid.h"
#include "tally/xmltext.h"

namespace masters {

MasterRow::MasterRow(sources::ImportWindow &window, int row, tally::XmlTextCheck *check, MasterCells *cells)
    : m_grid(window.workGrid()), m_source(window.sourceGrid()), m_row(row), m_check(check), m_cells(cells)
{}

QString MasterRow::cell(const char *key)
{
    return read(key, false);
}

QString MasterRow::read(const char *key, bool numberColumn)
{
    const QString column = QString::fromLatin1(key);
    const int gridColumn = m_grid.columnOfKey(column);
    QString text = sources::columnText(m_grid, m_row, gridColumn, column);
    if (m_check)
        m_check->check(column, text);
    if (const auto fault =
            m_check && m_check->passed() ? sources::cellFault(m_grid, m_row, gridColumn, numberColumn) : std::nullopt)
        m_check->cellHolds(column, *fault);
    return text;
}

QString MasterRow::cell(const char *key, CellForm form)
{
    const QString text = read(key, form != CellForm::Text);
    if (form == CellForm::Text)
        return text;
    const std::optional<sources::Decimal> value =
        sources::CellNumber(form == CellForm::RateAsText ? QString(text).remove(QLatin1Char('%')) : text);
    if (!value && m_check && m_check->passed())
        m_check->notANumber(QString::fromLatin1(key), text);
    switch (form) {
    case CellForm::Number:
        return sources::NumberText(value.value_or(sources::Decimal()));
    case CellForm::NegatedNumber:
        return sources::NumberText(value.value_or(sources::Decimal()).negated());
    case CellForm::Text:
    case CellForm::NumberAsText:
    case CellForm::RateAsText:
        break;
    }
    return sources::WithAsciiSign(text);
}

QString MasterRow::take(const char *key, CellForm form)
{
    QString text = cell(key, form);
    if (m_cells)
        m_cells->mark(m_row, key);
    return text;
}

bool MasterRow::sourceHas(const char *key) const
{
    return sources::ColPos(m_source, QString::fromLatin1(key)) >= 0;
}

bool sourceHasColumn(sources::ImportWindow &window, const char *key)
{
    return sources::ColPos(window.sourceGrid(), QString::fromLatin1(key)) >= 0;
}

} // namespace masters
