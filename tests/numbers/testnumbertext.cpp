/*
 * Tests how the numbers module turns spreadsheet cell text into decimals, and checks that its
 * readers agree with each other. Each private slot pairs with a `_data` slot that builds named
 * rows. The test slot fetches a row, calls `CellNumber`, `ReadNumberCell`, `WholeNumber`,
 * `ReadLeadingNumber`, `WithAsciiSign` or `NumericValue`, and compares the `NumberText` of the
 * result with an expected string. The helpers `describe` and `checkAgreesWithCellNumber` turn a
 * class reading into comparable text and tie every class back to `CellNumber`. The Unicode rows
 * are generated by walking every code point, so a change to any reader's character rules shows up
 * across thousands of rows.
 */
#include "numbers/numbertext.h"

#include <QLocale>
#include <QTest>

#include <map>

using namespace numbers;
using namespace Qt::StringLiterals;

namespace {

// The classes that the loops in `checkAgreesWithCellNumber` and `spacesAndMinusSignsReadAsASCII`
// try, in the same order as the columns of `readNumberCell_data`; a class left out of this array
// is never checked by those loops.
constexpr NumberClass everyClass[]{NumberClass::Amount, NumberClass::Quantity, NumberClass::Rate, NumberClass::Count};

// A reading in a few words, so that a table row can state it: the number, "written otherwise" when it is not written
// as an ordinary number, "as an empty cell" for a rate's "%" alone, and what stood beside it in brackets; or the
// refusal, the quoted cell written "@".
QString describe(const NumberReading &reading, const QString &cell)
{
    // With no number, the reading must carry a refusal; with a number, it must carry none. A
    // reading with both, or with neither, fails here.
    if (!reading.number) {
        // On failure `QVERIFY` records it and returns from the function it stands in. The lambda,
        // called at once, gives it a void function to return from, since `describe` itself must
        // return a `QString`.
        [&] { QVERIFY(!reading.refusal.isEmpty()); }();
        // The refusal names the cell in double quotes, so rows can expect text without repeating
        // the cell. For row "word", the refusal quoting "abc" becomes "@, which is not a number".
        return QString(reading.refusal).replace(u'"' + cell + u'"', u"@"_s);
    }
    // A reading that holds a number must hold no refusal text beside it.
    [&] { QVERIFY(reading.refusal.isEmpty()); }();
    // The description is built in a fixed order: number, then "written otherwise", then "as an
    // empty cell", then the bracketed beside text. For example, quantity "1.5E+3 Nos" reads as
    // "1500 written otherwise [ Nos]".
    QString text = NumberText(reading.number->value);
    // `ordinary` is false for a number written with blanks inside, a blank after its sign, an
    // exponent, or a lone dash; rows such as "tab inside" and "exponent" show it.
    if (!reading.number->ordinary)
        text += u" written otherwise"_s;
    // Set only for a rate cell holding "%" and blanks alone, which reads as 0 (row "percent
    // alone").
    if (reading.number->percentAlone)
        text += u" as an empty cell"_s;
    // The beside text keeps its leading blanks as written, so "12 Nos" shows as "12 [ Nos]" with
    // the blank inside the brackets.
    if (!reading.number->beside.isEmpty())
        text += u" ["_s + reading.number->beside + u']';
    return text;
}

// Every class refuses what CellNumber refuses, and reads the number it reads where it takes the cell; a rate as
// CellNumber reads the cell without its "%".
void checkAgreesWithCellNumber(const QString &cell)
{
    // The check runs one way only: a class may refuse what `CellNumber` takes (amount refuses "12
    // Nos"), but it may not take what `CellNumber` refuses, nor read a different number.
    for (const NumberClass numberClass : everyClass) {
        // `remove` changes its string in place, so the rate case works on a copy. Every "%" goes,
        // not only a trailing one: "% 12.5 %" becomes " 12.5 ", which `CellNumber` reads as 12.5,
        // matching the rate column.
        const std::optional<Decimal> plain =
            CellNumber(numberClass == NumberClass::Rate ? QString(cell).remove(u'%') : cell);
        const NumberReading reading = ReadNumberCell(cell, numberClass);
        // When both read a number, the two are compared as `NumberText`, so 1.50 and 1.5 count as
        // the same reading.
        if (!plain)
            QVERIFY2(!reading.number, qPrintable(describe(reading, cell)));
        else if (reading.number)
            QCOMPARE(NumberText(reading.number->value), NumberText(*plain));
    }
}

// CellNumber reads the cell as the number given, or as no number when it is empty, and every class agrees.
void checkCellNumber(const QString &cell, const QString &number)
{
    // An empty expected text means "no number". An empty cell still reads as 0, so its row expects
    // "0", not the empty text.
    const std::optional<Decimal> value = CellNumber(cell);
    // If presence differs, `QCOMPARE` fails and returns here, so the dereference below runs only
    // when a value exists and one was expected.
    QCOMPARE(value.has_value(), !number.isEmpty());
    if (value)
        QCOMPARE(NumberText(*value), number);
    // Every `CellNumber` row also checks all classes, so a row added to `cellNumber_data` or
    // generated in `unicodeAroundNumber_data` tests `ReadNumberCell` too.
    checkAgreesWithCellNumber(cell);
}

} // namespace

// Qt Test runs each private slot as a test; a slot named X takes its rows from X_data, and
// `QFETCH` reads each row's values by the column names given there.
class TestNumberText final : public QObject
{
    Q_OBJECT

private slots:
    // The number a cell of a number column holds, and that number negated; a cell that is no number reads as 0
    // where its number only decides a sign or a zero test.
    void numberTextOfCell_data()
    {
        // The columns give the cell, the `NumberText` of its `NumericValue`, and that of the
        // negated value.
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("negated");

        // Empty text reads as 0, like every other cell without a number in this table.
        QTest::newRow("empty") << ""
                               << "0"
                               << "0";
        QTest::newRow("whole") << "1200"
                               << "1200"
                               << "-1200";
        QTest::newRow("trailing zero dropped") << "1500.50"
                                               << "1500.5"
                                               << "-1500.5";
        QTest::newRow("unit after number") << "12.50 kg"
                                           << "12.5"
                                           << "-12.5";
        QTest::newRow("thousands separators") << "1,500.00"
                                              << "1500"
                                              << "-1500";
        QTest::newRow("lakh grouping") << "1,23,456.78"
                                       << "123456.78"
                                       << "-123456.78";
        // `CellNumber` refuses this cell (row "comma after the point" below), and `NumericValue`
        // turns that refusal into 0 rather than reading the "1.5" it begins with.
        QTest::newRow("comma after the point is no number") << "1.5,5"
                                                            << "0"
                                                            << "0";
        QTest::newRow("leading blanks and sign") << "  -12.5"
                                                 << "-12.5"
                                                 << "12.5";
        QTest::newRow("plus sign") << "+7"
                                   << "7"
                                   << "-7";
        QTest::newRow("blank after sign") << "- 5"
                                          << "-5"
                                          << "5";
        // Tabs are skipped inside the number as blanks are: "1 2\t3" reads as 123.
        QTest::newRow("blanks and tabs inside") << "1 2\t3"
                                                << "123"
                                                << "-123";
        QTest::newRow("point first") << ".5"
                                     << "0.5"
                                     << "-0.5";
        QTest::newRow("sign and point") << "-.25"
                                        << "-0.25"
                                        << "0.25";
        QTest::newRow("point last") << "5."
                                    << "5"
                                    << "-5";
        QTest::newRow("leading and trailing zeros") << "007.0100"
                                                    << "7.01"
                                                    << "-7.01";
        QTest::newRow("second point is no number") << "1.2.3"
                                                   << "0"
                                                   << "0";
        // An exponent is applied to the value, so "1e3" prints as "1000", not as written.
        QTest::newRow("exponent") << "1e3"
                                  << "1000"
                                  << "-1000";
        QTest::newRow("word") << "abc"
                              << "0"
                              << "0";
        QTest::newRow("sign alone") << "-"
                                    << "0"
                                    << "0";
        // Zero prints without a sign whether read as "-0.00" or negated, so `NumberText` never
        // gives "-0".
        QTest::newRow("negative zero") << "-0.00"
                                       << "0"
                                       << "0";
        // Every digit of both parts survives reading, printing and negation, so the value is not
        // held in a double.
        QTest::newRow("more digits than a double holds") << "12345678901234567890.123456789"
                                                         << "12345678901234567890.123456789"
                                                         << "-12345678901234567890.123456789";
        // A digit outside ASCII right after the number makes the whole cell no number, and so 0,
        // rather than ending the number at 4.
        QTest::newRow("non-ASCII digit after the number is no number") << QString::fromUtf8("4\u0661") << "0"
                                                                       << "0";
    }
    void numberTextOfCell()
    {
        QFETCH(QString, cell);
        QFETCH(QString, number);
        QFETCH(QString, negated);
        // `NumericValue` is called once per comparison. Its result feeds `NumberText` directly,
        // and negation goes through `negated()` on that same result.
        QCOMPARE(NumberText(NumericValue(cell)), number);
        QCOMPARE(NumberText(NumericValue(cell).negated()), negated);
    }

    // Which cells are numbers, and which: blanks anywhere are skipped, the number the cell begins with is taken,
    // commas group digits only as thousands or lakhs, and an exponent is part of the number. A cell that does not
    // begin with a number, or whose commas, exponent or what follows its number would make it some other number
    // than it shows, is none.
    void cellNumber_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("number"); // empty: no number

        // An empty `QString`, which `checkCellNumber` takes as "no number".
        const QString none;
        // Empty and all-blank cells are numbers here (0); they are never refused.
        QTest::newRow("empty") << u""_s << u"0"_s;
        QTest::newRow("blanks only") << u" \t "_s << u"0"_s;
        // A sign with nothing after it reads as 0, not as no number.
        QTest::newRow("lone minus") << u" - "_s << u"0"_s;
        QTest::newRow("blank between thousands") << u"1 000"_s << u"1000"_s;
        QTest::newRow("unit after number") << u"12.50 kg"_s << u"12.5"_s;
        QTest::newRow("point first") << u".5"_s << u"0.5"_s;
        QTest::newRow("sign and point") << u"-.25"_s << u"-0.25"_s;
        // Digits on both sides of the point are kept in full, beyond what a double would keep
        // exactly.
        QTest::newRow("every digit kept") << u"100000000000000000000.0001"_s << u"100000000000000000000.0001"_s;
        QTest::newRow("Western grouping") << u"1,234,567.25"_s << u"1234567.25"_s;
        // Commas may group the whole part in lakhs, two digits per group before the last group of
        // three, as well as in thousands.
        QTest::newRow("Indian grouping") << u"1,23,456.50"_s << u"123456.5"_s;
        QTest::newRow("grouped, unit after") << u"1,234kg"_s << u"1234"_s;
        QTest::newRow("blank after a grouping comma") << u"1, 234"_s << u"1234"_s;
        QTest::newRow("word after the number") << u"12 Nos"_s << u"12"_s;
        QTest::newRow("unit after a slash") << u"100/kg"_s << u"100"_s;
        // "/-" after the number counts as text after it and does not read as a sign.
        QTest::newRow("grouped, slash and dash after") << u"1,000/-"_s << u"1000"_s;
        QTest::newRow("percent after") << u"12.5%"_s << u"12.5"_s;
        // "Cr" or "Dr" refuses a cell only as a word of its own (rows "Cr after a balance", "CR
        // against the number"); the start of a longer word such as "Crates" or "Drums" is only
        // text after the number.
        QTest::newRow("word beginning with Cr") << u"5 Crates"_s << u"5"_s;
        QTest::newRow("word beginning with Dr") << u"2Drums"_s << u"2"_s;
        QTest::newRow("later words hold signs and digits") << u"12 Nos - 2 boxes"_s << u"12"_s;
        QTest::newRow("first group ends in zeros") << u"100,000"_s << u"100000"_s;
        // Exponents take an upper or lower E and an optional sign; the value is scaled, 1.5E+3
        // giving 1500.
        QTest::newRow("exponent") << u"1.5E+3"_s << u"1500"_s;
        QTest::newRow("small exponent") << u"1.5e3"_s << u"1500"_s;
        QTest::newRow("negative exponent") << u"2.5E-2"_s << u"0.025"_s;
        // Fifteen digits before the point are the most a number may have once its exponent is
        // applied: 1E14 has 15 and is read, 1E15 has 16 and is refused (row "beyond fifteen whole
        // digits").
        QTest::newRow("fifteen whole digits") << u"1E14"_s << u"100000000000000"_s;
        // An "E" starts an exponent only with digits after it; "Each" and a final "E" are text
        // after the number.
        QTest::newRow("E without digits is text") << u"12 Each"_s << u"12"_s;
        QTest::newRow("E at the end") << u"5E"_s << u"5"_s;
        QTest::newRow("exponent, unit after") << u"1.5E+3 kg"_s << u"1500"_s;
        // A comma read as a decimal comma would make another number, so any comma that is not a
        // valid grouping comma makes the cell no number rather than ending the number there.
        QTest::newRow("decimal comma") << u"1,5"_s << none;
        QTest::newRow("decimal comma after zero") << u"0,5"_s << none;
        QTest::newRow("two digits after the comma") << u"12,34"_s << none;
        QTest::newRow("four digits after the comma") << u"1,2345"_s << none;
        QTest::newRow("four digits before the comma") << u"1234,567"_s << none;
        QTest::newRow("one digit between commas") << u"1,2,345"_s << none;
        QTest::newRow("decimal comma before a unit") << u"1,5 kg"_s << none;
        // A grouped number may not begin with a group of zeros, so "0,500" is refused instead of
        // read as 500 or as 0.5.
        QTest::newRow("first group 0") << u"0,500"_s << none;
        QTest::newRow("first group 0, signed") << u"-0,500"_s << none;
        QTest::newRow("first group of zeros") << u"00,500"_s << none;
        QTest::newRow("beyond fifteen whole digits") << u"1E15"_s << none;
        // An exponent that takes the value out of range refuses the cell rather than reading it as
        // 0.
        QTest::newRow("exponent no number has") << u"1E-400"_s << none;
        QTest::newRow("NaN") << u"NaN"_s << none;
        QTest::newRow("Infinity") << u"Infinity"_s << none;
        QTest::newRow("minus Infinity") << u"-Infinity"_s << none;
        // Brackets as an accounting negative are refused rather than read as -100.
        QTest::newRow("brackets") << u"(100)"_s << none;
        // The number must start the cell; anything before it other than blanks and a sign refuses
        // it.
        QTest::newRow("currency first") << u"Rs 100"_s << none;
        QTest::newRow("word") << u"abc"_s << none;
        QTest::newRow("point only") << u"."_s << none;
        QTest::newRow("leading comma") << u",5"_s << none;
        QTest::newRow("two signs") << u"--5"_s << none;
        // What follows the number would go on with it or change it: the cell means some other number.
        QTest::newRow("trailing minus") << u"100-"_s << none;
        QTest::newRow("trailing minus after a blank") << u"100 -"_s << none;
        // A sign after the number, with or without a blank before it, refuses the cell, since it
        // could mean a negative or a range.
        QTest::newRow("trailing plus") << u"100+"_s << none;
        QTest::newRow("range") << u"12-15 Nos"_s << none;
        QTest::newRow("sign after an exponent") << u"1E3-"_s << none;
        QTest::newRow("Cr after a balance") << u"5,000.00 Cr"_s << none;
        QTest::newRow("Dr at the end") << u"5,000.00 Dr"_s << none;
        // Cr and Dr are matched in any letter case, with or without a point after them.
        QTest::newRow("dr with a point") << u"100 dr."_s << none;
        QTest::newRow("CR against the number") << u"100CR"_s << none;
        QTest::newRow("cR before a word") << u"100 cR balance"_s << none;
        QTest::newRow("two commas") << u"1,,500"_s << none;
        QTest::newRow("comma after the number") << u"12,"_s << none;
        QTest::newRow("comma before a word") << u"12,abc"_s << none;
        QTest::newRow("comma after the point") << u"1.5,5"_s << none;
        QTest::newRow("second point") << u"1.2.3"_s << none;
        // Blanks are skipped before the number's end is found, so a second point after a blank
        // still counts as a second point.
        QTest::newRow("second point after a blank") << u"1.2 .3"_s << none;
        // A slash followed by a digit refuses the cell (date, fraction); a slash followed by a
        // unit does not (row "unit after a slash").
        QTest::newRow("date") << u"13/04/2024"_s << none;
        QTest::newRow("fraction after a blank") << u"12 1/2"_s << none;
        QTest::newRow("blank after the slash") << u"3/ 4"_s << none;
        // Only ASCII digits make up a number; any other digit, against the number or after a
        // blank, refuses the cell.
        QTest::newRow("Arabic-Indic digit") << u"4\u0661"_s << none;
        QTest::newRow("Devanagari digit after a blank") << u"12 \u0967"_s << none;
        QTest::newRow("fullwidth digit") << u"12\uFF13"_s << none;
        // The character lies beyond 16 bits, so it takes a surrogate pair in the `QString`; it is
        // refused like the other digits.
        QTest::newRow("digit beyond 16 bits") << u"5\U0001D7CE"_s << none;
        QTest::newRow("plus alone") << u"+"_s << none;
        // Beyond ASCII: blanks, signs and what follows the number.
        QTest::newRow("no-break space between thousands") << u"1\u00A0000"_s << u"1000"_s;
        QTest::newRow("narrow no-break spaces, SI style") << u"1\u202F234\u202F567.5"_s << u"1234567.5"_s;
        QTest::newRow("ideographic space around") << u"\u3000100\u3000"_s << u"100"_s;
        QTest::newRow("French decimal comma after no-break spaces") << u"1\u00A0234,50"_s << none;
        // U+2212 and the full-width minus and plus read as signs, including inside an exponent;
        // other dashes and the plus-minus sign do not.
        QTest::newRow("minus sign") << u"\u2212100"_s << u"-100"_s;
        QTest::newRow("minus sign, blank after it") << u"\u2212 12.5"_s << u"-12.5"_s;
        QTest::newRow("full-width minus") << u"\uFF0D7"_s << u"-7"_s;
        QTest::newRow("full-width plus") << u"\uFF0B7"_s << u"7"_s;
        QTest::newRow("minus sign alone") << u"\u2212"_s << u"0"_s;
        QTest::newRow("minus sign in the exponent") << u"2.5E\u22122"_s << u"0.025"_s;
        QTest::newRow("en dash in front") << u"\u2013100"_s << none;
        QTest::newRow("plus-minus in front") << u"\u00B1100"_s << none;
        QTest::newRow("trailing minus sign") << u"100\u2212"_s << none;
        QTest::newRow("trailing en dash") << u"100\u2013"_s << none;
        QTest::newRow("range with an en dash") << u"12\u201315 Nos"_s << none;
        QTest::newRow("en dash in the exponent") << u"1E\u20133"_s << none;
        QTest::newRow("exponent sign without digits") << u"5E-"_s << none;
        QTest::newRow("second exponent") << u"1E3E5"_s << none;
        QTest::newRow("fraction after") << u"12\u00BD"_s << none;
        QTest::newRow("superscript after") << u"10\u00B2"_s << none;
        // Apostrophes between digits would group thousands in some locales, so they refuse the
        // cell rather than end the number.
        QTest::newRow("apostrophe grouping") << u"1'000"_s << none;
        QTest::newRow("typographic apostrophe grouping") << u"1\u2019000"_s << none;
        QTest::newRow("modifier-letter apostrophe grouping") << u"1\u02BC000"_s << none;
        QTest::newRow("Arabic decimal separator") << u"1\u066B5"_s << none;
        QTest::newRow("full-width point, blank before the digit") << u"1\uFF0E 5"_s << none;
        QTest::newRow("time") << u"10:30"_s << none;
        QTest::newRow("currency between whole and cents") << u"12\u20AC50"_s << none;
        // A zero-width space is an invisible format character, not a blank, so between digits it
        // refuses the cell.
        QTest::newRow("invisible space between thousands") << u"1\u200B000"_s << none;
        // The same apostrophe with no digit after it is only text after the number.
        QTest::newRow("apostrophe for feet") << u"12' long"_s << u"12"_s;
        QTest::newRow("typographic comma at the end") << u"12\uFF0C"_s << u"12"_s;
        QTest::newRow("Dr after slash and dash") << u"1,000.00/- Dr"_s << none;
        QTest::newRow("Cr after a unit") << u"100 kg cr."_s << none;
        QTest::newRow("Dr in brackets at the end") << u"100 Nos (Dr)"_s << none;
        // Here both "Dr" and "Cr" sit inside longer words, so neither refuses the cell.
        QTest::newRow("words holding Dr and Cr") << u"100 Drums Across"_s << u"100"_s;
    }
    void cellNumber()
    {
        QFETCH(QString, cell);
        QFETCH(QString, number);
        checkCellNumber(cell, number);
    }

    // A number cell read by its column's class: the number as CellNumber reads it, whether it is written as an
    // ordinary number, what stands beside it, and what each class refuses. Each row gives the reading in every
    // class: amount, quantity, rate, count.
    void readNumberCell_data()
    {
        // One expected reading per class, in the order of `everyClass`. Each is the `describe`
        // text, with "@" standing for the quoted cell in a refusal.
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("count");

        // These texts are the refusals as `describe` gives them, with the quoted cell already
        // replaced by "@".
        const QString no = u"@, which is not a number"_s;
        const QString tooLong = u"@, a number of more than 15 digits before its point"_s;
        const QString notWhole = u"@, which is not a whole number"_s;
        // Each lambda quotes the word of the cell that the class refuses, so a row names that word
        // once per class.
        const auto afterAmount = [](const QString &word) -> QString {
            return u"@, whose \""_s + word + u"\" may not follow an amount"_s;
        };
        const auto noUnit = [](const QString &word) -> QString {
            return u"@, whose \""_s + word + u"\" is not a unit"_s;
        };
        const auto afterRate = [](const QString &word) -> QString {
            return u"@, whose \""_s + word + u"\" may not follow a rate"_s;
        };
        const auto afterCount = [](const QString &word) -> QString {
            return u"@, whose \""_s + word + u"\" may not follow a count"_s;
        };
        // Adds a row whose reading is the same in all four classes.
        const auto same = [](const char *name, const QString &cell, const QString &reading) {
            QTest::newRow(name) << cell << reading << reading << reading << reading;
        };

        // Empty and blank cells, and ordinary numbers with blanks around them.
        same("empty", u""_s, u"0"_s);
        // U+00A0 counts as a blank here, so the cell reads as empty.
        same("blanks, tab and no-break space", u" \t\u00A0 "_s, u"0"_s);
        // A spreadsheet's accounting format shows 0 as a dash: it is sent as the server reads 0.
        same("lone minus", u" - "_s, u"0 written otherwise"_s);
        same("whole", u"-12"_s, u"-12"_s);
        same("plus sign", u"+5"_s, u"5"_s);
        same("minus sign", u"\u22125"_s, u"-5"_s);
        same("point last", u"12."_s, u"12"_s);
        same("whole with decimals of zero", u"2.00"_s, u"2"_s);
        same("lakhs", u"1,23,456"_s, u"123456"_s);
        same("blanks around", u"\t\u00A012\u202F "_s, u"12"_s);
        // A count must be whole, so a cell with a fraction is refused only in the count column.
        QTest::newRow("thousands") << u"1,234.50"_s << u"1234.5"_s << u"1234.5"_s << u"1234.5"_s << notWhole;
        QTest::newRow("decimal") << u"0.5"_s << u"0.5"_s << u"0.5"_s << u"0.5"_s << notWhole;

        // Read as numbers, but not written as ordinary ones.
        const QString fromBlanks = u"1000.5 written otherwise"_s;
        QTest::newRow("narrow no-break space inside")
            << u"1\u202F000.50"_s << fromBlanks << fromBlanks << fromBlanks << notWhole;
        same("tab inside", u"1\t000"_s, u"1000 written otherwise"_s);
        same("blank inside", u"5 0"_s, u"50 written otherwise"_s);
        same("blank after a grouping comma", u"1, 234"_s, u"1234 written otherwise"_s);
        same("blank after the sign", u"- 5"_s, u"-5 written otherwise"_s);
        same("exponent", u"1.5E+3"_s, u"1500 written otherwise"_s);
        // A blank between the E and its digits still forms an exponent, and still marks the
        // reading as not ordinary.
        same("exponent with a blank inside", u"1.5E 3"_s, u"1500 written otherwise"_s);

        // What may follow an amount, and what follows the others.
        QTest::newRow("slash and dash") << u"1,000.00/-"_s << u"1000"_s << u"1000 [/-]"_s << afterRate(u"/-"_s)
                                        << afterCount(u"/-"_s);
        QTest::newRow("blanks, slash and dash")
            << u"1,000 /- "_s << u"1000"_s << u"1000 [ /-]"_s << afterRate(u"/-"_s) << afterCount(u"/-"_s);
        // After "/-", an amount takes nothing more, so "only" is refused; a quantity keeps all of
        // "/- only".
        QTest::newRow("word after slash and dash") << u"100/- only"_s << afterAmount(u"only"_s) << u"100 [/- only]"_s
                                                   << afterRate(u"/-"_s) << afterCount(u"/-"_s);
        QTest::newRow("currency after") << u"100 Rs"_s << afterAmount(u"Rs"_s) << u"100 [ Rs]"_s << afterRate(u"Rs"_s)
                                        << afterCount(u"Rs"_s);
        QTest::newRow("two words after") << u"100 Rs only"_s << afterAmount(u"Rs"_s) << u"100 [ Rs only]"_s
                                         << afterRate(u"Rs"_s) << afterCount(u"Rs"_s);
        QTest::newRow("crore") << u"1500 crore"_s << afterAmount(u"crore"_s) << u"1500 [ crore]"_s
                               << afterRate(u"crore"_s) << afterCount(u"crore"_s);
        // `CellNumber` reads 0 from "0x10", and the other classes refuse because of "x10". A
        // quantity gives the plain "not a number" refusal rather than taking "x10" as a unit.
        QTest::newRow("hexadecimal") << u"0x10"_s << afterAmount(u"x10"_s) << no << afterRate(u"x10"_s)
                                     << afterCount(u"x10"_s);
        QTest::newRow("signed hexadecimal")
            << u"-00X1F"_s << afterAmount(u"X1F"_s) << no << afterRate(u"X1F"_s) << afterCount(u"X1F"_s);
        QTest::newRow("times after a number")
            << u"10x"_s << afterAmount(u"x"_s) << u"10 [x]"_s << afterRate(u"x"_s) << afterCount(u"x"_s);
        // After a zero, an "x" separated by a blank is a quantity's unit; only an "x" right
        // against a zero (row "hexadecimal") is refused.
        QTest::newRow("x after zero and a blank")
            << u"0 x 4"_s << afterAmount(u"x"_s) << u"0 [ x 4]"_s << afterRate(u"x"_s) << afterCount(u"x"_s);
        QTest::newRow("x after a zero with decimals")
            << u"0.0x"_s << afterAmount(u"x"_s) << u"0 [x]"_s << afterRate(u"x"_s) << afterCount(u"x"_s);

        // A quantity's unit.
        QTest::newRow("unit after a blank")
            << u"12 Nos"_s << afterAmount(u"Nos"_s) << u"12 [ Nos]"_s << afterRate(u"Nos"_s) << afterCount(u"Nos"_s);
        // The beside text keeps the no-break spaces before the unit but loses the trailing tab.
        QTest::newRow("unit after no-break spaces")
            << u"12\u00A0\u00A0Kg\t"_s << afterAmount(u"Kg"_s) << u"12 [\u00A0\u00A0Kg]"_s << afterRate(u"Kg"_s)
            << afterCount(u"Kg"_s);
        QTest::newRow("unit after a slash")
            << u"24/Mtr"_s << afterAmount(u"/Mtr"_s) << u"24 [/Mtr]"_s << afterRate(u"/Mtr"_s) << afterCount(u"/Mtr"_s);
        QTest::newRow("unit against the number")
            << u"5Box"_s << afterAmount(u"Box"_s) << u"5 [Box]"_s << afterRate(u"Box"_s) << afterCount(u"Box"_s);
        QTest::newRow("unit in another script")
            << u"12 \u0915\u093F\u0932\u094B"_s << afterAmount(u"\u0915\u093F\u0932\u094B"_s)
            << u"12 [ \u0915\u093F\u0932\u094B]"_s << afterRate(u"\u0915\u093F\u0932\u094B"_s)
            << afterCount(u"\u0915\u093F\u0932\u094B"_s);
        // A quantity's unit may not be bracketed or be a sign such as "#"; those get the "not a
        // unit" refusal.
        QTest::newRow("unit in brackets") << u"12 (Nos)"_s << afterAmount(u"(Nos)"_s) << noUnit(u"(Nos)"_s)
                                          << afterRate(u"(Nos)"_s) << afterCount(u"(Nos)"_s);
        QTest::newRow("hash after") << u"12#"_s << afterAmount(u"#"_s) << noUnit(u"#"_s) << afterRate(u"#"_s)
                                    << afterCount(u"#"_s);
        // An "e" right against the number that starts no exponent makes a quantity refuse the
        // cell; after a blank, as in "12 Each", it is a unit.
        QTest::newRow("e that begins no exponent")
            << u"1e"_s << afterAmount(u"e"_s) << no << afterRate(u"e"_s) << afterCount(u"e"_s);
        QTest::newRow("word beginning with e against the number")
            << u"12each"_s << afterAmount(u"each"_s) << no << afterRate(u"each"_s) << afterCount(u"each"_s);
        QTest::newRow("word beginning with E after a blank")
            << u"12 Each"_s << afterAmount(u"Each"_s) << u"12 [ Each]"_s << afterRate(u"Each"_s)
            << afterCount(u"Each"_s);
        QTest::newRow("letter against an exponent")
            << u"2E3x"_s << afterAmount(u"x"_s) << no << afterRate(u"x"_s) << afterCount(u"x"_s);
        // The reading keeps both marks: not ordinary because of the exponent, with the unit beside
        // it.
        QTest::newRow("exponent, unit after a blank")
            << u"1.5E+3 Nos"_s << afterAmount(u"Nos"_s) << u"1500 written otherwise [ Nos]"_s << afterRate(u"Nos"_s)
            << afterCount(u"Nos"_s);
        QTest::newRow("exponent, unit after a slash")
            << u"2E3/Box"_s << afterAmount(u"/Box"_s) << u"2000 written otherwise [/Box]"_s << afterRate(u"/Box"_s)
            << afterCount(u"/Box"_s);
        QTest::newRow("blank inside, unit after")
            << u"5 0/Nos"_s << afterAmount(u"/Nos"_s) << u"50 written otherwise [/Nos]"_s << afterRate(u"/Nos"_s)
            << afterCount(u"/Nos"_s);

        // A rate's percent sign.
        QTest::newRow("percent after") << u"12.5%"_s << afterAmount(u"%"_s) << noUnit(u"%"_s) << u"12.5"_s
                                       << afterCount(u"%"_s);
        // A rate takes "%" before, after or on both sides of the number. The other classes refuse
        // such a cell outright, as `CellNumber` gives no number when "%" comes first.
        QTest::newRow("percent before and after, blanks between") << u"% 12.5 %"_s << no << no << u"12.5"_s << no;
        QTest::newRow("percent before a negative") << u"%-4"_s << no << no << u"-4"_s << no;
        // Only a rate reads "%" alone, as 0 with `percentAlone` set.
        QTest::newRow("percent alone") << u" % "_s << no << no << u"0 as an empty cell"_s << no;
        // A rate takes nothing after its "%", so "pa" refuses the cell.
        QTest::newRow("word after the percent")
            << u"12 % pa"_s << afterAmount(u"%"_s) << noUnit(u"%"_s) << afterRate(u"pa"_s) << afterCount(u"%"_s);
        // A "%" between digits refuses the cell in every class, rate included.
        same("percent between digits", u"5%2"_s, no);
        same("percent between thousands", u"1 % 000"_s, no);

        // Texts that are no number, or would be taken for another, in every class.
        same("word", u"abc"_s, no);
        same("NaN", u"NaN"_s, no);
        same("brackets", u"(100)"_s, no);
        same("decimal comma", u"1,5"_s, no);
        same("trailing minus", u"100-"_s, no);
        same("Cr after a balance", u"5,000.00 Cr"_s, no);
        same("Dr after slash and dash", u"1,000.00/- Dr"_s, no);
        same("exponent no number has", u"1E-400"_s, no);

        // At most 15 digits before the point, once the exponent is applied; leading zeros and decimals not counted.
        same("fifteen digits", u"999999999999999"_s, u"999999999999999"_s);
        same("sixteen digits", u"1000000000000000"_s, tooLong);
        same("sixteen digits and decimals", u"1000000000000000.25"_s, tooLong);
        // A run of 300 nines is refused with the same message, not read with lost digits.
        same("three hundred digits", QString(300, u'9'), tooLong);
        same("sixteen digits by the exponent", u"1E15"_s, tooLong);
        same("fifteen digits by the exponent", u"1E14"_s, u"100000000000000 written otherwise"_s);
        same("sixteen digits, unit after", u"1000000000000000 Nos"_s, tooLong);
        same("leading zeros", u"0000000000000000012"_s, u"12"_s);
        // Twenty decimals are kept in full, and only the trailing zero is dropped.
        QTest::newRow("many decimals") << u"0.12345678901234567890"_s << u"0.1234567890123456789"_s
                                       << u"0.1234567890123456789"_s << u"0.1234567890123456789"_s << notWhole;

        // A count is whole and nothing else.
        QTest::newRow("count with decimals") << u"2.5"_s << u"2.5"_s << u"2.5"_s << u"2.5"_s << notWhole;
        // A count takes 2.5E1 because the exponent makes it whole (25).
        QTest::newRow("count by the exponent") << u"2.5E1"_s << u"25 written otherwise"_s << u"25 written otherwise"_s
                                               << u"25 written otherwise"_s << u"25 written otherwise"_s;
    }
    void readNumberCell()
    {
        QFETCH(QString, cell);
        QFETCH(QString, amount);
        QFETCH(QString, quantity);
        QFETCH(QString, rate);
        QFETCH(QString, count);
        // Each class is read and described on its own, so a failure names the class column that
        // differs.
        QCOMPARE(describe(ReadNumberCell(cell, NumberClass::Amount), cell), amount);
        QCOMPARE(describe(ReadNumberCell(cell, NumberClass::Quantity), cell), quantity);
        QCOMPARE(describe(ReadNumberCell(cell, NumberClass::Rate), cell), rate);
        QCOMPARE(describe(ReadNumberCell(cell, NumberClass::Count), cell), count);
        // The same cell is also checked against `CellNumber` in every class.
        checkAgreesWithCellNumber(cell);
    }

    // Decimals compare as the numbers they are, whatever digits and scale hold them.
    void decimalOrder_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        // The expected sign of comparing a with b.
        QTest::addColumn<int>("order");       // of a against b: -1, 0 or 1
        // Digits before the point of a, with no sign or leading zeros counted, as the rows show:
        // "-200" has 3, "007" has 1, "0.05" has 0.
        QTest::addColumn<int>("wholeDigits"); // of a

        QTest::newRow("equal, trailing zeros") << u"1.50"_s << u"1.5"_s << 0 << 1;
        QTest::newRow("zeros") << u"0"_s << u"-0.00"_s << 0 << 0;
        QTest::newRow("first digit further right") << u"0.05"_s << u"0.5"_s << -1 << 0;
        QTest::newRow("more whole digits") << u"10"_s << u"9.999"_s << 1 << 2;
        QTest::newRow("longer with the same digits") << u"123.45"_s << u"123.4"_s << 1 << 3;
        QTest::newRow("negatives") << u"-0.5"_s << u"-0.05"_s << -1 << 0;
        QTest::newRow("negative against zero") << u"-0.001"_s << u"0"_s << -1 << 0;
        QTest::newRow("zero against positive") << u"0"_s << u"0.001"_s << -1 << 0;
        QTest::newRow("sign decides") << u"-200"_s << u"1"_s << -1 << 3;
        QTest::newRow("leading zeros") << u"007"_s << u"7"_s << 0 << 1;
        QTest::newRow("fifteen digits") << u"999999999999999.9"_s << u"1000000000000000"_s << -1 << 15;
    }
    void decimalOrder()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        QFETCH(int, wholeDigits);
        // Every row's texts must be numbers `CellNumber` reads, since the optional is dereferenced
        // without a check.
        const Decimal left = *CellNumber(a);
        const Decimal right = *CellNumber(b);
        // Turns the three-way result into -1, 0 or 1 to compare with the row.
        QCOMPARE((left <=> right) < 0 ? -1 : (left <=> right) > 0 ? 1 : 0, order);
        // Comparing the other way round must give the opposite order, so ordering stays consistent
        // both ways.
        QCOMPARE((right <=> left) < 0 ? 1 : (right <=> left) > 0 ? -1 : 0, order);
        // Equality must match the ordering, so "1.50" equals "1.5" and "0" equals "-0.00".
        QCOMPARE(left == right, order == 0);
        // The last row sits just under the 15-digit limit: 999999999999999.9 has 15 whole digits
        // and orders below 1000000000000000.
        QCOMPARE(left.wholeDigits(), wholeDigits);
    }

    // A text that is a number and nothing else, as CellNumber reads its number, but without blanks inside.
    void wholeNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("number"); // empty: not a number and nothing else

        // An empty `QString`, meaning `WholeNumber` must return no value.
        const QString none;
        QTest::newRow("blanks around") << u" 12.5 "_s << u"12.5"_s;
        QTest::newRow("Indian grouping") << u"1,23,456.50"_s << u"123456.5"_s;
        QTest::newRow("exponent") << u"1.5E+3"_s << u"1500"_s;
        // Unlike `CellNumber`, blanks inside the number are refused, though blanks around it are
        // skipped.
        QTest::newRow("blank inside") << u"1 2"_s << none;
        QTest::newRow("unit after") << u"12 Nos"_s << none;
        QTest::newRow("decimal comma") << u"1,5"_s << none;
        QTest::newRow("trailing comma") << u"12,"_s << none;
        QTest::newRow("first group 0") << u"0,500"_s << none;
        // The 15-digit limit applies here after the exponent too.
        QTest::newRow("beyond fifteen whole digits") << u"2E20"_s << none;
        // Empty text is no number here, where `CellNumber` would read it as 0.
        QTest::newRow("empty") << u""_s << none;
        QTest::newRow("minus sign") << u"\u22125"_s << u"-5"_s;
        QTest::newRow("no-break spaces around") << u"\u00A012\u202F"_s << u"12"_s;
        // A no-break space counts as a blank, so inside the number it is refused as a blank would
        // be.
        QTest::newRow("no-break space inside") << u"1\u00A0000"_s << none;
        QTest::newRow("trailing minus sign") << u"5\u2212"_s << none;
    }
    void wholeNumber()
    {
        QFETCH(QString, text);
        QFETCH(QString, number);
        const std::optional<Decimal> value = WholeNumber(text);
        QCOMPARE(value.has_value(), !number.isEmpty());
        if (value)
            QCOMPARE(NumberText(*value), number);
    }

    // The number a text begins with as the tests on a staged amount or rate read it: a sign, digits and one point,
    // blanks skipped anywhere, ended by any other character, a comma or an "E" among them, and nothing refused.
    // The rows are those where CellNumber reads some other number, or none.
    void readLeadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("number");
        // Whether any digit was read.
        QTest::addColumn<bool>("digitSeen");
        // Whether the text held nothing after the number but blanks.
        QTest::addColumn<bool>("wholeText");

        // The number stops at the first comma, so grouped thousands give only the first group.
        QTest::newRow("grouped") << u"1,234.50"_s << u"1"_s << true << false;
        QTest::newRow("first group 0") << u"0,500"_s << u"0"_s << true << false;
        QTest::newRow("decimal comma") << u"12,5"_s << u"12"_s << true << false;
        // "E" ends the number, so the exponent is never applied.
        QTest::newRow("exponent") << u"1.5E3"_s << u"1.5"_s << true << false;
        QTest::newRow("exponent of 0") << u"0E5"_s << u"0"_s << true << false;
        // Since the exponent is not read, no range check refuses the text.
        QTest::newRow("exponent no number has") << u"1E-400"_s << u"1"_s << true << false;
        QTest::newRow("range") << u"12-15"_s << u"12"_s << true << false;
        QTest::newRow("second point") << u"1.2.3"_s << u"1.2"_s << true << false;
        // Blanks after the sign and at the end are skipped, and the text still counts as holding
        // only the number.
        QTest::newRow("blanks and sign") << u" - 4 "_s << u"-4"_s << true << true;
        QTest::newRow("blank inside, unit after") << u"0 0 kg"_s << u"0"_s << true << false;
        // A sign alone reads as 0 with no digit seen, yet nothing follows it, so the whole text is
        // used.
        QTest::newRow("sign alone") << u"-"_s << u"0"_s << false << true;
        // Text with no number reads as 0, with no digit seen, and is not taken as the whole text.
        QTest::newRow("word") << u"abc"_s << u"0"_s << false << false;
        // U+2212 is a sign and no-break spaces are blanks here as in `CellNumber`.
        QTest::newRow("minus sign, no-break spaces") << u"\u2212\u00A04\u00A0"_s << u"-4"_s << true << true;
        QTest::newRow("full-width plus, word after") << u"\uFF0B4 kg"_s << u"4"_s << true << false;
    }
    void readLeadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(QString, number);
        QFETCH(bool, digitSeen);
        QFETCH(bool, wholeText);
        const LeadingNumber read = ReadLeadingNumber(text);
        QCOMPARE(NumberText(read.value), number);
        QCOMPARE(read.digitSeen, digitSeen);
        QCOMPARE(read.wholeText, wholeText);
    }

    // Every code point of the categories that could be taken for part of a number, in front of a number ("X100"),
    // inside it ("1X000") and after it ("100X"), and the number CellNumber reads from each, or none. The rows come
    // from Unicode's categories, so each space separator, dash, mathematical sign and numeric character is tried,
    // and with them every punctuation mark, modifier, currency and invisible format character, all of which stand
    // as a point, comma or apostrophe would. What each category gives is stated once below; only ASCII's digits,
    // point and comma and the five signs read otherwise.
    void unicodeAroundNumber_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("number"); // empty: no number

        // The `CellNumber` text expected for one character in front of, inside and after a number;
        // an empty text means no number.
        struct Reading
        {
            const char16_t *front;
            const char16_t *inside;
            const char16_t *after;
        };
        // An empty text, which `checkCellNumber` reads as "no number".
        const char16_t *none = u"";
        // A blank is skipped; a dash, mathematical sign or numeric character goes on with the number wherever it
        // stands; anything else is text after the number, but no number begins with it and between digits it
        // joins them.
        const Reading blank{u"100", u"1000", u"100"};
        const Reading goesOn{none, none, none};
        // For text after the number, only "100X" reads; the other two positions give no number.
        const Reading textAfter{none, none, u"100"};
        // Categories not listed here get no rows, as the loop skips them.
        const std::map<QChar::Category, Reading> byCategory{
            {QChar::Separator_Space, blank},
            {QChar::Punctuation_Dash, goesOn},
            {QChar::Symbol_Math, goesOn},
            {QChar::Number_DecimalDigit, goesOn},
            {QChar::Number_Letter, goesOn},
            {QChar::Number_Other, goesOn},
            {QChar::Punctuation_Connector, textAfter},
            {QChar::Punctuation_Open, textAfter},
            {QChar::Punctuation_Close, textAfter},
            {QChar::Punctuation_InitialQuote, textAfter},
            {QChar::Punctuation_FinalQuote, textAfter},
            {QChar::Punctuation_Other, textAfter},
            {QChar::Letter_Modifier, textAfter},
            {QChar::Symbol_Modifier, textAfter},
            {QChar::Symbol_Currency, textAfter},
            {QChar::Other_Format, textAfter},
        };
        // Characters whose readings differ from their category's. For '.': ".100" reads as 0.1,
        // "1.000" as 1, and "100." as 100. For ',': only "1,000" reads, as 1000.
        const std::map<char32_t, Reading> otherwise{
            {U'-', {u"-100", none, none}}, {U'\u2212', {u"-100", none, none}}, {U'\uFF0D', {u"-100", none, none}},
            {U'+', {u"100", none, none}},  {U'\uFF0B', {u"100", none, none}},  {U'.', {u"0.1", u"1", u"100"}},
            {U',', {none, u"1000", none}},
        };

        // Visits every code point, surrogates and unassigned ones included; only those whose
        // category is in `byCategory` add rows, three each.
        for (char32_t c = 0; c <= QChar::LastValidCodePoint; ++c) {
            const QChar::Category category = QChar::category(c);
            const auto found = byCategory.find(category);
            if (found == byCategory.end())
                continue;
            Reading reading = found->second;
            if (const auto other = otherwise.find(c); other != otherwise.end())
                reading = other->second;
            QString front, inside, after;
            // ASCII digits join the number, so each is given its own result. For 7: "7100" =
            // 7*1000+100, "17000" = 10000+7*1000, and "1007" = 1000+7. Digit 0 gives 100, 10000
            // and 1000.
            if (c >= U'0' && c <= U'9') {
                const int digit = int(c - U'0');
                front = QString::number(digit * 1000 + 100);
                inside = QString::number(10000 + digit * 1000);
                after = QString::number(1000 + digit);
            } else {
                front = QString::fromUtf16(reading.front);
                inside = QString::fromUtf16(reading.inside);
                after = QString::fromUtf16(reading.after);
            }
            // `fromUcs4` yields one UTF-16 unit, or a surrogate pair beyond 16 bits.
            const QString character = QStringView(QChar::fromUcs4(c)).toString();
            // Names each row by code point, such as "U+00A0", so rows for the same character share
            // a prefix.
            const QString name = u"U+%1"_s.arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
            // Each character gives three rows, one per position, all checked by `checkCellNumber`.
            QTest::addRow("%s in front", qPrintable(name)) << character + u"100"_s << front;
            QTest::addRow("%s inside", qPrintable(name)) << u"1"_s + character + u"000"_s << inside;
            QTest::addRow("%s after", qPrintable(name)) << u"100"_s + character << after;
        }
    }
    void unicodeAroundNumber()
    {
        QFETCH(QString, cell);
        QFETCH(QString, number);
        checkCellNumber(cell, number);
    }

    // Every character of Unicode's white space, and each minus sign, reads in every reader as the ASCII
    // blank and hyphen-minus do: texts of the tables above where they stand, and the same texts with each of them
    // in their place.
    void spacesAndMinusSignsReadAsASCII_data()
    {
        QTest::addColumn<QString>("ascii");
        QTest::addColumn<QString>("unicode");

        // Texts from the earlier tables that hold the ASCII blank; every blank in them is swapped
        // for one other white-space character.
        const QStringList withBlanks{u"1 000"_s,  u" 12.5 "_s,      u"- 5"_s,    u"1 2\t3"_s,    u"12 Nos"_s,
                                     u"1, 234"_s, u"1.2 .3"_s,      u"12 1/2"_s, u"3/ 4"_s,      u"100 -"_s,
                                     u"0 0 kg"_s, u"5,000.00 Cr"_s, u"1.5E 3"_s, u"12 \u0967"_s, u"1E 3 kg"_s,
                                     u" "_s,      u"100 /- "_s,     u"% 5 % "_s, u"12 % pa"_s};
        // Takes every code point `QChar::isSpace` accepts except the ASCII blank itself. Tabs
        // already in a text, as in "1 2\t3", stay as they are.
        for (char32_t c = 0; c <= QChar::LastValidCodePoint; ++c) {
            if (c == U' ' || !QChar::isSpace(c))
                continue;
            const QString space = QStringView(QChar::fromUcs4(c)).toString();
            for (const QString &text : withBlanks)
                QTest::addRow("U+%04X in \"%s\"", uint(c), qPrintable(text))
                    << text << QString(text).replace(u' ', space);
        }
        // Texts holding a hyphen-minus; every hyphen in them is replaced, so "--5" and the
        // exponent's sign change too.
        const QStringList withMinus{u"-100"_s, u"- 5"_s,  u"-"_s,      u" - "_s, u"-.25"_s,
                                    u"--5"_s,  u"100-"_s, u"2.5E-2"_s, u"5E-"_s, u"-0,500"_s};
        // U+2212 and the full-width hyphen-minus, the two minus signs the readers take as '-'.
        for (const char16_t minus : {u'\u2212', u'\uFF0D'}) {
            for (const QString &text : withMinus)
                QTest::addRow("U+%04X in \"%s\"", uint(minus), qPrintable(text))
                    << text << QString(text).replace(u'-', QChar(minus));
        }
    }
    void spacesAndMinusSignsReadAsASCII()
    {
        QFETCH(QString, ascii);
        QFETCH(QString, unicode);
        const std::optional<Decimal> asciiCell = CellNumber(ascii);
        const std::optional<Decimal> unicodeCell = CellNumber(unicode);
        // A presence mismatch fails and returns here, so the dereference below runs only when both
        // texts read.
        QCOMPARE(unicodeCell.has_value(), asciiCell.has_value());
        if (asciiCell)
            QCOMPARE(NumberText(*unicodeCell), NumberText(*asciiCell));
        const std::optional<Decimal> asciiWhole = WholeNumber(ascii);
        const std::optional<Decimal> unicodeWhole = WholeNumber(unicode);
        QCOMPARE(unicodeWhole.has_value(), asciiWhole.has_value());
        if (asciiWhole)
            QCOMPARE(NumberText(*unicodeWhole), NumberText(*asciiWhole));
        // `ReadLeadingNumber` always gives a value, so all three of its fields are compared for
        // every row.
        const LeadingNumber asciiLeading = ReadLeadingNumber(ascii);
        const LeadingNumber unicodeLeading = ReadLeadingNumber(unicode);
        QCOMPARE(NumberText(unicodeLeading.value), NumberText(asciiLeading.value));
        QCOMPARE(unicodeLeading.digitSeen, asciiLeading.digitSeen);
        QCOMPARE(unicodeLeading.wholeText, asciiLeading.wholeText);
        for (const NumberClass numberClass : everyClass) {
            const NumberReading asciiReading = ReadNumberCell(ascii, numberClass);
            const NumberReading unicodeReading = ReadNumberCell(unicode, numberClass);
            QCOMPARE(unicodeReading.number.has_value(), asciiReading.number.has_value());
            // The remaining checks need a number; refusals only have to agree that there is none.
            if (!asciiReading.number)
                continue;
            QCOMPARE(NumberText(unicodeReading.number->value), NumberText(asciiReading.number->value));
            QCOMPARE(unicodeReading.number->ordinary, asciiReading.number->ordinary);
            // A unit keeps its blanks as written; the texts differ character for character.
            const QString &asciiBeside = asciiReading.number->beside;
            // Finds the ASCII beside text in the ASCII cell and takes the span at the same place
            // and length from the other text. This counts on each swapped character taking one
            // UTF-16 unit, as the ASCII one did.
            QCOMPARE(unicodeReading.number->beside, unicode.mid(ascii.lastIndexOf(asciiBeside), asciiBeside.size()));
        }
    }

    // A text that goes to the server as it stands carries the sign in front of its number in ASCII; nothing else
    // of it changes.
    void withAsciiSign_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sent");

        // Only a sign in front of the number is rewritten to ASCII; the unit after it is kept.
        QTest::newRow("minus sign") << u"\u22125 Nos"_s << u"-5 Nos"_s;
        // Blanks before the sign, no-break space included, are kept as written; only the sign
        // itself changes.
        QTest::newRow("full-width minus after blanks") << u" \u00A0\uFF0D5"_s << u" \u00A0-5"_s;
        QTest::newRow("full-width plus") << u"\uFF0B5"_s << u"+5"_s;
        QTest::newRow("ASCII sign") << u"-5 Nos"_s << u"-5 Nos"_s;
        // Blanks inside the number are left alone, unlike the readers, which skip them.
        QTest::newRow("no sign, no-break space kept") << u"1\u00A0000 Nos"_s << u"1\u00A0000 Nos"_s;
        // A sign after the number is not in front of it, so it is kept.
        QTest::newRow("sign after the number kept") << u"5 \u2212"_s << u"5 \u2212"_s;
        // An en dash is no sign to the readers, so it is kept.
        QTest::newRow("other dash in front kept") << u"\u20135"_s << u"\u20135"_s;
        // Empty text comes back empty.
        QTest::newRow("empty") << u""_s << u""_s;
    }
    void withAsciiSign()
    {
        QFETCH(QString, text);
        QFETCH(QString, sent);
        QCOMPARE(WithAsciiSign(text), sent);
    }

    // The server reads "." as the decimal point, so a number text never follows the user's locale.
    void decimalPointIgnoresLocale()
    {
        // Keeps the default locale so it can be restored after the change below.
        const QLocale previous;
        // German uses a comma as the decimal separator and a point for grouping, so a reader that
        // followed the locale would read this cell differently.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // The cell uses a point as its decimal separator, the form the server reads.
        const QString text = NumberText(NumericValue(u"1,500.25"_s));
        // The default is restored before the comparison, since a failing `QCOMPARE` returns from
        // the slot and would leave the German locale in place for later tests.
        QLocale::setDefault(previous);
        QCOMPARE(text, u"1500.25"_s);
    }
};

// Runs the slots without a GUI application object. The moc output included below is needed because
// the `Q_OBJECT` class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestNumberText)
#include "testnumbertext.moc"
