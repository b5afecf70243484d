#pragma once

#include "numbers/numbertext.h"

#include <QAnyStringView>
#include <QString>

#include <array>
#include <span>

namespace tally {
class XmlTextCheck;
}

// The columns an import type reads and the one reader of their cells, for masters and vouchers alike: a type is
// a table of columns, each naming the member its cell goes into and how the cell is read.
namespace sources {

class WorkGrid;

// Whether a column must be there (a work grid without it is a run-time error) or is read only when the source has
// it (else its member stays as it was).
enum class ColumnUse
{
    Required,
    Optional,
};

// How a cell becomes the text its member holds. Every form but Text is a number column's, whose cell is read by
// its class (ReadNumberCell) and refused when the class refuses it.
enum class CellForm
{
    Text,             // as it stands
    Number,           // the number in its general form (NumberText), without what stood beside it
    NegatedNumber,    // the same, negated, for a value the server wants with the opposite sign
    Amount,           // the number to amountDecimals decimals, all written (FixedNumberText); the wider
                      // picture some invoice amounts are given in writes every digit too, so it is this form
    WideAmountOfText, // the same when nothing stands beside the number; else as NumberAsText
    NumberAsText,     // as it stands when the number is written as an ordinary number, else the number read and
                      // what stood beside it as written
    RateAsText,       // the same, for a rate; "%" alone as an empty cell
};

// The decimals an amount is written with.
inline constexpr int amountDecimals = 3;

constexpr bool isNumberForm(CellForm form)
{
    return form != CellForm::Text;
}

// The class of number a column of that form holds unless its table says otherwise: an amount where the form
// writes an amount, a rate where it keeps a rate's text, else a quantity or factor.
constexpr numbers::NumberClass numberClassOf(CellForm form)
{
    switch (form) {
    case CellForm::NegatedNumber:
    case CellForm::Amount:
        return numbers::NumberClass::Amount;
    case CellForm::RateAsText:
        return numbers::NumberClass::Rate;
    case CellForm::Text:
    case CellForm::Number:
    case CellForm::WideAmountOfText:
    case CellForm::NumberAsText:
        break;
    }
    return numbers::NumberClass::Quantity;
}

// How a column's cell is read: its form and class, the column naming the unit that a number its form writes
// without its unit must be in, and the column whose cell is written right after it (a quantity's unit). A unit the
// cell names beside its number must be the one either column names, letter case aside (the joined one where the row
// gives it): the number goes out without it, so that its unit goes out once, as that column spells it.
struct CellRule
{
    CellForm form = CellForm::Text;
    numbers::NumberClass numberClass = numbers::NumberClass::Quantity;
    const char *unitKey = nullptr;
    const char *joinedKey = nullptr;
};

// Where the cell of a number's joined unit column goes: into a member of its own, which the request joins to the
// number, or into the number's member right after it, for a record that has no member for the unit.
enum class JoinedUnit
{
    OwnMember,
    IntoNumber,
};

// One column an import type reads into a member of a record; the member is a text, or a text that keeps the cell
// it came from.
template <typename Rec, typename Field = QString> struct Column
{
    const char *key;
    Field Rec::*field;
    ColumnUse use = ColumnUse::Required;
    CellForm form = CellForm::Text;
    numbers::NumberClass numberClass = numberClassOf(form);
    const char *unitKey = nullptr;
    const char *joinedKey = nullptr;
    JoinedUnit joinedUnit = JoinedUnit::OwnMember;

    CellRule rule() const { return {form, numberClass, unitKey, joinedKey}; }
    // The column naming the unit the number goes out in, if any.
    const char *unitColumn() const { return unitKey ? unitKey : joinedKey; }
};

// A record field that takes the same text in every record a type writes.
template <typename Rec> struct FixedValue
{
    QString Rec::*field;
    const char *value;
};

// The whole of a table, as the span a routine walks.
template <typename T, std::size_t N> constexpr std::span<const T> all(const T (&table)[N])
{
    return std::span<const T>(table);
}

template <typename T, std::size_t N> constexpr std::span<const T> all(const std::array<T, N> &table)
{
    return std::span<const T>(table);
}

template <typename Rec> void assignFixedValues(Rec &record, std::span<const FixedValue<Rec>> values)
{
    for (const FixedValue<Rec> &value : values)
        record.*(value.field) = QString::fromLatin1(value.value);
}

// Whether the form writes the number with amountDecimals decimals, so that a small number other than 0 could be
// written as 0.
bool writesFixedDecimals(const numbers::ClassedNumber &number, const QString &cell, CellForm form);

// A number cell read by its class, in its column's form.
QString cellInForm(const numbers::ClassedNumber &number, const QString &cell, CellForm form);

// The cells of a work grid as a posting run reads them, each once: what a master or voucher decides and what it
// sends come from the same reading. Every fault of a cell goes into the check of its master or voucher, under the
// column's key: a character XML cannot carry, a value its text does not say (cellFault), a number its class
// refuses, a number other than 0 that its form would write as 0, and a unit beside the number that is not the one
// it is sent in, or that the form drops where the sheet has no column naming the unit sent.
class CellReader
{
public:
    explicit CellReader(const WorkGrid &grid) : m_grid(grid) {}

    // The cell's text as the grid shows it to a column of that key, checked.
    QString text(tally::XmlTextCheck &check, int row, QAnyStringView key, int gridColumn, bool numberColumn) const;
    // The cell read by the rule, in its form. unitRow is the row whose unitKey cell names the unit sent.
    QString value(tally::XmlTextCheck &check, int row, QAnyStringView key, int gridColumn, const CellRule &rule,
                  int unitRow) const;

private:
    const WorkGrid &m_grid;
};

} // namespace sources
