#include "masters/masterposting.h"
#include "vouchers/voucherposting.h"

#include <QTest>

#include <algorithm>
#include <iterator>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

using numbers::NumberClass;

// The class each number column of each import type is read by, as the user is told it: what may stand after its
// number, and whether a "%" alone is an empty cell. Written out here rather than taken from the types' own tables, so
// that a column moved to another class by mistake fails here.
struct PinnedClasses
{
    const char *keyword;
    // Each class's columns, separated by blanks.
    const char *amount;
    const char *quantity;
    const char *rate;
    const char *count;
};

// Type, then its amount, quantity, rate and count columns.
constexpr PinnedClasses pinnedClasses[] = {
    {"LEDGERS", "OPENINGBALANCE", "", "", ""},
    {"LEDGER GROUPS", "", "", "", ""},
    {"UNITS", "", "CONVERSION", "", "DECIMALPLACES"},
    {"GODOWNS", "", "", "", ""},
    {"STOCK GROUPS", "", "", "", ""},
    {"STOCK CATEGORIES", "", "", "", ""},
    {"STOCK ITEMS", "OPENINGVALUE", "BOMQTY CONVERSION DENOMINATOR MFGQTY OPENINGBALANCE OPENINGRATE STDCOST STDPRICE",
     "BASICRATEOFEXCISE RATEOFVAT", ""},
    {"COST CATEGORIES", "", "", "", ""},
    {"COST CENTRES", "", "", "", "SORTPOSITION"},
    {"TRANSACTIONS", "ADJAMOUNT CREDIT DEBIT", "", "", ""},
    {"QUICKTRANSACTIONS", "ADJAMOUNT AMOUNT COSTAMOUNT", "", "", ""},
    {"TDSTRANSACTIONS", "ADJAMOUNT COSTAMOUNT CREDIT DEBIT", "", "TDSRATE", ""},
    {"STTDSTRANSACTIONS", "ADJAMOUNT ASSESSABLEAMT CESS COSTAMOUNT CREDIT DEBIT SECCESS SERVICETAX", "", "TDSRATE", ""},
    {"VATTRANSACTIONS", "ADJAMOUNT ASSESSABLEAMT CESS COSTAMOUNT CREDIT DEBIT SECCESS SERVICETAX", "QUANTITY RATE",
     "TAXRATE", ""},
    {"VATTRANSACTIONSMC", "ADJAMOUNT ASSESSABLEAMT COSTAMOUNT CREDIT DEBIT EXCHANGERATE", "QUANTITY RATE", "TAXRATE",
     ""},
    {"ORDERS", "ADJAMOUNT COSTAMOUNT CREDIT DEBIT", "QUANTITY RATE", "", ""},
    {"NOTES", "ADJAMOUNT COSTAMOUNT CREDIT DEBIT", "QUANTITY RATE", "", ""},
    {"PHYSICALSTOCK", "", "BATCHQUANTITY", "", ""},
    {"STOCKJV", "AMOUNT BATCHAMOUNT", "BATCHQUANTITY QUANTITY RATE", "", ""},
    {"CRDRNOTES", "ADJAMOUNT CREDIT DEBIT", "", "", ""},
    {"SERVICETAXTRANSACTIONS", "ADJAMOUNT ASSESSABLEAMT CESS COSTAMOUNT CREDIT DEBIT SECCESS SERVICETAX", "",
     "SERVICETAXRATE", ""},
    {"ITEM TRANSACTIONS", "ADJAMOUNT CREDIT DEBIT", "QUANTITY RATE", "", ""},
    {"COST TRANSACTIONS", "ADJAMOUNT COSTAMOUNT CREDIT DEBIT", "", "", ""},
    {"SALE REGISTER", "ADJAMOUNT", "", "", ""},
};

QString className(NumberClass numberClass)
{
    switch (numberClass) {
    case NumberClass::Amount:
        return u"amount"_s;
    case NumberClass::Quantity:
        return u"quantity"_s;
    case NumberClass::Rate:
        return u"rate"_s;
    case NumberClass::Count:
        return u"count"_s;
    }
    return {};
}

QStringList shown(const QMultiMap<QString, NumberClass> &columns)
{
    QStringList lines;
    for (auto column = columns.cbegin(); column != columns.cend(); ++column)
        lines.append(column.key() + u' ' + className(column.value()));
    lines.sort();
    return lines;
}

QStringList shown(const PinnedClasses &pinned)
{
    QStringList lines;
    const std::pair<const char *, NumberClass> classes[] = {{pinned.amount, NumberClass::Amount},
                                                            {pinned.quantity, NumberClass::Quantity},
                                                            {pinned.rate, NumberClass::Rate},
                                                            {pinned.count, NumberClass::Count}};
    for (const auto &[keys, numberClass] : classes) {
        for (const QString &key : QString::fromLatin1(keys).split(u' ', Qt::SkipEmptyParts))
            lines.append(key + u' ' + className(numberClass));
    }
    lines.sort();
    return lines;
}

} // namespace

// Every import type's number columns and the class each is read by, against the table above: a column gained, lost
// or read by another class is a change the table must be told of.
class TestNumberClasses final : public QObject
{
    Q_OBJECT

private slots:
    void numberClassesOfEachType_data()
    {
        QTest::addColumn<QStringList>("read");
        QTest::addColumn<QStringList>("pinned");

        QStringList handled;
        for (const auto &handlers : {std::span<const sources::PostingHandler>(masters::masterHandlers),
                                     std::span<const sources::PostingHandler>(vouchers::voucherHandlers)}) {
            for (const sources::PostingHandler &handler : handlers) {
                handled.append(handler.keyword);
                const auto pinned =
                    std::find_if(std::begin(pinnedClasses), std::end(pinnedClasses), [&](const PinnedClasses &row) {
                        return handler.keyword == QLatin1String(row.keyword);
                    });
                QVERIFY2(pinned != std::end(pinnedClasses), handler.keyword.data());
                QTest::newRow(handler.keyword.data()) << shown(handler.columns().numbers) << shown(*pinned);
            }
        }
        for (const PinnedClasses &pinned : pinnedClasses)
            QVERIFY2(handled.contains(QLatin1String(pinned.keyword)), pinned.keyword);
    }
    void numberClassesOfEachType()
    {
        QFETCH(QStringList, read);
        QFETCH(QStringList, pinned);
        QCOMPARE(read, pinned);
    }
};

QTEST_GUILESS_MAIN(TestNumberClasses)
#include "testnumberclasses.moc"
