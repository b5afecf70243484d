#include "masters/masterrow.h"

#include "masters/mastercells.h"
#include "sources/cellfault.h"
#include "sources/gridtext.h"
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

void MasterRow::refuse(const char *key, const QString &why)
{
    if (m_check && m_check->passed())
        m_check->cellHolds(QString::fromLatin1(key), why);
}

namespace {

// A unit as a row names it: "Kg" of " Kg" and of "/Kg".
QString unitName(const QString &beside)
{
    QString unit = sources::trimSpaces(beside);
    if (unit.startsWith(QLatin1Char('/')))
        unit = sources::trimSpaces(unit.mid(1));
    return unit;
}

} // namespace

QString MasterRow::cell(const char *key, const NumberRule &rule)
{
    const QString text = read(key, rule.form != CellForm::Text);
    if (rule.form == CellForm::Text)
        return text;
    const sources::NumberReading reading = sources::ReadNumberCell(text, rule.numberClass);
    if (!reading.number) {
        refuse(key, reading.refusal);
        return text;
    }
    const sources::ClassedNumber &number = *reading.number;
    switch (rule.form) {
    case CellForm::Number:
    case CellForm::NegatedNumber:
        // The number goes without its unit: the unit must be the one the master sends.
        if (rule.unitKey && !number.beside.isEmpty()) {
            const int unitRow = m_cells ? m_cells->firstRow() : m_row;
            const QString sent =
                sources::trimSpaces(m_grid.text(unitRow, m_grid.columnOfKey(QString::fromLatin1(rule.unitKey))));
            const QString unit = unitName(number.beside);
            if (unit.compare(sent, Qt::CaseInsensitive) != 0)
                refuse(key, QStringLiteral("\"%1\", whose unit \"%2\" is not the %3 \"%4\" its %5 sends")
                                .arg(sources::trimSpaces(text), unit, QLatin1String(rule.unitKey), sent,
                                     m_cells ? QLatin1String(m_cells->noun()) : QLatin1String("master")));
        }
        return sources::NumberText(rule.form == CellForm::Number ? number.value : number.value.negated());
    case CellForm::Text:
    case CellForm::NumberAsText:
    case CellForm::RateAsText:
        break;
    }
    // A unit column joined after it: the number must stand alone, or the two would run together.
    if (rule.joinedKey && !number.beside.isEmpty() && !sources::isBlank(cell(rule.joinedKey)))
        refuse(key, QStringLiteral("\"%1\", which must be a number alone beside its %2")
                        .arg(sources::trimSpaces(text), QLatin1String(rule.joinedKey)));
    if (number.ordinary)
        return sources::WithAsciiSign(text);
    return sources::NumberText(number.value) + number.beside;
}

QString MasterRow::take(const char *key, const NumberRule &rule)
{
    QString text = cell(key, rule);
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
