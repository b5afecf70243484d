#include "run/takencells.h"
#include "support/texts.h"

#include <QTest>

using namespace Qt::StringLiterals;
using numbers::NumberClass;
using sources::CellForm;
using sources::ColumnUse;

namespace {

// A type's tables as a registry sees them: a quantity whose unit column is joined into its member, a rate column
// a second table reads again as a quantity, and a column the source may lack.
struct Item
{
    QString name;
    QString quantity;
    QString rate;
    QString remark;
};
struct Extra
{
    QString rate;
};
constexpr sources::Column<Item> itemColumns[] = {
    {"NAME", &Item::name},
    {"QTY", &Item::quantity, ColumnUse::Required, CellForm::Number, NumberClass::Quantity, nullptr, "UNIT",
     sources::JoinedUnit::IntoNumber},
    {"RATE", &Item::rate, ColumnUse::Required, CellForm::RateAsText},
    {"REMARK", &Item::remark, ColumnUse::Optional},
};
constexpr sources::Column<Extra> extraColumns[] = {
    {"RATE", &Extra::rate, ColumnUse::Optional, CellForm::NumberAsText, NumberClass::Quantity, "UNIT"},
};

} // namespace

Q_DECLARE_METATYPE(std::optional<NumberClass>)

// The one value test and repeat rule that masters and vouchers share, and the refusal words each family passes in.
class TestTakenCells final : public QObject
{
    Q_OBJECT

private slots:
    // Blanks of every kind hold nothing; a number column's cell holds nothing when its class reads it as 0, and a
    // cell its class does not read as a number holds a value, so that a fault of the sheet is not passed over.
    void holdsValue_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<std::optional<NumberClass>>("numberClass"); // none for a text column
        QTest::addColumn<bool>("holds");

        const std::optional<NumberClass> text;
        QTest::newRow("empty") << QString() << text << false;
        for (const testsupport::BlankKind &blank : testsupport::blankKinds()) {
            QTest::addRow("%s, text", blank.name) << blank.text + blank.text << text << false;
            QTest::addRow("%s, amount", blank.name) << blank.text << std::optional(NumberClass::Amount) << false;
        }
        QTest::newRow("0 in a text column") << u"0"_s << text << true;
        QTest::newRow("0.00 amount") << u"0.00"_s << std::optional(NumberClass::Amount) << false;
        QTest::newRow("lone minus") << u"-"_s << std::optional(NumberClass::Amount) << false;
        QTest::newRow("0/- amount") << u"0/-"_s << std::optional(NumberClass::Amount) << false;
        QTest::newRow("1,500.00 amount") << u"1,500.00"_s << std::optional(NumberClass::Amount) << true;
        QTest::newRow("abc amount") << u"abc"_s << std::optional(NumberClass::Amount) << true;
        QTest::newRow("12 Nos quantity") << u"12 Nos"_s << std::optional(NumberClass::Quantity) << true;
        QTest::newRow("0% rate") << u"0%"_s << std::optional(NumberClass::Rate) << false;
        QTest::newRow("% alone rate") << u"%"_s << std::optional(NumberClass::Rate) << false;
        QTest::newRow("12.5% rate") << u"12.5%"_s << std::optional(NumberClass::Rate) << true;
        QTest::newRow("12.5% amount") << u"12.5%"_s << std::optional(NumberClass::Amount) << true;
        QTest::newRow("2.5 count") << u"2.5"_s << std::optional(NumberClass::Count) << true;
    }
    void holdsValue()
    {
        QFETCH(QString, cell);
        QFETCH(std::optional<NumberClass>, numberClass);
        QFETCH(bool, holds);
        QCOMPARE(sources::holdsTakeableValue(cell, numberClass), holds);
    }

    void repeats_data()
    {
        QTest::addColumn<QString>("taken");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("repeats");

        QTest::newRow("same") << u"12 Main Road"_s << u"12 Main Road"_s << true;
        for (const testsupport::BlankKind &blank : testsupport::blankKinds()) {
            QTest::addRow("%s around the repeat", blank.name)
                << u"12 Main Road"_s << blank.text + u"12 Main Road"_s + blank.text << true;
            QTest::addRow("%s around the value taken", blank.name)
                << blank.text + u"12 Main Road"_s << u"12 Main Road"_s << true;
        }
        QTest::newRow("a blank inside") << u"12 Main Road"_s << u"12  Main Road"_s << false;
        QTest::newRow("letter case") << u"Acme"_s << u"ACME"_s << false;
        QTest::newRow("the same number written otherwise") << u"1500"_s << u"1,500.00"_s << false;
    }
    void repeats()
    {
        QFETCH(QString, taken);
        QFETCH(QString, cell);
        QFETCH(bool, repeats);
        QCOMPARE(sources::repeatsTakenValue(taken, cell), repeats);
    }

    // A cell is taken on its row only, until the account is started afresh; the refusal says it in the words given.
    void account()
    {
        sources::TakenCells cells(u"no part of its ledger"_s);
        const int parent = cells.declare(u"PARENT"_s, 2, std::nullopt);
        const int balance = cells.declare(u"OPENINGBALANCE"_s, 4, NumberClass::Quantity);
        cells.readAsNumber(balance, NumberClass::Rate);
        QCOMPARE(cells.columnAt(4), balance);
        QCOMPARE(cells.columnAt(3), -1);
        QVERIFY(!cells.holdsValue(balance, u"0%"_s));
        QVERIFY(cells.holdsValue(parent, u"0"_s));

        cells.take(parent, 1);
        QVERIFY(cells.taken(parent, 1));
        QVERIFY(!cells.taken(parent, 2));
        QVERIFY(!cells.taken(balance, 1));
        cells.forget();
        QVERIFY(!cells.taken(parent, 1));

        QCOMPARE(cells.lostCell(parent, u"Sundry Debtors"_s, QString()),
                 u"gives PARENT Sundry Debtors, which no part of its ledger takes"_s);
        QCOMPARE(cells.lostCell(balance, u"%1"_s, u"the ledger takes its OPENINGBALANCE from row 1"_s),
                 u"gives OPENINGBALANCE %1, which no part of its ledger takes: the ledger takes its OPENINGBALANCE "
                 u"from row 1"_s);
    }

    // What a type declares once is what the import types list and what its cells are checked in: each key once, in
    // the order first read, a joined unit as a column of its own, a key read by two tables as one column holding the
    // numbers of both.
    void registry()
    {
        sources::ColumnRegistry<> columns;
        columns.add(std::span<const sources::Column<Item>>(itemColumns))
            .add(std::span<const sources::Column<Extra>>(extraColumns));

        const sources::TypeColumns listed = columns.typeColumns();
        QCOMPARE(listed.read, QStringList({u"NAME"_s, u"QTY"_s, u"UNIT"_s, u"RATE"_s, u"REMARK"_s}));
        QCOMPARE(listed.needed, QStringList({u"NAME"_s, u"QTY"_s, u"UNIT"_s, u"RATE"_s}));
        const QMultiMap<QString, NumberClass> numbers{
            {u"QTY"_s, NumberClass::Quantity}, {u"RATE"_s, NumberClass::Rate}, {u"RATE"_s, NumberClass::Quantity}};
        QCOMPARE(listed.numbers, numbers);
        const QMap<QString, QString> units{{u"QTY"_s, u"UNIT"_s}, {u"RATE"_s, u"UNIT"_s}};
        QCOMPARE(listed.units, units);

        // The grid has every column but REMARK, one column further right per key.
        const QStringList grid{u"NAME"_s, u"QTY"_s, u"UNIT"_s, u"RATE"_s};
        sources::TakenCells taken(u"no line of its voucher"_s);
        const std::vector<int> declared =
            columns.declareTo(taken, [&](const char *key) { return int(grid.indexOf(QLatin1String(key))) + 1; });
        QCOMPARE(declared, std::vector<int>({0, 1, 2, 3, 4, 3}));
        QCOMPARE(taken.count(), 5);
        QCOMPARE(taken.columnAt(4), 3);
        QCOMPARE(taken.gridColumn(4), 0);
        QCOMPARE(taken.columnAt(0), -1);
        // The rate's "%" holds no value in the column both tables read, nor does a quantity's 0; a unit is text.
        QVERIFY(!taken.holdsValue(3, u"%"_s));
        QVERIFY(!taken.holdsValue(1, u"0"_s));
        QVERIFY(taken.holdsValue(2, u"0"_s));
    }
};

QTEST_GUILESS_MAIN(TestTakenCells)
#include "testtakencells.moc"
