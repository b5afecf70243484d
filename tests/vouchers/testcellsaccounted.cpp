#include "sources/workgrid.h"
#include "support/gridloading.h"
#include "support/headlesswindow.h"
#include "support/postingbed.h"
#include "support/reportederrors.h"
#include "support/simulatedserver.h"
#include "support/testbed.h"
#include "vouchers/voucherposting.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString company = QStringLiteral("Pelko Traders");

// The cells of a voucher every type posts as it stands, beside its key.
const QMap<QString, QString> commonCells{{u"REFNO"_s, u"R-1"_s}, {u"NARRATION"_s, u"Rent for April"_s}};
const QMap<QString, QString> ledgerLine{{u"LEDGER"_s, u"Cash"_s}, {u"DEBIT"_s, u"100"_s}};

// The first row of a voucher each type sends without a word, by the type's keyword.
QMap<QString, QString> firstRowOf(const QString &keyword)
{
    if (keyword == u"QUICKTRANSACTIONS"_s)
        return {{u"DRLEDGER"_s, u"Cash"_s}, {u"CRLEDGER"_s, u"Sales"_s}, {u"AMOUNT"_s, u"100"_s}};
    if (keyword == u"VATTRANSACTIONSMC"_s)
        return {{u"LEDGER"_s, u"Cash"_s},
                {u"DEBIT"_s, u"100"_s},
                {u"VCHCURRENCY"_s, u"USD"_s},
                {u"BASECURRENCY"_s, u"INR"_s},
                {u"EXCHANGERATE"_s, u"2"_s}};
    if (keyword == u"PHYSICALSTOCK"_s)
        return {{u"ITEMNAME"_s, u"Widget"_s}, {u"BATCHQUANTITY"_s, u"5"_s}};
    if (keyword == u"STOCKJV"_s)
        return {{u"ITEMNAME"_s, u"Widget"_s}, {u"QUANTITY"_s, u"5"_s}, {u"UNIT"_s, u"Nos"_s},
                {u"RATE"_s, u"2"_s},          {u"AMOUNT"_s, u"10"_s},  {u"DIRECTION"_s, u"IN"_s}};
    return ledgerLine;
}

// The cells that tell a row's voucher; every row of the voucher carries them.
const QMap<QString, QString> voucherKey{
    {u"VCHTYPE"_s, u"Journal"_s}, {u"VCHDATE"_s, u"20240401"_s}, {u"VCHNO"_s, u"1"_s}};

// The one cell of a case holds a value that occurs nowhere else in it, and that a number column reads as well as a
// text column.
const QString cellValue = u"4321.75"_s;

QStringList rowOf(const QStringList &fields, const QMap<QString, QString> &cells)
{
    QStringList row;
    for (const QString &field : fields)
        row.append(cells.value(field));
    return row;
}

} // namespace

// Every column a voucher type reads, walked from the type's own tables: one cell of it on a later row of a voucher
// either reaches the request of that voucher, or keeps the voucher from the server with its row saying why. A
// column added to a type's tables is tried here without a line of test more.
class TestCellsAccounted final : public testsupport::TestBed<testsupport::HeadlessWindow>
{
    Q_OBJECT

private slots:
    void init()
    {
        tallysim::Config config{{company}, company};
        config.ledgers = {u"Sales"_s};
        config.stockItems = {u"Widget"_s};
        startPostingBed(config);
    }
    void cleanup() { stopBed(); }

    void laterRowCell_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<int>("handler");
        QTest::addColumn<QString>("key");

        int index = 0;
        for (const sources::PostingHandler &handler : vouchers::voucherHandlers) {
            const QString keyword = handler.keyword;
            // A register posts each row alone, its lines in the columns its map names (testvoucherregisters).
            if (keyword != u"SALE REGISTER"_s) {
                for (const QString &key : handler.columns().read) {
                    if (voucherKey.contains(key) || key == sources::IdKey)
                        continue;
                    QTest::addRow("%s %s", qPrintable(keyword), qPrintable(key)) << keyword << index << key;
                }
            }
            ++index;
        }
    }
    void laterRowCell()
    {
        QFETCH(QString, keyword);
        QFETCH(int, handler);
        QFETCH(QString, key);
        const sources::PostingHandler &posting = vouchers::voucherHandlers[handler];

        // Without an ID column the type, date and number tell the voucher.
        QStringList fields = posting.columns().read;
        fields.removeAll(sources::IdKey);
        fields.append(u"SRNO"_s);
        QMap<QString, QString> first = voucherKey;
        first.insert(commonCells);
        first.insert(firstRowOf(keyword));
        first.insert(u"SRNO"_s, u"1"_s);
        QMap<QString, QString> later = voucherKey;
        later.insert(u"SRNO"_s, u"2"_s);

        testsupport::loadRows(*m_window, keyword, fields, {rowOf(fields, first)});
        posting.post(*m_window);
        QCOMPARE(testsupport::reportedErrors(*m_prompter), QStringList());
        QVERIFY2(m_server->requests().size() == 1, qPrintable(m_window->workGrid().text(1, sources::ProcessStatusKey)));
        const QByteArray without = m_server->requests().front().body;
        m_server->clearRequests();

        later.insert(key, cellValue);
        testsupport::loadRows(*m_window, keyword, fields, {rowOf(fields, first), rowOf(fields, later)});
        posting.post(*m_window);
        QCOMPARE(testsupport::reportedErrors(*m_prompter), QStringList());
        const QString status = m_window->workGrid().text(2, sources::ProcessStatusKey);
        if (m_server->requests().isEmpty()) {
            QVERIFY2(status.startsWith(u"ERROR: row 2 "_s), qPrintable(status));
            return;
        }
        const QByteArray with = m_server->requests().front().body;
        // A cell the type leaves out on purpose, such as the ledger of a line of no amount, loses nothing.
        if (posting.columns().leftOut.contains(key) && with == without)
            return;
        QVERIFY2(with.contains(cellValue.toUtf8()), qPrintable(u"%1 reached no line: %2"_s.arg(key, status)));
        QVERIFY(with != without);
    }

private:
};

QTEST_GUILESS_MAIN(TestCellsAccounted)
#include "testcellsaccounted.moc"
