/*
 * Checks how voucher cells are read and rewritten, using Qt Test's data-driven pattern: each
 * `_data` slot builds named rows, and its partner slot QFETCHes one row and compares results. The
 * tests cover amount, wide-amount, number-as-text, rate and text columns through `cellInForm` and
 * `fitsForm`, and the debit/credit rule and sign prefix applied to ledger amounts. They also cover
 * text counters that count on by one, and the fact that the default locale does not change how
 * numbers are read. The only state shared between slots is the process-wide default `QLocale`,
 * which `localeDoesNotCount` sets and restores.
 */
#include "errors/errortrap.h"
#include "grid/gridtext.h"
#include "numbers/numbertext.h"
#include "support/cellforms.h"
#include "vouchers/vouchernumbers.h"

#include <QLocale>
#include <QTest>

using namespace vouchers;
using testsupport::cellInForm;
using testsupport::fitsForm;
using namespace Qt::StringLiterals;

// Holds no fields; QTest finds the private slots through the moc and runs each test slot once per
// row of its `_data` partner.
class TestVoucherNumbers final : public QObject
{
    Q_OBJECT

private slots:
    // An amount column's text from the number its cell begins with: three decimals, halves away from zero, no
    // grouping, no exponent, every digit kept. A cell that is no number does not fit the column.
    void amountFormat_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("amount"); // empty: no number

        // An empty cell fits and reads as zero, while "abc" does not fit; a lone minus behaves
        // like the empty cell.
        QTest::newRow("empty") << ""
                               << "0.000";
        QTest::newRow("whole") << "123"
                               << "123.000";
        QTest::newRow("one decimal") << "123.5"
                                     << "123.500";
        QTest::newRow("negative fraction") << "-0.25"
                                           << "-0.250";
        // Rounding happens at the third decimal, with halves going away from zero: 2.0005 becomes
        // 2.001, 2.00049 becomes 2.000, and -2.0005 becomes -2.001, not -2.000.
        QTest::newRow("half up") << "2.0005"
                                 << "2.001";
        QTest::newRow("below half") << "2.00049"
                                    << "2.000";
        QTest::newRow("negative half away from zero") << "-2.0005"
                                                      << "-2.001";
        // Rounding can carry through every digit, for example 9.9995 to 10.000 and 999.9999 to
        // 1000.000, adding a digit to the integer part.
        QTest::newRow("carry into the integer") << "9.9995"
                                                << "10.000";
        QTest::newRow("carry into a new digit") << "999.9999"
                                                << "1000.000";
        // -0.0004 rounds to a zero, and the expected text drops the minus sign rather than giving
        // "-0.000".
        QTest::newRow("rounds to zero keeps no sign") << "-0.0004"
                                                      << "0.000";
        QTest::newRow("tiny half") << "0.0005"
                                   << "0.001";
        // Grouping commas are removed wherever they stand, so both Western "1,234.50" and Indian
        // "1,23,456.50" grouping are read.
        QTest::newRow("grouped") << "1,234.50"
                                 << "1234.500";
        QTest::newRow("Indian grouping") << "1,23,456.50"
                                         << "123456.500";
        // Text after the number stops the cell fitting the column, except for the "/-" suffix
        // accepted a few rows below.
        QTest::newRow("a word after the number") << "12abc"
                                                 << "";
        QTest::newRow("rupees after the number") << "100 Rs"
                                                 << "";
        QTest::newRow("0x after a zero") << "0x10"
                                         << "";
        QTest::newRow("slash-dash after the number") << "1,000.00/-"
                                                     << "1000.000";
        QTest::newRow("no number") << "abc"
                                   << "";
        // A comma is not read as a decimal separator here, so "1,5" does not fit rather than
        // reading as 15 or 1.5.
        QTest::newRow("decimal comma") << "1,5"
                                       << "";
        QTest::newRow("NaN") << "NaN"
                             << "";
        QTest::newRow("brackets") << "(100)"
                                  << "";
        QTest::newRow("exponent read") << "1e5"
                                       << "100000.000";
        QTest::newRow("exponent with sign") << "1.5E+3"
                                            << "1500.000";
        // An exponent is expanded before the digit limit is checked, so 1E16 has sixteen whole
        // digits and is refused like "1000000000000000".
        QTest::newRow("exponent beyond fifteen whole digits") << "1E16"
                                                              << "";
        // Blanks inside the number are dropped: " 1 000 " reads as 1000.
        QTest::newRow("blanks inside") << " 1 000 "
                                       << "1000.000";
        QTest::newRow("lone minus") << "-"
                                    << "0.000";
        // Fifteen whole digits is the largest size that fits; its fraction still rounds to three
        // decimals, with .1234 becoming .123.
        QTest::newRow("fifteen whole digits") << "999999999999999.1234"
                                              << "999999999999999.123";
        QTest::newRow("sixteen whole digits") << "1000000000000000"
                                              << "";
        QTest::newRow("large without exponent") << "100000000000000000000"
                                                << "";
    }
    void amountFormat()
    {
        QFETCH(QString, cell);
        QFETCH(QString, amount);
        // The fit check runs for every row; rows with an empty expected amount stop there, so the
        // later checks only see cells that fit.
        QCOMPARE(fitsForm(cell, CellForm::Amount), !amount.isEmpty());
        if (amount.isEmpty())
            return;
        QCOMPARE(cellInForm(cell, CellForm::Amount), amount);
        // Formatting the value read by `NumericValue` must give the same text as `cellInForm`, so
        // both paths round and read alike.
        QCOMPARE(AmountFormat(numbers::NumericValue(cell)), amount);
        // A column that sends its text sends an ordinary number as it stands, any other as the number read: a lone
        // minus as 0.
        const bool ordinary = !cell.contains(u'e', Qt::CaseInsensitive) && !sources::trimSpaces(cell).contains(u' ') &&
                              sources::trimSpaces(cell) != u"-"_s;
        // A cell like " 1 000 " trims to "1 000", which still holds a blank, so it is not ordinary
        // and is expected as `NumberText(1000)`. A cell like "123.5" is expected back unchanged.
        QCOMPARE(cellInForm(cell, CellForm::NumberAsText),
                 ordinary ? cell : numbers::NumberText(numbers::NumericValue(cell)));
    }

    // A quantity or rate cell is formatted when it is a number and nothing else. One with a unit goes as it stands
    // when its number is written as an ordinary number, else as the number read followed by the unit as written;
    // one that does not begin with a number, or whose text after it would make it another number, is no number.
    void wideAmountOfText_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("fits");

        QTest::newRow("number") << "12"
                                << "12.000" << true;
        QTest::newRow("blanks around") << "  12.5 "
                                       << "12.500" << true;
        QTest::newRow("signed") << "-3"
                                << "-3.000" << true;
        QTest::newRow("grouped") << "1,200"
                                 << "1200.000" << true;
        QTest::newRow("exponent") << "1.5E+3"
                                  << "1500.000" << true;
        // A cell that does not fit comes back exactly as written, as "." does here.
        QTest::newRow("point only") << "."
                                    << "." << false;
        // A cell with a unit after it fits, and because its number is ordinary, it is sent
        // unchanged.
        QTest::newRow("text after the number") << "12 Nos"
                                               << "12 Nos" << true;
        // A blank inside the number joins the digits: "1 2" reads as 12, unlike a blank before a
        // unit.
        QTest::newRow("blank inside") << "1 2"
                                      << "12.000" << true;
        QTest::newRow("exponent, unit after") << "1.5E+3 Nos"
                                              << "1500.000 Nos" << true;
        // When the number part is not ordinary, only that part is rewritten, and the unit keeps
        // its own separator: "1 000/Mtr" becomes "1000.000/Mtr".
        QTest::newRow("blank inside, unit after") << "1 000/Mtr"
                                                  << "1000.000/Mtr" << true;
        // "0x10" and "1e" are refused because what follows the number could make it a different
        // kind of number.
        QTest::newRow("0x after a zero") << "0x10"
                                         << "0x10" << false;
        QTest::newRow("e that begins no exponent") << "1e"
                                                   << "1e" << false;
        // Unlike the Amount column, an empty cell here stays empty instead of becoming 0.000.
        QTest::newRow("empty") << ""
                               << "" << true;
        // U+2212, the minus sign, alone between blanks, counts as a lone dash and reads as 0.000.
        QTest::newRow("lone dash, as 0") << u" \u2212 "_s << u"0.000"_s << true;
        QTest::newRow("words") << "ten"
                               << "ten" << false;
        QTest::newRow("trailing comma") << "12,"
                                        << "12," << false;
        QTest::newRow("decimal comma") << "1,5"
                                       << "1,5" << false;
        QTest::newRow("decimal comma before a unit") << "1,5 Nos"
                                                     << "1,5 Nos" << false;
        QTest::newRow("minus sign") << u"\u22123"_s << u"-3.000"_s << true;
        // Even when the cell otherwise goes as written, a U+2212 minus sign before the number is
        // rewritten as an ASCII hyphen.
        QTest::newRow("minus sign, unit after: its sign in ASCII") << u"\u22125 Nos"_s << u"-5 Nos"_s << true;
        // A no-break space inside the number is dropped like an ordinary blank.
        QTest::newRow("no-break space inside") << u"1\u00A02"_s << u"12.000"_s << true;
        // A minus sign after the digits makes the cell no number, so it does not fit.
        QTest::newRow("trailing minus sign") << u"5\u2212 Nos"_s << u"5\u2212 Nos"_s << false;
    }
    void wideAmountOfText()
    {
        QFETCH(QString, cell);
        QFETCH(QString, value);
        QFETCH(bool, fits);
        // For cells that do not fit, the expected value equals the cell, so rows like "ten" also
        // check that nothing is altered.
        QCOMPARE(cellInForm(cell, CellForm::WideAmountOfText), value);
        QCOMPARE(fitsForm(cell, CellForm::WideAmountOfText), fits);
        // The Text column passes every cell through unchanged and accepts all of them, whether or
        // not they fit as numbers.
        QCOMPARE(cellInForm(cell, CellForm::Text), cell);
        QVERIFY(fitsForm(cell, CellForm::Text));
    }

    // A rate passed on as it stands is read, as the builder reads it, with every "%" removed. A "%" alone states no
    // rate and goes as an empty cell; a dash is 0.
    void rateAsText_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("fits");
        QTest::addColumn<QString>("sent");

        QTest::newRow("rate") << u"12.5"_s << true << u"12.5"_s;
        QTest::newRow("percent after") << u"12.5%"_s << true << u"12.5%"_s;
        QTest::newRow("percent before") << u"%12.5"_s << true << u"%12.5"_s;
        // When only "%" signs and blanks remain, the cell is sent as a null `QString`, not as "0".
        QTest::newRow("percent alone") << u"%"_s << true << QString();
        // A no-break space, a percent sign, a blank and a tab all strip away to nothing, so this
        // row is sent empty like a lone "%".
        QTest::newRow("percent signs between blanks") << u"\u00A0% %\t"_s << true << QString();
        // Once "%" is removed only the dash is left, and a dash is sent as "0".
        QTest::newRow("percent before a dash") << u"%-"_s << true << u"0"_s;
        QTest::newRow("word") << u"twelve"_s << false << u"twelve"_s;
        QTest::newRow("decimal comma") << u"12,5%"_s << false << u"12,5%"_s;
        // A range such as "5-10%" does not fit and is passed on unchanged.
        QTest::newRow("range of rates") << u"5-10%"_s << false << u"5-10%"_s;
    }
    void rateAsText()
    {
        QFETCH(QString, cell);
        QFETCH(bool, fits);
        QFETCH(QString, sent);
        QCOMPARE(fitsForm(cell, CellForm::RateAsText), fits);
        QCOMPARE(cellInForm(cell, CellForm::RateAsText), sent);
    }

    // The debit or credit of a ledger line from its formatted DEBIT and CREDIT.
    void debitCreditRule_data()
    {
        QTest::addColumn<QString>("debitCell");
        QTest::addColumn<QString>("creditCell");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("deemedPositive");
        QTest::addColumn<QString>("prefix");

        // A formatted debit "123.500" comes back negated as "-123.5", with trailing zeros trimmed,
        // while a credit keeps its three decimals (see "credit").
        QTest::newRow("debit") << "123.5"
                               << ""
                               << "-123.5"
                               << "Yes"
                               << "-";
        QTest::newRow("whole debit") << "100"
                                     << ""
                                     << "-100"
                                     << "Yes"
                                     << "-";
        QTest::newRow("credit") << ""
                                << "100"
                                << "100.000"
                                << "No"
                                << "";
        // When both cells hold amounts, only the debit is used and the credit is ignored.
        QTest::newRow("both: the debit wins") << "50"
                                              << "70"
                                              << "-50"
                                              << "Yes"
                                              << "-";
        QTest::newRow("neither") << ""
                                 << ""
                                 << "0.000"
                                 << "No"
                                 << "";
        // A zero debit counts as no debit, so the credit decides the line.
        QTest::newRow("zero debit is a credit") << "0"
                                                << "20"
                                                << "20.000"
                                                << "No"
                                                << "";
        // A negative debit gives a positive amount but still carries the "-" prefix and counts as
        // deemed positive.
        QTest::newRow("negative debit") << "-5"
                                        << ""
                                        << "5"
                                        << "Yes"
                                        << "-";
        QTest::newRow("grouped debit") << "1,234.50"
                                       << ""
                                       << "-1234.5"
                                       << "Yes"
                                       << "-";
        // A text debit does not fit the Amount column, so the line falls through to its credit.
        QTest::newRow("text debit is a credit") << "n/a"
                                                << "7"
                                                << "7.000"
                                                << "No"
                                                << "";
    }
    void debitCreditRule()
    {
        QFETCH(QString, debitCell);
        QFETCH(QString, creditCell);
        // Both cells go through the Amount form first, so the rule only ever sees formatted text
        // such as "123.500" or the result of a cell that did not fit.
        const DebitCredit sign =
            DebitCreditRule(cellInForm(debitCell, CellForm::Amount), cellInForm(creditCell, CellForm::Amount));
        // `QTEST` compares each field of `DebitCredit` with the column of the same name in the
        // current row.
        QTEST(sign.amount, "amount");
        QTEST(sign.isDeemedPositive, "deemedPositive");
        QTEST(sign.signPrefix, "prefix");
    }

    // A sign prefix negates an amount: a negative amount on a debit line loses its sign.
    void signedAmount_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("signedText");

        QTest::newRow("credit") << ""
                                << "250.000"
                                << "250.000";
        QTest::newRow("debit") << "-"
                               << "250.000"
                               << "-250.000";
        // The "-" prefix negates whatever sign the amount has, so a negative debit comes out
        // positive.
        QTest::newRow("negative debit") << "-"
                                        << "-250.000"
                                        << "250.000";
        QTest::newRow("negative credit") << ""
                                         << "-250.000"
                                         << "-250.000";
        // A zero amount is not given a sign, and an empty amount stays empty.
        QTest::newRow("zero debit") << "-"
                                    << "0.000"
                                    << "0.000";
        QTest::newRow("empty debit") << "-"
                                     << ""
                                     << "";
    }
    void signedAmount()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, amount);
        QTEST(vouchers::signedAmount(prefix, amount), "signedText");
    }

    // Ids and counters kept as text count on by one; a text that is no number cannot.
    void nextCounter_data()
    {
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QString>("next");

        QTest::newRow("one") << "1"
                             << "2";
        QTest::newRow("nine") << "9"
                              << "10";
        QTest::newRow("zero") << "0"
                              << "1";
        // The count drops leading and surrounding blanks and zeros: "0099" becomes 100 and " 07 "
        // becomes 8.
        QTest::newRow("leading zeros") << "0099"
                                       << "100";
        QTest::newRow("nine digits") << "999999999"
                                     << "1000000000";
        QTest::newRow("padded") << " 07 "
                                << "8";
        QTest::newRow("past 32 bits") << "4294967295"
                                      << "4294967296";
        // The expected results are exact past 32 bits and past the digits a double holds exactly,
        // which checks that the count is not done in those types.
        QTest::newRow("past a double's digits") << "99999999999999999999"
                                                << "100000000000000000000";
        // An empty counter, or any text that is not wholly a number, gives no result and raises an
        // error.
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("text") << "A1"
                              << "";
        QTest::newRow("number then text") << "1a"
                                          << "";
    }
    void nextCounter()
    {
        QFETCH(QString, counter);
        QFETCH(QString, next);
        QString result;
        // `error` stays 0 unless `NextCounter` throws a `RuntimeError`, in which case `result`
        // stays empty.
        qint32 error = 0;
        try {
            result = NextCounter(counter);
        } catch (const errors::RuntimeError &e) {
            error = e.number();
        }
        QCOMPARE(result, next);
        // Rows that expect an empty result require the `TypeMismatch` error number; all other rows
        // require that nothing was thrown.
        QCOMPARE(error, next.isEmpty() ? errors::ErrNo::TypeMismatch : 0);
    }

    // A German user's locale writes "1.234,5"; the server reads only ".".
    void localeDoesNotCount()
    {
        // Captures the current default locale so it can be restored before any comparison. A
        // failing `QCOMPARE` returns early, so restoring afterwards could leave German as the
        // default for later tests.
        const QLocale previous;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString amount = cellInForm(u"1234.5"_s, CellForm::Amount);
        // The raw "2.5" is passed straight to the rule without going through `cellInForm`, so this
        // checks that the rule's own reading ignores the German decimal comma.
        const QString debit = DebitCreditRule(u"2.5"_s, QString()).amount;
        QLocale::setDefault(previous);
        QCOMPARE(amount, u"1234.500"_s);
        QCOMPARE(debit, u"-2.5"_s);
    }
};

// Builds `main` with a `QCoreApplication` and no GUI, then runs the test slots in declaration
// order.
QTEST_GUILESS_MAIN(TestVoucherNumbers)
#include "testvouchernumbers.moc"
