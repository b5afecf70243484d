#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <algorithm>
#include <compare>
#include <optional>
#include <string>

namespace numbers {

struct LeadingNumber;
struct NumberReading;
enum class NumberClass : quint8;

// An exact decimal number as a cell gives it. Amounts are kept as decimal digits rather than binary
// floating point, so that what the user typed reaches the server digit for digit and sums of amounts are
// exact whatever their size.
class Decimal
{
public:
    Decimal() = default;

    bool isZero() const { return m_digits.empty(); }
    bool isNegative() const { return m_negative; }
    // How many digits stand before the point, leading zeros not counted: 0 for 0.5, 4 for 1234.5.
    int wholeDigits() const { return std::max(0, int(m_digits.size()) - m_scale); }
    Decimal negated() const;
    // The value rounded to that many decimals, halves away from zero.
    Decimal rounded(int decimals) const;

    friend Decimal operator+(const Decimal &a, const Decimal &b);
    // The digits are kept without leading or trailing zeros, so equal numbers are equal members.
    friend bool operator==(const Decimal &a, const Decimal &b) = default;
    friend std::strong_ordering operator<=>(const Decimal &a, const Decimal &b);

private:
    friend std::optional<Decimal> CellNumber(QStringView text);
    friend std::optional<Decimal> WholeNumber(QStringView text);
    friend LeadingNumber ReadLeadingNumber(QStringView text);
    friend NumberReading ReadNumberCell(QStringView text, NumberClass numberClass);
    friend QString NumberText(const Decimal &value);
    friend QString FixedNumberText(const Decimal &value, int decimals);

    Decimal(bool negative, std::string digits, int scale);
    // The digits with the point before the last `scale` of them, moved by the exponent; none when the exponent
    // makes the number more than 15 whole digits long.
    static std::optional<Decimal> fromDigits(bool negative, std::string digits, int scale, int exponent);
    // The same, whatever its length.
    static Decimal withExponent(bool negative, std::string digits, int scale, int exponent);
    void normalise();

    bool m_negative = false;
    // The magnitude as ASCII digits, no leading zeros; empty for zero. An amount's digits fit in the string
    // itself, so that reading and writing amounts asks nothing of the heap.
    std::string m_digits;
    int m_scale = 0; // how many of the digits stand after the decimal point
};

// The number a cell of a number column holds, read as the sheet shows it. Blanks are Unicode's white space: the
// blank, tabs, line breaks and every space separator, the no-break spaces among them; they are skipped wherever they
// stand. Digits are ASCII digits. One sign may lead: "-", "+", U+2212 MINUS SIGN and the full-width "－" and "＋".
// "." is the decimal point, "," is read between digits before the point, and an exponent ("1.5E+3") is part of the
// number. A unit or word after it is left, so "12.50 kg" is 12.5 and "100/kg" 100. An empty cell, one of blanks
// and a lone minus are 0. Any other cell is no number when it does not begin with one ("NaN", "(100)", "Rs 100",
// "–100", "१००"); when its commas do not group its digits as thousands ("1,234,567") or lakhs ("1,23,456") but
// stand where a decimal comma would ("1,5", "12,34", "1,2345", "0,500"); when what follows the number, blanks
// skipped, is a character Unicode counts as numeric ("4١", "12½"), a dash or mathematical sign ("100-", "100−",
// "12–15 Nos"), an ASCII point or comma ("1.2.3", "12,"), or any character but a letter before a digit ("12 1/2",
// "1’000", "10:30"); when the word "Dr" or "Cr" stands anywhere after it, in any letter case ("5,000.00 Cr",
// "1,000.00/- Dr"); or when its exponent makes it more than 15 whole digits long: a cell taken for some other number
// than the one it shows is refused.
std::optional<Decimal> CellNumber(QStringView text);

// The number of a text as CellNumber reads it, 0 when it is no number: for texts that have been read as numbers
// before, or whose number only decides a sign or a zero test.
Decimal NumericValue(QStringView text);

// What may stand beside the number in a column, by what the column's number means. An amount goes to the server as
// the number alone, so a word after it could only change the value the user meant ("1500 crore", "0x10"); a
// quantity or factor may name its unit; a rate may carry "%"; a count is a whole number and nothing else.
enum class NumberClass : quint8
{
    Amount,   // blanks and "/-" after the number ("1,000.00/-")
    Quantity, // a unit after it: text that begins with a letter or "/" ("12 Nos", "24/Mtr")
    Rate,     // "%" before or after it ("12.5%")
    Count,    // nothing: a whole number ("2", "2.00")
};

// A cell of a number column as its class reads it.
struct ClassedNumber
{
    Decimal value; // 0 for an empty or blank cell
    // The number is written as an ordinary number: blanks around it, one sign as CellNumber reads it, digits with
    // "," grouping them as CellNumber allows, and at most one "."; no blank inside it and no exponent ("1,234.50",
    // "-12", "12."; not "1 000", "5 0" or "1.5E+3"). Such a text can go to the server as it stands; any other is
    // written from its value. A lone minus is not: it is 0 as the accounting format of a spreadsheet shows 0, and
    // the server would take the dash for no number at all.
    bool ordinary = true;
    // A quantity's unit exactly as written after the number, the blanks before it included (" Nos" of "12 Nos",
    // "/Mtr" of "24/Mtr"); empty when nothing follows and in every other class, whose "/-", "%" and blanks are
    // dropped.
    QString beside;
    // A rate's cell of "%" and blanks alone: it shows no number, and goes out as an empty cell does.
    bool percentAlone = false;
};

// A number cell read by its class's rule, or why it is refused, in the words that follow "the column DEBIT holds "
// on its row (`"100 Rs", whose "Rs" may not follow an amount`).
struct NumberReading
{
    std::optional<ClassedNumber> number;
    QString refusal; // empty when number is given
};

// The number a cell of a column of that class holds. The cell's number is read as CellNumber reads it, and every
// cell CellNumber refuses is refused (`"abc", which is not a number`), Dr and Cr after it among them. A rate's "%"
// may stand before and after its number, but not inside it ("5%2" is no number, where dropping it would make 52).
// A number of more than 15 digits before its point, once its exponent
// is applied, is refused in every class. What follows the number must be what its class allows: anything else
// refuses the cell, naming the word at fault. In a quantity, text that makes the number another number is no unit
// but no number: an "x" right after a number written as 0 ("0x10"), an "e" or "E" right after the digits that
// begins no exponent ("1e", "12each"), or a letter right after an exponent ("2E3x"). A count must be whole ("2.5"
// is refused). An empty or blank cell, a lone minus, and a rate's "%" alone are 0.
NumberReading ReadNumberCell(QStringView text, NumberClass numberClass);

// The value of a text that is a number and nothing else: blanks around it, then one sign, digits with ","
// grouping those before the point as CellNumber allows, one "." with digits after it, and an exponent, blanks and
// signs as CellNumber reads them. Anything else, the empty text included, is no number.
std::optional<Decimal> WholeNumber(QStringView text);

// The text of a cell as a column that sends its text as it stands ("12 Nos") gives it to the server: a sign in
// front of its number written as ASCII's "-" or "+", the only signs the server reads, and the rest as it stands.
QString WithAsciiSign(const QString &text);

// The number a text begins with as the voucher builder's tests on a staged amount or rate read it: blanks are
// skipped wherever they stand, then one sign, digits and one "." are read up to the first other character, a ","
// and an "E" among them ("1,234.50" is 1, "1.5E3" is 1.5, "12-15" is 12), blanks and signs as CellNumber reads
// them. Nothing is refused: a text that does not begin with a number is 0, and what follows the number only decides
// whether the number is the whole text.
struct LeadingNumber
{
    Decimal value;
    bool digitSeen = false; // false for a text with no digit before its first other character ("", "-", "abc")
    bool wholeText = false; // nothing but blanks after the number
};
LeadingNumber ReadLeadingNumber(QStringView text);

// The value in the general number form: no leading blank, no grouping, as many decimals as it needs and
// "." as the decimal point whatever the locale, so that the server reads the same number everywhere.
QString NumberText(const Decimal &value);

// The value rounded to exactly that many decimals, all of them written, at least one digit before the point,
// "." as the point and no grouping: 1234.5 with three decimals is "1234.500".
QString FixedNumberText(const Decimal &value, int decimals);

} // namespace numbers
