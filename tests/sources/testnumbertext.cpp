/*
 * Data-driven tests pin down the number readers used on cells: NumericValue with NumberText,
 * CellNumber, WholeNumber, ReadLeadingNumber and WithAsciiSign. Each _data slot adds rows of input
 * text and expected text, and the slot of the same name fetches a row and compares. Every expected
 * number is compared as the string NumberText gives, so dropped zeros, grouping and the sign of
 * zero are part of each check. For readers that return std::optional, an empty expected string
 * stands for no number. Two slots build their rows by walking every Unicode code point, and
 * decimalPointIgnoresLocale changes the default QLocale only for the length of one call.
 */
#include "sources/numbertext.h"

#include <QLocale>
#include <QTest>

#include <map>

using namespace sources;
using namespace Qt::StringLiterals;

class TestNumberText final : public QObject
{
    Q_OBJECT

private slots:
    // The number a cell of a number column holds, and that number negated; a cell that is no number reads as 0
    // where its number only decides a sign or a zero test.
    void numberTextOfCell_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("negated");

        // An empty cell reads as 0, and negating it still prints "0" rather than "-0".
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
        // A comma after the point makes the whole cell no number, which this reader shows as 0
        // rather than as 1.5.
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
        // The exponent is applied, so "1e3" reads as 1000 and its negation as -1000.
        QTest::newRow("exponent") << "1e3"
                                  << "1000"
                                  << "-1000";
        QTest::newRow("word") << "abc"
                              << "0"
                              << "0";
        QTest::newRow("sign alone") << "-"
                                    << "0"
                                    << "0";
        // A signed zero prints as "0" both ways, so NumberText never shows a minus on zero.
        QTest::newRow("negative zero") << "-0.00"
                                       << "0"
                                       << "0";
        // All 29 significant digits come back, more than a double can hold, so the value is not
        // carried as a double between reading and printing.
        QTest::newRow("more digits than a double holds") << "12345678901234567890.123456789"
                                                         << "12345678901234567890.123456789"
                                                         << "-12345678901234567890.123456789";
        QTest::newRow("non-ASCII digit after the number is no number") << QString::fromUtf8("4\u0661") << "0"
                                                                       << "0";
    }
    void numberTextOfCell()
    {
        QFETCH(QString, cell);
        QFETCH(QString, number);
        QFETCH(QString, negated);
        // Negation is applied to the value before it is printed, so the negated column also checks
        // sign handling on zero and on unreadable cells.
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

        const QString none;
        // Empty, blank-only and sign-only cells read as 0, not as no number; only the rows with an
        // empty expected string are refused.
        QTest::newRow("empty") << u""_s << u"0"_s;
        QTest::newRow("blanks only") << u" \t "_s << u"0"_s;
        QTest::newRow("lone minus") << u" - "_s << u"0"_s;
        // Blanks between digits are skipped, so "1 000" reads as 1000.
        QTest::newRow("blank between thousands") << u"1 000"_s << u"1000"_s;
        QTest::newRow("unit after number") << u"12.50 kg"_s << u"12.5"_s;
        QTest::newRow("point first") << u".5"_s << u"0.5"_s;
        QTest::newRow("sign and point") << u"-.25"_s << u"-0.25"_s;
        QTest::newRow("every digit kept") << u"100000000000000000000.0001"_s << u"100000000000000000000.0001"_s;
        // Commas are accepted only where they group digits: three-digit groups for Western
        // grouping, or two-digit groups ending in a three-digit group for lakhs.
        QTest::newRow("Western grouping") << u"1,234,567.25"_s << u"1234567.25"_s;
        QTest::newRow("Indian grouping") << u"1,23,456.50"_s << u"123456.5"_s;
        QTest::newRow("grouped, unit after") << u"1,234kg"_s << u"1234"_s;
        QTest::newRow("blank after a grouping comma") << u"1, 234"_s << u"1234"_s;
        QTest::newRow("word after the number") << u"12 Nos"_s << u"12"_s;
        QTest::newRow("unit after a slash") << u"100/kg"_s << u"100"_s;
        QTest::newRow("grouped, slash and dash after") << u"1,000/-"_s << u"1000"_s;
        QTest::newRow("percent after") << u"12.5%"_s << u"12.5"_s;
        // Cr or Dr only counts as a balance side when no further letters follow it, so "Crates"
        // and "Drums" are plain text after the number.
        QTest::newRow("word beginning with Cr") << u"5 Crates"_s << u"5"_s;
        QTest::newRow("word beginning with Dr") << u"2Drums"_s << u"2"_s;
        // A sign is refused only when it follows the number itself; once a word has come after the
        // number, later signs and digits are ignored.
        QTest::newRow("later words hold signs and digits") << u"12 Nos - 2 boxes"_s << u"12"_s;
        // A first group made only of zeros is refused further down ("0,500", "00,500"), but a
        // first group that merely ends in zeros groups as usual.
        QTest::newRow("first group ends in zeros") << u"100,000"_s << u"100000"_s;
        QTest::newRow("exponent") << u"1.5E+3"_s << u"1500"_s;
        QTest::newRow("small exponent") << u"1.5e3"_s << u"1500"_s;
        QTest::newRow("negative exponent") << u"2.5E-2"_s << u"0.025"_s;
        // The limit is fifteen whole digits: 1E14 has fifteen and is read, while 1E15 has sixteen
        // and is refused.
        QTest::newRow("fifteen whole digits") << u"1E14"_s << u"100000000000000"_s;
        // An E with no digits after it is text, so "12 Each" and "5E" end the number before the E;
        // an E followed by a sign but no digits ("5E-") is refused instead.
        QTest::newRow("E without digits is text") << u"12 Each"_s << u"12"_s;
        QTest::newRow("E at the end") << u"5E"_s << u"5"_s;
        QTest::newRow("exponent, unit after") << u"1.5E+3 kg"_s << u"1500"_s;
        // After a comma there must be a full group of three digits, so one, two or four digits
        // after it mean a decimal comma and the cell is refused.
        QTest::newRow("decimal comma") << u"1,5"_s << none;
        QTest::newRow("decimal comma after zero") << u"0,5"_s << none;
        QTest::newRow("two digits after the comma") << u"12,34"_s << none;
        QTest::newRow("four digits after the comma") << u"1,2345"_s << none;
        // A first group of four digits cannot be a thousands group, so "1234,567" is refused.
        QTest::newRow("four digits before the comma") << u"1234,567"_s << none;
        QTest::newRow("one digit between commas") << u"1,2,345"_s << none;
        QTest::newRow("decimal comma before a unit") << u"1,5 kg"_s << none;
        QTest::newRow("first group 0") << u"0,500"_s << none;
        QTest::newRow("first group 0, signed") << u"-0,500"_s << none;
        QTest::newRow("first group of zeros") << u"00,500"_s << none;
        QTest::newRow("beyond fifteen whole digits") << u"1E15"_s << none;
        QTest::newRow("exponent no number has") << u"1E-400"_s << none;
        QTest::newRow("NaN") << u"NaN"_s << none;
        QTest::newRow("Infinity") << u"Infinity"_s << none;
        QTest::newRow("minus Infinity") << u"-Infinity"_s << none;
        QTest::newRow("brackets") << u"(100)"_s << none;
        QTest::newRow("currency first") << u"Rs 100"_s << none;
        QTest::newRow("word") << u"abc"_s << none;
        QTest::newRow("point only") << u"."_s << none;
        QTest::newRow("leading comma") << u",5"_s << none;
        QTest::newRow("two signs") << u"--5"_s << none;
        // What follows the number would go on with it or change it: the cell means some other number.
        QTest::newRow("trailing minus") << u"100-"_s << none;
        QTest::newRow("trailing minus after a blank") << u"100 -"_s << none;
        QTest::newRow("trailing plus") << u"100+"_s << none;
        QTest::newRow("range") << u"12-15 Nos"_s << none;
        QTest::newRow("sign after an exponent") << u"1E3-"_s << none;
        // A balance side after the number, in any letter case, with a point or in brackets, makes
        // the cell no number, because it would change the sign the cell shows.
        QTest::newRow("Cr after a balance") << u"5,000.00 Cr"_s << none;
        QTest::newRow("Dr at the end") << u"5,000.00 Dr"_s << none;
        QTest::newRow("dr with a point") << u"100 dr."_s << none;
        QTest::newRow("CR against the number") << u"100CR"_s << none;
        QTest::newRow("cR before a word") << u"100 cR balance"_s << none;
        QTest::newRow("two commas") << u"1,,500"_s << none;
        QTest::newRow("comma after the number") << u"12,"_s << none;
        QTest::newRow("comma before a word") << u"12,abc"_s << none;
        QTest::newRow("comma after the point") << u"1.5,5"_s << none;
        QTest::newRow("second point") << u"1.2.3"_s << none;
        // Blanks are skipped before the text after the number is judged, so ".3" after a blank
        // still counts as a second point.
        QTest::newRow("second point after a blank") << u"1.2 .3"_s << none;
        QTest::newRow("date") << u"13/04/2024"_s << none;
        QTest::newRow("fraction after a blank") << u"12 1/2"_s << none;
        QTest::newRow("blank after the slash") << u"3/ 4"_s << none;
        // Digits outside ASCII directly after the number, or after a blank, make the cell no
        // number rather than being dropped as text.
        QTest::newRow("Arabic-Indic digit") << u"4\u0661"_s << none;
        QTest::newRow("Devanagari digit after a blank") << u"12 \u0967"_s << none;
        QTest::newRow("fullwidth digit") << u"12\uFF13"_s << none;
        // A digit outside the Basic Multilingual Plane takes two UTF-16 units and is still
        // recognised as a digit.
        QTest::newRow("digit beyond 16 bits") << u"5\U0001D7CE"_s << none;
        QTest::newRow("plus alone") << u"+"_s << none;
        // Beyond ASCII: blanks, signs and what follows the number.
        QTest::newRow("no-break space between thousands") << u"1\u00A0000"_s << u"1000"_s;
        QTest::newRow("narrow no-break spaces, SI style") << u"1\u202F234\u202F567.5"_s << u"1234567.5"_s;
        QTest::newRow("ideographic space around") << u"\u3000100\u3000"_s << u"100"_s;
        // Skipping the no-break space still leaves "1234,50", whose two digits after the comma are
        // refused as a decimal comma.
        QTest::newRow("French decimal comma after no-break spaces") << u"1\u00A0234,50"_s << none;
        QTest::newRow("minus sign") << u"\u2212100"_s << u"-100"_s;
        QTest::newRow("minus sign, blank after it") << u"\u2212 12.5"_s << u"-12.5"_s;
        QTest::newRow("full-width minus") << u"\uFF0D7"_s << u"-7"_s;
        QTest::newRow("full-width plus") << u"\uFF0B7"_s << u"7"_s;
        QTest::newRow("minus sign alone") << u"\u2212"_s << u"0"_s;
        // The minus sign is also accepted as the sign of an exponent: 2.5 times ten to the minus 2
        // is 0.025.
        QTest::newRow("minus sign in the exponent") << u"2.5E\u22122"_s << u"0.025"_s;
        // An en dash or plus-minus sign in front is refused; only the hyphen-minus, the minus sign
        // and the full-width signs are read as signs.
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
        // An apostrophe between digits is refused in all three forms, but after the number ("12'
        // long") it is text and the 12 stands.
        QTest::newRow("apostrophe grouping") << u"1'000"_s << none;
        QTest::newRow("typographic apostrophe grouping") << u"1\u2019000"_s << none;
        QTest::newRow("modifier-letter apostrophe grouping") << u"1\u02BC000"_s << none;
        QTest::newRow("Arabic decimal separator") << u"1\u066B5"_s << none;
        QTest::newRow("full-width point, blank before the digit") << u"1\uFF0E 5"_s << none;
        QTest::newRow("time") << u"10:30"_s << none;
        QTest::newRow("currency between whole and cents") << u"12\u20AC50"_s << none;
        QTest::newRow("invisible space between thousands") << u"1\u200B000"_s << none;
        QTest::newRow("apostrophe for feet") << u"12' long"_s << u"12"_s;
        // A full-width comma after the number is text, unlike the ASCII comma in "12,", which is
        // refused.
        QTest::newRow("typographic comma at the end") << u"12\uFF0C"_s << u"12"_s;
        QTest::newRow("Dr after slash and dash") << u"1,000.00/- Dr"_s << none;
        QTest::newRow("Cr after a unit") << u"100 kg cr."_s << none;
        QTest::newRow("Dr in brackets at the end") << u"100 Nos (Dr)"_s << none;
        QTest::newRow("words holding Dr and Cr") << u"100 Drums Across"_s << u"100"_s;
    }
    void cellNumber()
    {
        QFETCH(QString, cell);
        QFETCH(QString, number);
        const std::optional<Decimal> value = CellNumber(cell);
        // Checks first that a value is present exactly when the row expects one, and only then
        // compares the printed value.
        QCOMPARE(value.has_value(), !number.isEmpty());
        if (value)
            QCOMPARE(NumberText(*value), number);
    }

    // A text that is a number and nothing else, as CellNumber reads its number, but without blanks inside.
    void wholeNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("number"); // empty: not a number and nothing else

        const QString none;
        // Blanks around the number are allowed, but unlike CellNumber a blank inside it, or any
        // text after it, gives no number.
        QTest::newRow("blanks around") << u" 12.5 "_s << u"12.5"_s;
        QTest::newRow("Indian grouping") << u"1,23,456.50"_s << u"123456.5"_s;
        QTest::newRow("exponent") << u"1.5E+3"_s << u"1500"_s;
        QTest::newRow("blank inside") << u"1 2"_s << none;
        QTest::newRow("unit after") << u"12 Nos"_s << none;
        QTest::newRow("decimal comma") << u"1,5"_s << none;
        QTest::newRow("trailing comma") << u"12,"_s << none;
        QTest::newRow("first group 0") << u"0,500"_s << none;
        // The fifteen-whole-digit limit of CellNumber applies here too: 2E20 has twenty-one whole
        // digits.
        QTest::newRow("beyond fifteen whole digits") << u"2E20"_s << none;
        QTest::newRow("empty") << u""_s << none;
        QTest::newRow("minus sign") << u"\u22125"_s << u"-5"_s;
        QTest::newRow("no-break spaces around") << u"\u00A012\u202F"_s << u"12"_s;
        // A no-break space counts as a blank, so it is allowed around the number but refused
        // between its digits.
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
        QTest::addColumn<bool>("digitSeen");
        // digitSeen tells whether any digit was read, and wholeText whether nothing but the number
        // and blanks was in the text.
        QTest::addColumn<bool>("wholeText");

        // The comma ends the reading, so "1,234.50" gives 1 here where CellNumber gives 1234.5.
        QTest::newRow("grouped") << u"1,234.50"_s << u"1"_s << true << false;
        QTest::newRow("first group 0") << u"0,500"_s << u"0"_s << true << false;
        QTest::newRow("decimal comma") << u"12,5"_s << u"12"_s << true << false;
        // The E ends the reading as well, so exponents are not applied: "1.5E3" gives 1.5 and
        // "1E-400" gives 1.
        QTest::newRow("exponent") << u"1.5E3"_s << u"1.5"_s << true << false;
        QTest::newRow("exponent of 0") << u"0E5"_s << u"0"_s << true << false;
        QTest::newRow("exponent no number has") << u"1E-400"_s << u"1"_s << true << false;
        QTest::newRow("range") << u"12-15"_s << u"12"_s << true << false;
        QTest::newRow("second point") << u"1.2.3"_s << u"1.2"_s << true << false;
        // Blanks around the sign and after the digit still leave wholeText true.
        QTest::newRow("blanks and sign") << u" - 4 "_s << u"-4"_s << true << true;
        // Inner blanks are skipped, so "0 0" reads as 00, which is 0; the unit makes wholeText
        // false.
        QTest::newRow("blank inside, unit after") << u"0 0 kg"_s << u"0"_s << true << false;
        // A sign alone reads as 0 with no digit seen, yet counts as whole text because nothing but
        // the sign is there.
        QTest::newRow("sign alone") << u"-"_s << u"0"_s << false << true;
        QTest::newRow("word") << u"abc"_s << u"0"_s << false << false;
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

        struct Reading
        {
            // The expected number for the character in front of "100", inside "1000" and after
            // "100"; an empty text means the cell is no number.
            const char16_t *front;
            const char16_t *inside;
            const char16_t *after;
        };
        const char16_t *none = u"";
        // A blank is skipped; a dash, mathematical sign or numeric character goes on with the number wherever it
        // stands; anything else is text after the number, but no number begins with it and between digits it
        // joins them.
        const Reading blank{u"100", u"1000", u"100"};
        const Reading goesOn{none, none, none};
        // Only the after position reads, as text ending the number; in front no number begins, and
        // between digits the cell is refused.
        const Reading textAfter{none, none, u"100"};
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
        // Overrides for the characters that read otherwise than their category. For the point:
        // ".100" gives 0.1, "1.000" gives 1 and "100." gives 100. For the comma, only "1,000"
        // reads, as 1000.
        const std::map<char32_t, Reading> otherwise{
            {U'-', {u"-100", none, none}}, {U'\u2212', {u"-100", none, none}}, {U'\uFF0D', {u"-100", none, none}},
            {U'+', {u"100", none, none}},  {U'\uFF0B', {u"100", none, none}},  {U'.', {u"0.1", u"1", u"100"}},
            {U',', {none, u"1000", none}},
        };

        // Code points in categories absent from byCategory (letters, controls, surrogates and
        // others) get no rows, so only the listed categories are tried.
        for (char32_t c = 0; c <= QChar::LastValidCodePoint; ++c) {
            const QChar::Category category = QChar::category(c);
            const auto found = byCategory.find(category);
            if (found == byCategory.end())
                continue;
            Reading reading = found->second;
            if (const auto other = otherwise.find(c); other != otherwise.end())
                reading = other->second;
            QString front, inside, after;
            // ASCII digits fall under Number_DecimalDigit, but they form numbers, so their results
            // are computed. For 7: "7100" gives 7100, "17000" gives 17000 and "1007" gives 1007.
            // For 0, "0100" gives 100.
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
            // QChar::fromUcs4 yields one or two UTF-16 units, so a code point beyond 16 bits is
            // inserted as a surrogate pair.
            const QString character = QStringView(QChar::fromUcs4(c)).toString();
            // Pads to at least four uppercase hex digits; together with the three position
            // suffixes this gives every row a distinct name.
            const QString name = u"U+%1"_s.arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
            QTest::addRow("%s in front", qPrintable(name)) << character + u"100"_s << front;
            QTest::addRow("%s inside", qPrintable(name)) << u"1"_s + character + u"000"_s << inside;
            QTest::addRow("%s after", qPrintable(name)) << u"100"_s + character << after;
        }
    }
    void unicodeAroundNumber()
    {
        QFETCH(QString, cell);
        QFETCH(QString, number);
        const std::optional<Decimal> value = CellNumber(cell);
        QCOMPARE(value.has_value(), !number.isEmpty());
        if (value)
            QCOMPARE(NumberText(*value), number);
    }

    // Every character of Unicode's white space, and each minus sign, reads in all three readers as the ASCII
    // blank and hyphen-minus do: texts of the tables above where they stand, and the same texts with each of them
    // in their place.
    void spacesAndMinusSignsReadAsASCII_data()
    {
        QTest::addColumn<QString>("ascii");
        QTest::addColumn<QString>("unicode");

        // Texts taken from the tables above that contain blanks, plus two with a blank inside an
        // exponent; " " alone checks a cell that is only a blank.
        const QStringList withBlanks{u"1 000"_s,  u" 12.5 "_s,    u"- 5"_s,     u"1 2\t3"_s,
                                     u"12 Nos"_s, u"1, 234"_s,    u"1.2 .3"_s,  u"12 1/2"_s,
                                     u"3/ 4"_s,   u"100 -"_s,     u"0 0 kg"_s,  u"5,000.00 Cr"_s,
                                     u"1.5E 3"_s, u"12 \u0967"_s, u"1E 3 kg"_s, u" "_s};
        for (char32_t c = 0; c <= QChar::LastValidCodePoint; ++c) {
            // The ASCII space is skipped because replacing it would repeat the ASCII text. Only
            // the ' ' characters are replaced, so the tab in "1 2\t3" stays in every variant.
            if (c == U' ' || !QChar::isSpace(c))
                continue;
            const QString space = QStringView(QChar::fromUcs4(c)).toString();
            for (const QString &text : withBlanks)
                QTest::addRow("U+%04X in \"%s\"", uint(c), qPrintable(text))
                    << text << QString(text).replace(u' ', space);
        }
        // Each hyphen-minus in these texts is replaced, including in exponents and in "--5", which
        // becomes two minus signs.
        const QStringList withMinus{u"-100"_s, u"- 5"_s,  u"-"_s,      u" - "_s, u"-.25"_s,
                                    u"--5"_s,  u"100-"_s, u"2.5E-2"_s, u"5E-"_s, u"-0,500"_s};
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
        // Presence is compared first, so the value comparison may dereference the Unicode result
        // whenever the ASCII one has a value.
        QCOMPARE(unicodeCell.has_value(), asciiCell.has_value());
        if (asciiCell)
            QCOMPARE(NumberText(*unicodeCell), NumberText(*asciiCell));
        const std::optional<Decimal> asciiWhole = WholeNumber(ascii);
        const std::optional<Decimal> unicodeWhole = WholeNumber(unicode);
        QCOMPARE(unicodeWhole.has_value(), asciiWhole.has_value());
        if (asciiWhole)
            QCOMPARE(NumberText(*unicodeWhole), NumberText(*asciiWhole));
        const LeadingNumber asciiLeading = ReadLeadingNumber(ascii);
        const LeadingNumber unicodeLeading = ReadLeadingNumber(unicode);
        // All three fields of ReadLeadingNumber's result must match, not only the number.
        QCOMPARE(NumberText(unicodeLeading.value), NumberText(asciiLeading.value));
        QCOMPARE(unicodeLeading.digitSeen, asciiLeading.digitSeen);
        QCOMPARE(unicodeLeading.wholeText, asciiLeading.wholeText);
    }

    // A text that goes to the server as it stands carries the sign in front of its number in ASCII; nothing else
    // of it changes.
    void withAsciiSign_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sent");

        QTest::newRow("minus sign") << u"\u22125 Nos"_s << u"-5 Nos"_s;
        // Only the sign is replaced; the ASCII and no-break blanks in front of it are carried over
        // unchanged.
        QTest::newRow("full-width minus after blanks") << u" \u00A0\uFF0D5"_s << u" \u00A0-5"_s;
        QTest::newRow("full-width plus") << u"\uFF0B5"_s << u"+5"_s;
        QTest::newRow("ASCII sign") << u"-5 Nos"_s << u"-5 Nos"_s;
        QTest::newRow("no sign, no-break space kept") << u"1\u00A0000 Nos"_s << u"1\u00A0000 Nos"_s;
        // A sign after the number, or a dash other than a minus sign, is left as it stands.
        QTest::newRow("sign after the number kept") << u"5 \u2212"_s << u"5 \u2212"_s;
        QTest::newRow("other dash in front kept") << u"\u20135"_s << u"\u20135"_s;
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
        // A default-constructed QLocale captures the current default so that it can be restored.
        const QLocale previous;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString text = NumberText(NumericValue(u"1,500.25"_s));
        // The default is restored before QCOMPARE, because a failing compare returns from the slot
        // and would otherwise leave German in place for later tests.
        QLocale::setDefault(previous);
        // German uses the comma as its decimal separator, so "1500.25" shows that NumberText
        // writes a point whatever the default locale.
        QCOMPARE(text, u"1500.25"_s);
    }
};

// Provides main with a QCoreApplication; these tests need no GUI.
QTEST_GUILESS_MAIN(TestNumberText)
#include "testnumbertext.moc"
