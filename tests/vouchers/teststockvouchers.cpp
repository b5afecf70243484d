#include "grid/workgrid.h"
#include "support/golden.h"
#include "support/gridloading.h"
#include "support/headlesswindow.h"
#include "support/postingbed.h"
#include "support/postingrecord.h"
#include "support/reportederrors.h"
#include "support/scriptedprompter.h"
#include "support/simulatedserver.h"
#include "support/testbed.h"
#include "support/testenvironment.h"
#include "support/testrun.h"
#include "vouchers/voucherposting.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

using PostingProcedure = sources::PostingProcedure;
Q_DECLARE_METATYPE(PostingProcedure)

namespace {

const QString company = QStringLiteral("Pelko Traders");

// The staged item and batch rows, as their ids join them: "<table> <voucher id> <entry id> [<batch id>] <name>".
const char *const stagedRowQueries[] = {
    "SELECT 'In', FK_VchID, InEID, StockItemName_ FROM InventoryEntryIN",
    "SELECT 'Out', FK_VchID, InEID, StockItemName_ FROM InventoryEntryOut",
    "SELECT 'All', FK_VchID, InEID, StockItemName_ FROM AllInventoryEntry",
    "SELECT 'Batch', FK_VchID, FK_InEID || ' ' || BaAID, GodownName_ FROM BatchAllocation",
};

const QStringList journalFields{u"VchType"_s,   u"VchDate"_s,   u"VchNo"_s,      u"SrNo"_s,       u"RefNo"_s,
                                u"Narration"_s, u"ItemName"_s,  u"Quantity"_s,   u"Unit"_s,       u"Rate"_s,
                                u"Amount"_s,    u"Direction"_s, u"GodownName"_s, u"BatchAmount"_s};

// A stock journal row: an item moved in the direction given, with a batch row in the main store.
QStringList journalRow(const QString &direction)
{
    return {u"Stock Journal"_s, u"20240401"_s, u"1"_s,  u"1"_s,    u"SJ-1"_s,       u"Move"_s, u"Widget"_s, u"2"_s,
            u"Nos"_s,           u"5"_s,        u"10"_s, direction, u"Main Store"_s, u"10"_s};
}

const QStringList physicalFields{u"VchType"_s,   u"VchDate"_s,  u"VchNo"_s,      u"SrNo"_s,          u"RefNo"_s,
                                 u"Narration"_s, u"ItemName"_s, u"GodownName"_s, u"BatchQuantity"_s, u"ID"_s};

// A physical stock row of one voucher: its serial number, item and ID.
QStringList physicalRow(const QString &serial, const QString &item, const QString &id)
{
    return {u"Physical Stock"_s, u"20240401"_s, u"1"_s,          serial, u"PS-1"_s,
            u"Count"_s,          item,          u"Main Store"_s, u"5"_s, id};
}

// The columns either stock type reads, and a row of voucher number 1 of 20240401 of that type: its serial and the
// cells named, the rest empty.
const QStringList stockFields{u"VchType"_s,    u"VchDate"_s,       u"VchNo"_s,     u"SrNo"_s,
                              u"RefNo"_s,      u"Narration"_s,     u"ItemName"_s,  u"Quantity"_s,
                              u"Unit"_s,       u"Rate"_s,          u"Amount"_s,    u"Direction"_s,
                              u"GodownName"_s, u"BatchQuantity"_s, u"BatchUnit"_s, u"BatchAmount"_s};

using Cells = testsupport::NamedCells;

QStringList stockRow(const QString &type, const QString &serial, const Cells &cells)
{
    const Cells key{{u"VchType"_s, type}, {u"VchDate"_s, u"20240401"_s}, {u"VchNo"_s, u"1"_s},
                    {u"SrNo"_s, serial},  {u"RefNo"_s, u"S-1"_s},        {u"Narration"_s, u"Stock"_s}};
    return testsupport::fieldRow(stockFields, key + cells);
}

} // namespace

class TestStockVouchers final : public testsupport::TestBed<testsupport::HeadlessWindow>
{
    Q_OBJECT

private slots:
    void init()
    {
        tallysim::Config config{{company}, company};
        config.stockItems = {u"Widget"_s, u"Gadget"_s};
        startPostingBed(config);
    }
    void cleanup() { stopBed(); }

    // A file of each stock type goes through the loader, the run, the staging file and the builder to the server:
    // the requests, the marks and the staged item and batch ids are the expected files.
    // Stock journals: an outward item with two batch rows, the second on a row without an item, then an inward
    // item; a voucher whose reference and direction carry on from the voucher before, whose amounts are negated
    // as numbers and whose second direction has blanks around it; a direction that is neither IN nor OUT and a
    // godown before any item, each keeping its voucher from the server. DIRECTION stands first in the file.
    // Physical stock: an ID column, whose rows with an empty ID continue the voucher above; items numbered from
    // 2 and their batch rows from 1; a voucher the server refuses, marked by its ID; a godown before any item.
    void goldenRun_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("listText");
        QTest::addColumn<PostingProcedure>("procedure");

        QTest::newRow("stock journals") << "stock-journals"
                                        << "STOCKJV" << &vouchers::PostStockJV;
        QTest::newRow("physical stock") << "physical-stock"
                                        << "PHYSICALSTOCK" << &vouchers::PostPhysicalStock;
    }
    void goldenRun()
    {
        QFETCH(QString, file);
        QFETCH(QString, listText);
        QFETCH(PostingProcedure, procedure);

        testsupport::postFileAsExpected(*m_window, *m_prompter, *m_server, file, listText, procedure);
        if (QTest::currentTestFailed())
            return;
        testsupport::compareWithGolden(stagedRows(), u"vouchers/"_s + file + u".staged.txt"_s);
    }

    // DIRECTION is compared in any letter case and without the blanks around it. Anything else on an item row,
    // an empty direction or a source without the column included, keeps the voucher from the server and says
    // which row and what direction.
    void journalDirection_data()
    {
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("entry");

        QTest::newRow("IN") << u"IN"_s << u"INVENTORYENTRIESIN.LIST"_s;
        QTest::newRow("in") << u"in"_s << u"INVENTORYENTRIESIN.LIST"_s;
        QTest::newRow("Out") << u"Out"_s << u"INVENTORYENTRIESOUT.LIST"_s;
        QTest::newRow("blanks around") << u"  OUT "_s << u"INVENTORYENTRIESOUT.LIST"_s;
        QTest::newRow("other") << u"Sideways"_s << QString();
        QTest::newRow("blanks") << u"   "_s << QString();
        QTest::newRow("empty") << u""_s << QString();
        QTest::newRow("no column") << u"(none)"_s << QString();
    }
    void journalDirection()
    {
        QFETCH(QString, direction);
        QFETCH(QString, entry);

        QStringList fields = journalFields;
        QStringList row = journalRow(direction);
        if (direction == u"(none)"_s) {
            const qsizetype column = fields.indexOf(u"Direction"_s);
            fields.removeAt(column);
            row.removeAt(column);
            direction.clear();
        }
        testsupport::loadRows(*m_window, u"STOCKJV"_s, fields, {row});
        vouchers::PostStockJV(testsupport::runOn(*m_window));

        QCOMPARE(testsupport::reportedErrors(*m_prompter), QStringList());
        const QString status = m_window->workGrid().text(1, u"PROCESSSTATUS"_s);
        if (entry.isEmpty()) {
            QCOMPARE(m_server->requests().size(), 0);
            QCOMPARE(status, u"ERROR: row 1 gives its item the direction \""_s + direction +
                                 u"\", neither IN nor OUT; the voucher was not sent"_s);
            return;
        }
        QVERIFY2(status.contains(u"CREATED"_s), qPrintable(status));
        QCOMPARE(m_server->requests().size(), 1);
        const QByteArray body = m_server->requests().first().body;
        const bool inward = entry == u"INVENTORYENTRIESIN.LIST"_s;
        QCOMPARE(body.count(QByteArray("<" + entry.toLatin1() + ">")), 1);
        QCOMPARE(body.count("<AMOUNT>-10.000</AMOUNT>"), inward ? 2 : 0);
        QCOMPARE(body.count("<AMOUNT>10.000</AMOUNT>"), inward ? 0 : 2);
    }

    // With an ID column, a row whose ID is empty (left so in the work grid) continues the voucher above it, and
    // only a row with an ID of its own opens the next.
    void physicalStockRowsWithoutId()
    {
        testsupport::loadRows(*m_window, u"PHYSICALSTOCK"_s, physicalFields,
                              {physicalRow(u"1"_s, u"Widget"_s, u"PS-A"_s), physicalRow(u"2"_s, u"Gadget"_s, {}),
                               physicalRow(u"3"_s, u"Widget"_s, {}), physicalRow(u"4"_s, u"Gadget"_s, u"PS-B"_s)});
        sources::WorkGrid &grid = m_window->workGrid();
        grid.setText(2, u"ID"_s, QString());
        grid.setText(3, u"ID"_s, QString());
        vouchers::PostPhysicalStock(testsupport::runOn(*m_window));

        QCOMPARE(testsupport::reportedErrors(*m_prompter), QStringList());
        const QList<tallysim::RecordedRequest> requests = m_server->requests();
        QCOMPARE(requests.size(), 2);
        QVERIFY(requests.at(0).body.contains("REMOTEID=\"PS-A\""));
        QCOMPARE(requests.at(0).body.count("<ALLINVENTORYENTRIES.LIST>"), 3);
        QVERIFY(requests.at(1).body.contains("REMOTEID=\"PS-B\""));
        QCOMPARE(requests.at(1).body.count("<ALLINVENTORYENTRIES.LIST>"), 1);
        QVERIFY(grid.text(3, u"PROCESSSTATUS"_s).contains(u"CREATED"_s));
        QVERIFY(grid.text(4, u"PROCESSSTATUS"_s).contains(u"CREATED"_s));
    }

    // A row without an ID continues the voucher above it, but a date of its own would be lost there: that voucher
    // is refused. A row with an ID opens a voucher where its voucher type, date or number changes, though its ID is
    // the one above; once the voucher above is refused, nothing of that ID has been posted.
    void physicalStockIdOnTwoDates()
    {
        QStringList otherDate = physicalRow(u"2"_s, u"Gadget"_s, {});
        otherDate[physicalFields.indexOf(u"VchDate"_s)] = u"20240402"_s;
        QStringList secondVoucher = physicalRow(u"3"_s, u"Widget"_s, u"PS-A"_s);
        secondVoucher[physicalFields.indexOf(u"VchDate"_s)] = u"20240403"_s;
        testsupport::loadRows(*m_window, u"PHYSICALSTOCK"_s, physicalFields,
                              {physicalRow(u"1"_s, u"Widget"_s, u"PS-A"_s), otherDate, secondVoucher});
        sources::WorkGrid &grid = m_window->workGrid();
        grid.setText(2, u"ID"_s, QString());
        vouchers::PostPhysicalStock(testsupport::runOn(*m_window));

        QCOMPARE(testsupport::reportedErrors(*m_prompter), QStringList());
        const QList<tallysim::RecordedRequest> requests = m_server->requests();
        QCOMPARE(requests.size(), 1);
        QVERIFY(requests.at(0).body.contains("REMOTEID=\"PS-A\""));
        QVERIFY(requests.at(0).body.contains("<DATE>20240403</DATE>"));
        QCOMPARE(
            grid.text(2, u"PROCESSSTATUS"_s),
            u"ERROR: row 2 gives VCHDATE 20240402, which no line of its voucher takes; the voucher was not sent"_s);
        QVERIFY(grid.text(3, u"PROCESSSTATUS"_s).contains(u"CREATED"_s));
    }

    // With an ID column, a first row without an ID belongs to no voucher: it is refused with its row saying so,
    // and the run goes on with the next voucher.
    void physicalStockFirstRowWithoutId()
    {
        testsupport::loadRows(*m_window, u"PHYSICALSTOCK"_s, physicalFields,
                              {physicalRow(u"1"_s, u"Widget"_s, {}), physicalRow(u"2"_s, u"Gadget"_s, u"PS-A"_s)});
        vouchers::PostPhysicalStock(testsupport::runOn(*m_window));

        QCOMPARE(testsupport::reportedErrors(*m_prompter), QStringList());
        QCOMPARE(m_server->requests().size(), 1);
        QCOMPARE(m_window->workGrid().text(1, u"PROCESSSTATUS"_s),
                 u"ERROR: row 1 has no ID; the voucher was not sent"_s);
        QVERIFY(m_window->workGrid().text(2, u"PROCESSSTATUS"_s).contains(u"CREATED"_s));
    }

    // A row without an item moves nothing of its own: it adds only its batch row to the item above, when it names
    // a godown, of BATCHQUANTITY (and in a stock journal BATCHAMOUNT). A stock journal's QUANTITY or AMOUNT other
    // than 0 on such a row, unless its batch row takes one of its own, and a physical count's quantity on a row
    // that names neither item nor godown, would be lost, and keep the voucher from the server, its last row naming
    // the row and why.
    void rowWithoutItem_data()
    {
        QTest::addColumn<QString>("listText");
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QString>("status"); // of the voucher's last row; empty when the voucher goes out

        const QString journal = u"Stock Journal"_s;
        const QStringList moved = stockRow(journal, u"1"_s,
                                           {{u"ItemName"_s, u"Widget"_s},
                                            {u"Quantity"_s, u"6"_s},
                                            {u"Unit"_s, u"Nos"_s},
                                            {u"Rate"_s, u"5"_s},
                                            {u"Amount"_s, u"30"_s},
                                            {u"Direction"_s, u"OUT"_s},
                                            {u"GodownName"_s, u"Main Store"_s},
                                            {u"BatchQuantity"_s, u"2"_s},
                                            {u"BatchAmount"_s, u"10"_s}});
        auto batch = [&journal](const Cells &cells) {
            return stockRow(journal, u"2"_s, Cells{{u"GodownName"_s, u"Side Store"_s}} + cells);
        };
        const QString refused = u"ERROR: row 2 gives %1 but no %2 for it to go to; the voucher was not sent"_s;
        QTest::newRow("journal: a quantity on a batch row")
            << u"STOCKJV"_s << QList{moved, batch({{u"Quantity"_s, u"4"_s}})}
            << refused.arg(u"a quantity"_s, u"ITEMNAME"_s);
        QTest::newRow("journal: an amount on a batch row")
            << u"STOCKJV"_s << QList{moved, batch({{u"BatchQuantity"_s, u"4"_s}, {u"Amount"_s, u"20"_s}})}
            << refused.arg(u"an amount"_s, u"ITEMNAME"_s);
        QTest::newRow("journal: an amount without a godown")
            << u"STOCKJV"_s << QList{moved, stockRow(journal, u"2"_s, {{u"Amount"_s, u"20"_s}})}
            << refused.arg(u"an amount"_s, u"ITEMNAME"_s);
        QTest::newRow("journal: a batch row of its own quantity and amount")
            << u"STOCKJV"_s
            << QList{moved, batch({{u"Quantity"_s, u"4"_s},
                                   {u"Amount"_s, u"20"_s},
                                   {u"BatchQuantity"_s, u"4"_s},
                                   {u"BatchAmount"_s, u"20"_s}})}
            << QString();
        QTest::newRow("journal: amounts of 0 on a batch row")
            << u"STOCKJV"_s
            << QList{moved, batch({{u"Quantity"_s, u"0"_s}, {u"Amount"_s, u"0.00"_s}, {u"BatchQuantity"_s, u"4"_s}})}
            << QString();

        const QString count = u"Physical Stock"_s;
        const QStringList counted =
            stockRow(count, u"1"_s,
                     {{u"ItemName"_s, u"Widget"_s}, {u"GodownName"_s, u"Main Store"_s}, {u"BatchQuantity"_s, u"5"_s}});
        QTest::newRow("physical stock: a quantity without an item or godown")
            << u"PHYSICALSTOCK"_s << QList{counted, stockRow(count, u"2"_s, {{u"BatchQuantity"_s, u"4"_s}})}
            << refused.arg(u"a quantity"_s, u"ITEMNAME or GODOWNNAME"_s);
        QTest::newRow("physical stock: a quantity of 0 without an item or godown")
            << u"PHYSICALSTOCK"_s << QList{counted, stockRow(count, u"2"_s, {{u"BatchQuantity"_s, u"0"_s}})}
            << QString();
    }
    void rowWithoutItem()
    {
        QFETCH(QString, listText);
        QFETCH(QList<QStringList>, rows);
        QFETCH(QString, status);

        testsupport::loadRows(*m_window, listText, stockFields, rows);
        (listText == u"STOCKJV"_s ? vouchers::PostStockJV : vouchers::PostPhysicalStock)(testsupport::runOn(*m_window));

        testsupport::verifySentOrRefused(*m_window, *m_prompter, *m_server, int(rows.size()), status);
    }

    // A batch quantity goes out as its number, joined to BATCHUNIT: in a sheet without that column, a unit after the
    // number would be lost, and keeps the voucher from the server with its row saying so; a number alone goes.
    void batchUnitWithoutColumn_data()
    {
        QTest::addColumn<QString>("listText");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("status"); // empty when the voucher goes out

        const QString refused = u"ERROR: the column BATCHQUANTITY holds \"10 Kg\", whose unit \"Kg\" is not sent: the "
                                u"sheet has no BATCHUNIT column; not posted."_s;
        for (const QString &listText : {u"PHYSICALSTOCK"_s, u"STOCKJV"_s}) {
            QTest::addRow("%s, a unit", qPrintable(listText)) << listText << u"10 Kg"_s << refused;
            QTest::addRow("%s, a number alone", qPrintable(listText)) << listText << u"10"_s << QString();
        }
    }
    void batchUnitWithoutColumn()
    {
        QFETCH(QString, listText);
        QFETCH(QString, quantity);
        QFETCH(QString, status);

        const bool journal = listText == u"STOCKJV"_s;
        QStringList fields = stockFields;
        fields.removeOne(u"BatchUnit"_s);
        const Cells moved{{u"Quantity"_s, u"10"_s}, {u"Unit"_s, u"Nos"_s},     {u"Rate"_s, u"1"_s},
                          {u"Amount"_s, u"10"_s},   {u"Direction"_s, u"IN"_s}, {u"BatchAmount"_s, u"10"_s}};
        Cells cells{{u"ItemName"_s, u"Widget"_s}, {u"GodownName"_s, u"Main Store"_s}, {u"BatchQuantity"_s, quantity}};
        if (journal)
            cells += moved;
        QStringList row = stockRow(journal ? u"Stock Journal"_s : u"Physical Stock"_s, u"1"_s, cells);
        row.removeAt(stockFields.indexOf(u"BatchUnit"_s));
        testsupport::loadRows(*m_window, listText, fields, {row});
        (journal ? vouchers::PostStockJV : vouchers::PostPhysicalStock)(testsupport::runOn(*m_window));

        testsupport::verifySentOrRefused(*m_window, *m_prompter, *m_server, 1, status);
    }

private:
    QByteArray stagedRows() const
    {
        QByteArray text;
        {
            QSqlDatabase database = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"check"_s);
            database.setDatabaseName(m_env->programFile(u"Pelko10.DAT"_s));
            if (!database.open())
                return "staging file not opened\n";
            for (const char *sql : stagedRowQueries) {
                QSqlQuery query(database);
                if (!query.exec(QString::fromLatin1(sql) +
                                u" WHERE CompanyName = 'Pelko Traders' ORDER BY FK_VchID + 0, 3"_s)) {
                    text += "query failed: " + QByteArray(sql) + '\n';
                    continue;
                }
                while (query.next()) {
                    QStringList values;
                    for (int column = 0; column < query.record().count(); ++column)
                        values.append(query.value(column).toString());
                    text += values.join(QLatin1Char(' ')).toUtf8() + '\n';
                }
            }
        }
        QSqlDatabase::removeDatabase(u"check"_s);
        return text;
    }
};

QTEST_GUILESS_MAIN(TestStockVouchers)
#include "teststockvouchers.moc"
