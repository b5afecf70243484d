/*
 * Feeds a two-row Payment voucher whose debit and credit cells are written with non-ASCII blanks,
 * signs, fractions or trailing balance marks through the grid loader and a voucher posting run.
 * Each row then checks either the ledger amounts the simulated server received or the refusal
 * status. init and cleanup bracket every data row with startPostingBed and stopBed, so each row
 * posts against its own bed. amountsSent reads the bodies of the recorded requests as XML and
 * keeps only the text of AMOUNT elements directly inside LEDGERENTRIES.LIST, in the order they
 * were sent.
 */
#include "grid/workgrid.h"
#include "support/gridloading.h"
#include "support/postingbed.h"
#include "support/reportederrors.h"
#include "support/testbed.h"
#include "support/testrun.h"
#include "vouchers/voucherposting.h"

#include <QTest>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

// The company is both the only company listed and the current one in the config built by init.
const QString company = u"Pelko Traders"_s;

// The amounts of the ledger lines of every request the server received, in order.
QStringList amountsSent(const testsupport::SimulatedServer &server)
{
    // Requests are walked in the order the server recorded them, and amounts in document order, so
    // the expected lists read as the debit line and then the credit line.
    QStringList amounts;
    for (const tallysim::RecordedRequest &request : server.requests()) {
        QXmlStreamReader xml(request.body);
        // A stack of the open element names; checking its top two entries keeps AMOUNT only where
        // its parent is LEDGERENTRIES.LIST, so amounts nested elsewhere in a request are skipped.
        QStringList path;
        while (!xml.atEnd()) {
            switch (xml.readNext()) {
            case QXmlStreamReader::StartElement:
                path.append(xml.qualifiedName().toString());
                break;
            case QXmlStreamReader::EndElement:
                // Popping on each end element keeps the stack as deep as the reader's current
                // nesting, which the parent check relies on.
                path.removeLast();
                break;
            case QXmlStreamReader::Characters:
                if (path.size() >= 2 && path.last() == u"AMOUNT"_s &&
                    path.at(path.size() - 2) == u"LEDGERENTRIES.LIST"_s)
                    amounts.append(xml.text().toString());
                break;
            default:
                break;
            }
        }
    }
    return amounts;
}

} // namespace

// Number cells written as people type or paste them beyond ASCII (no-break spaces between thousands, the minus
// sign, full-width signs, fractions, typographic apostrophes, the side of a balance after other text), through the
// loader and a voucher run to the amounts the server receives, or to the refusal on the voucher's last row.
class TestNumberCells final : public testsupport::TestBed<testsupport::HeadlessWindow>
{
    Q_OBJECT

private slots:
    void init()
    {
        tallysim::Config config{{company}, company};
        // Rent and Cash are the ledgers the two loaded rows name.
        config.ledgers = {u"Rent"_s, u"Cash"_s};
        startPostingBed(config);
    }
    void cleanup() { stopBed(); }

    void cellsReachTheServerAsShownOrAreRefused_data()
    {
        QTest::addColumn<QString>("debit");
        QTest::addColumn<QString>("credit");
        QTest::addColumn<QStringList>("amounts"); // empty: refused
        QTest::addColumn<QString>("status");      // of the voucher's last row when it is refused

        // %1 is filled with the debit cell exactly as typed, so the expected status quotes the
        // unconverted characters.
        const QString held = u"ERROR: the column DEBIT holds \"%1\", which is not a number; not posted."_s;
        const QStringList refused;
        // The debit arrives negated and the credit with three decimals, as the expected amounts
        // show: the debit "1 000" with a no-break space becomes -1000, and the credit "1000"
        // becomes 1000.000.
        QTest::newRow("no-break space between thousands")
            << u"1\u00A0000"_s << u"1000"_s << QStringList{u"-1000"_s, u"1000.000"_s} << QString();
        QTest::newRow("narrow no-break spaces")
            << u"1\u202F234\u202F567"_s << u"1234567"_s << QStringList{u"-1234567"_s, u"1234567.000"_s} << QString();
        // Both leading signs count as minus: the debit of minus 250 is sent as 250, and the credit
        // of full-width minus 250 is sent as -250.000.
        QTest::newRow("minus signs in front")
            << u"\u2212250"_s << u"\uFF0D250"_s << QStringList{u"250"_s, u"-250.000"_s} << QString();
        // In refused rows only the debit cell is unreadable; the credit stays a plain number, so
        // the status names the DEBIT column.
        QTest::newRow("minus sign after") << u"100\u2212"_s << u"100"_s << refused << held.arg(u"100\u2212"_s);
        QTest::newRow("dash after") << u"100\u2013"_s << u"100"_s << refused << held.arg(u"100\u2013"_s);
        QTest::newRow("fraction after") << u"12\u00BD"_s << u"12.5"_s << refused << held.arg(u"12\u00BD"_s);
        QTest::newRow("typographic apostrophe between thousands")
            << u"1\u2019000"_s << u"1000"_s << refused << held.arg(u"1\u2019000"_s);
        QTest::newRow("balance side after a slash and dash")
            << u"1,000.00/- Dr"_s << u"1000"_s << refused << held.arg(u"1,000.00/- Dr"_s);
    }
    void cellsReachTheServerAsShownOrAreRefused()
    {
        QFETCH(QString, debit);
        QFETCH(QString, credit);
        QFETCH(QStringList, amounts);
        QFETCH(QString, status);

        // The order of these names matches the order of the values in each loaded row.
        const QStringList fields{u"VchType"_s, u"VchDate"_s, u"VchNo"_s,  u"SrNo"_s,     u"RefNo"_s,
                                 u"Ledger"_s,  u"Debit"_s,   u"Credit"_s, u"Narration"_s};
        const QString payment = u"Payment"_s;
        const QString date = u"20240401"_s;
        // Both rows share VchType, VchDate and VchNo and differ only in SrNo, so they are loaded
        // as one voucher with a Rent debit line and a Cash credit line.
        testsupport::loadRows(*m_window, u"TRANSACTIONS"_s, fields,
                              {{payment, date, u"1"_s, u"1"_s, {}, u"Rent"_s, debit, {}, {}},
                               {payment, date, u"1"_s, u"2"_s, {}, u"Cash"_s, {}, credit, {}}});
        vouchers::PostTransaction(testsupport::runOn(*m_window));

        testsupport::verifySentOrRefused(*m_window, *m_prompter, *m_server, 2, status);
        // For a refused row the expected list is empty, so no ledger amount may reach the server.
        QCOMPARE(amountsSent(*m_server), amounts);
    }

private:
};

// Provides main with a QCoreApplication rather than a GUI application.
QTEST_GUILESS_MAIN(TestNumberCells)
#include "testnumbercells.moc"
