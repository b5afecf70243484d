/*
 * Checks how sources::loading::keepVouchersTogether reorders the row positions of a voucher table.
 * voucherTable builds the table from compact record strings, and each data row pairs a list of
 * records with the order it should produce. keepsVouchersTogether starts from the order 0 to n-1,
 * passes all five columns as the voucher's fields and compares the reordered positions.
 */
#include "sources/voucherorder.h"

#include <QTest>

#include <vector>

using namespace Qt::StringLiterals;
using sources::Table;
using sources::Value;

namespace {

// A table of records written "ID|VchType|VchDate|VchNo|SrNo", SrNo a number. A record written with "=" before it
// holds texts equal to the record above's but under ids of their own, as a reader may give them.
Table voucherTable(const QStringList &records)
{
    Table table({u"ID"_s, u"VchType"_s, u"VchDate"_s, u"VchNo"_s, u"SrNo"_s});
    for (QString record : records) {
        const bool ownIds = record.startsWith(u'=');
        if (ownIds)
            record.remove(0, 1);
        const QStringList cells = record.split(u'|');
        const qsizetype row = table.rowCount();
        table.appendRow();
        for (qsizetype field = 0; field < 4; ++field) {
            // Only the four text fields are set here, and an empty cell gets no id at all, which
            // is how a record without an ID is written.
            if (!cells.at(field).isEmpty())
                table.setId(row, field, ownIds ? table.addText(cells.at(field)) : table.internText(cells.at(field)));
        }
        table.setId(row, 4, table.intern(Value::number(cells.at(4).toDouble())));
    }
    return table;
}

} // namespace

class TestVoucherOrder final : public QObject
{
    Q_OBJECT

private slots:
    // The records in the order given, and the order keepVouchersTogether makes of it, by position.
    void keepsVouchersTogether_data()
    {
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QList<qsizetype>>("expected");

        QTest::newRow("every voucher together")
            << QStringList{u"A|Sales|20240401|1|1"_s, u"A|Sales|20240401|1|2"_s, u"B|Sales|20240401|1|1"_s}
            << QList<qsizetype>{0, 1, 2};
        // Expected lists are input positions: record 2, a second line of A whose type differs only
        // in letter case, moves up beside record 0, ahead of B.
        QTest::newRow("another voucher between")
            << QStringList{u"A|Sales|20240401|1|1"_s, u"B|Sales|20240401|1|1"_s, u"A|sales|20240401|1|2"_s}
            << QList<qsizetype>{0, 2, 1};
        QTest::newRow("brought together in SrNo order")
            << QStringList{u"A|Sales|20240401|1|3"_s, u"B|Sales|20240401|1|1"_s, u"A| SALES |20240401|1|1"_s,
                           u"A|Sales|20240401|1|2"_s}
            << QList<qsizetype>{2, 3, 0, 1};
        QTest::newRow("together, differing in letter case")
            << QStringList{u"A|Sales|20240401|1|2"_s, u"A|sales|20240401|1|1"_s} << QList<qsizetype>{1, 0};
        QTest::newRow("together, alike under other ids")
            << QStringList{u"A|Sales|20240401|1|2"_s, u"=A|Sales|20240401|1|1"_s} << QList<qsizetype>{0, 1};
        QTest::newRow("one ID, two vouchers")
            << QStringList{u"A|Sales|20240401|1|2"_s, u"B|Sales|20240401|1|1"_s, u"A|Sales|20240401|2|1"_s}
            << QList<qsizetype>{0, 1, 2};
        // Records 1 and 2, one with an empty ID and one with a blank ID, follow the joined A
        // voucher in their input order.
        QTest::newRow("records without an ID stay") << QStringList{u"A|Sales|20240401|1|1"_s, u"|Sales|20240401|1|1"_s,
                                                                   u" |Sales|20240401|1|1"_s, u"A|sales|20240401|1|2"_s}
                                                    << QList<qsizetype>{0, 3, 1, 2};
        // A's records, SrNo 5, 4 and 1 at positions 0, 2 and 4, come first as 4, 2, 0; B and C
        // then follow in input order.
        QTest::newRow("three stretches of one voucher")
            << QStringList{u"A|Sales|20240401|1|5"_s, u"B|Sales|20240401|1|1"_s, u"A|SALES|20240401|1|4"_s,
                           u"C|Sales|20240401|1|1"_s, u"A|sales|20240401|1|1"_s}
            << QList<qsizetype>{4, 2, 0, 1, 3};
    }
    void keepsVouchersTogether()
    {
        QFETCH(QStringList, records);
        QFETCH(QList<qsizetype>, expected);

        const Table table = voucherTable(records);
        std::vector<qsizetype> order(size_t(table.rowCount()));
        for (size_t row = 0; row < order.size(); ++row)
            order[row] = qsizetype(row);
        // Indexes 0 to 4 are ID, VchType, VchDate, VchNo and SrNo as built by voucherTable; order
        // is rewritten in place.
        sources::loading::keepVouchersTogether(table, {0, 1, 2, 3, 4}, order);
        QCOMPARE(QList<qsizetype>(order.begin(), order.end()), expected);
    }
};

QTEST_GUILESS_MAIN(TestVoucherOrder)
#include "testvoucherorder.moc"
