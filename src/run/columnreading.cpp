/*
 * Turns work-grid cells into the text a master's or voucher's member holds, and records each fault
 * in the check. CellReader::value first calls text, which takes columnText, tests it for
 * characters XML cannot carry and then for a cellFault. A number form's cell is then read by its
 * class, written by cellInForm and tested for a nonzero value that would go out as 0 and for its
 * unit. Every test runs only while the check has passed, so only a cell's first fault is recorded.
 */
#include "run/columnreading.h"

#include "grid/gridtext.h"
#include "grid/workgrid.h"
#include "run/cellfault.h"
#include "tally/xmltext.h"

#include <algorithm>
#include <optional>

namespace sources {

namespace {

// A unit as a row names it: "Kg" of " Kg" and of "/Kg".
QString unitName(const QString &beside)
{
    // Blanks go before and after a leading slash, so " / Kg" gives "Kg".
    QString unit = trimCellBlanks(beside);
    if (unit.startsWith(QLatin1Char('/')))
        unit = trimCellBlanks(unit.mid(1));
    return unit;
}

// Whether the form writes the number without what stood beside it.
bool dropsUnit(CellForm form)
{
    // Only these forms write the number alone. The text-keeping forms write what stood beside it,
    // so their unit is never checked against a unit column.
    switch (form) {
    case CellForm::Number:
    case CellForm::NegatedNumber:
    case CellForm::Amount:
        return true;
    case CellForm::Text:
    case CellForm::WideAmountOfText:
    case CellForm::NumberAsText:
    case CellForm::RateAsText:
        break;
    }
    return false;
}

// The refusal of a cell whose unit beside its number is not the one the unit column's cell names, letter case and
// blanks aside; none when it is.
std::optional<QString> unitNotSent(const QString &cell, const QString &beside, const QString &unitColumn,
                                   const QString &unitCell)
{
    // The unit cell is trimmed twice for the comparison, but the refusal names it as trimSpaces
    // left it.
    const QString unit = unitName(beside);
    const QString sent = trimSpaces(unitCell);
    if (unit.compare(trimCellBlanks(sent), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return QStringLiteral("\"%1\", whose unit \"%2\" is not the %3 \"%4\" it is sent in")
        .arg(trimSpaces(cell), unit, unitColumn, sent);
}

} // namespace

bool writesFixedDecimals(const numbers::ClassedNumber &number, const QString &cell, CellForm form)
{
    // Amount always writes fixed decimals. WideAmountOfText does so only when nothing stands
    // beside the number.
    switch (form) {
    case CellForm::Amount:
        return true;
    case CellForm::WideAmountOfText:
        // A quantity cell that shows no number, empty or blanks alone, goes as it stands, as the server reads it: as
        // nothing. A lone minus shows 0.
        return number.beside.isEmpty() &&
               (!number.ordinary || std::any_of(cell.cbegin(), cell.cend(), [](QChar c) { return c.isDigit(); }));
    case CellForm::Text:
    case CellForm::Number:
    case CellForm::NegatedNumber:
    case CellForm::NumberAsText:
    case CellForm::RateAsText:
        break;
    }
    return false;
}

QString cellInForm(const numbers::ClassedNumber &number, const QString &cell, CellForm form)
{
    // Text, Number and NegatedNumber return at once. The other forms fall through to the steps
    // below, whose order decides the written form.
    switch (form) {
    case CellForm::Text:
        return cell;
    case CellForm::Number:
        return numbers::NumberText(number.value);
    case CellForm::NegatedNumber:
        return numbers::NumberText(number.value.negated());
    case CellForm::Amount:
    case CellForm::WideAmountOfText:
    case CellForm::NumberAsText:
    case CellForm::RateAsText:
        break;
    }
    // Fixed decimals come first, so an Amount cell is never written as it stands.
    if (writesFixedDecimals(number, cell, form))
        return numbers::FixedNumberText(number.value, amountDecimals);
    // A rate cell holding only "%" is written as an empty text.
    if (number.percentAlone)
        return QString();
    // An ordinary number keeps the cell as written, with its sign given as an ASCII character.
    if (number.ordinary)
        return numbers::WithAsciiSign(cell);
    // A wide amount with something beside it writes its number with fixed decimals and then the
    // text beside it as it stood.
    if (form == CellForm::WideAmountOfText)
        return numbers::FixedNumberText(number.value, amountDecimals) + number.beside;
    // NumberAsText and RateAsText cells that are not ordinary write the number read in its general
    // form, followed by the text beside it.
    return numbers::NumberText(number.value) + number.beside;
}

QString CellReader::text(tally::XmlTextCheck &check, int row, QAnyStringView key, int gridColumn,
                         bool numberColumn) const
{
    // The column's key decides whether a date or time cell is read as its YYYYMMDD day.
    QString cellText = columnText(m_grid, row, gridColumn, key);
    // The column's name is made only for the first cell that fails.
    if (check.passed() && tally::characterXmlCannotCarry(cellText))
        check.check(key.toString(), cellText);
    // cellFault is asked only when no earlier fault is recorded, so a cell gets at most one fault
    // from this method.
    if (check.passed()) {
        if (const std::optional<QString> fault = cellFault(m_grid, row, gridColumn, numberColumn))
            check.cellHolds(key.toString(), *fault);
    }
    return cellText;
}

QString CellReader::value(tally::XmlTextCheck &check, int row, QAnyStringView key, int gridColumn, const CellRule &rule,
                          int unitRow) const
{
    // Every number form asks for the number-column faults, so a date typed in a quantity column is
    // refused.
    const QString cell = text(check, row, key, gridColumn, isNumberForm(rule.form));
    if (rule.form == CellForm::Text)
        return cell;
    const numbers::NumberReading reading = numbers::ReadNumberCell(cell, rule.numberClass);
    // A number its class refuses is returned as the raw cell, so the caller still has a text. The
    // refusal is recorded only if nothing was recorded before.
    if (!reading.number) {
        if (check.passed())
            check.cellHolds(key.toString(), reading.refusal);
        return cell;
    }
    const numbers::ClassedNumber &number = *reading.number;
    const QString written = cellInForm(number, cell, rule.form);
    // After any fault the written text is returned without further unit or rounding tests.
    if (!check.passed())
        return written;
    // With three decimals, a cell of 0.0004 rounds to zero, so a nonzero value would go out as 0
    // and is refused.
    if (writesFixedDecimals(number, cell, rule.form) && !number.value.isZero() &&
        number.value.rounded(amountDecimals).isZero()) {
        check.cellHolds(
            key.toString(),
            QStringLiteral("\"%1\", a number other than 0 that would go out as %2").arg(trimSpaces(cell), written));
    } else if (rule.unitKey && !number.beside.isEmpty() && dropsUnit(rule.form)) {
        // The unit cell is read from unitRow, which need not be the number's row.
        const QString unitColumn = QString::fromLatin1(rule.unitKey);
        const int column = m_grid.findColumn(unitColumn);
        // A findColumn result of 0 is taken as "the sheet has no such column", so the unit cannot
        // be checked.
        if (column == 0) {
            check.cellHolds(key.toString(),
                            QStringLiteral("\"%1\", whose unit \"%2\" is not sent: the sheet has no %3 column")
                                .arg(trimSpaces(cell), unitName(number.beside), unitColumn));
        } else if (const std::optional<QString> refusal =
                       unitNotSent(cell, number.beside, unitColumn, m_grid.text(unitRow, column))) {
            check.cellHolds(key.toString(), *refusal);
        }
    } else if (rule.joinedKey && !number.beside.isEmpty()) {
        const QString unitColumn = QString::fromLatin1(rule.joinedKey);
        const int column = m_grid.findColumn(unitColumn);
        // A missing joined column reads as an empty text, which skips the unit test below.
        const QString joined = column > 0 ? m_grid.text(row, column) : QString();
        // When the joined cell is blank, no unit is sent from it, and the number goes out with its
        // unit as written.
        if (!holdsOnlyBlanks(joined)) {
            if (const std::optional<QString> refusal = unitNotSent(cell, number.beside, unitColumn, joined)) {
                check.cellHolds(key.toString(), *refusal);
            } else {
                // An ordinary number goes as written, without the unit after it; any other goes as its number.
                return written.first(number.ordinary ? cell.lastIndexOf(number.beside)
                                                     : written.size() - number.beside.size());
            }
        }
    }
    // This is reached when a unit test found nothing wrong or recorded a refusal. In both cases
    // the text goes out as written.
    return written;
}

} // namespace sources
