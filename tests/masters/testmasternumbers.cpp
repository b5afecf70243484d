#include "masters/masterposting.h"
#include "support/headlesswindow.h"
#include "support/numbercases.h"
#include "support/simulatedserver.h"
#include "support/testbed.h"
#include "support/voucherrows.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString company = QStringLiteral("Pelko Traders");

using testsupport::Cells;

// The first row of a valid master of each type that has number columns, and the cells a number column needs
// beside it to be read at all: a unit's conversion is a compound unit's, a manufactured quantity goes with its unit.
Cells masterRowFor(const QString &keyword, const QString &key)
{
    if (keyword == u"LEDGERS"_s)
        return {{u"NAME"_s, u"Kestrel Ledger"_s}, {u"PARENT"_s, u"Sundry Debtors"_s}};
    if (keyword == u"UNITS"_s && key == u"CONVERSION"_s)
        return {{u"NAME"_s, u"Dozen"_s},
                {u"ISSIMPLEUNIT"_s, u"No"_s},
                {u"BASEUNITS"_s, u"Nos"_s},
                {u"ADDITIONALUNITS"_s, u"Box"_s}};
    if (keyword == u"UNITS"_s)
        return {{u"NAME"_s, u"kst"_s}, {u"ISSIMPLEUNIT"_s, u"Yes"_s}, {u"ORIGINALNAME"_s, u"Kestrels"_s}};
    if (keyword == u"STOCK ITEMS"_s) {
        Cells item{
            {u"NAME"_s, u"Kestrel Item"_s}, {u"PARENT"_s, u"Primary"_s},      {u"CATEGORY"_s, {}},
            {u"BASEUNITS"_s, {}},           {u"BASICRATEOFEXCISE"_s, u"0"_s}, {u"RATEOFVAT"_s, u"5"_s},
            {u"ISBATCHWISEON"_s, u"No"_s},  {u"ISCOSTCENTRESON"_s, u"No"_s},  {u"IGNORENEGATIVESTOCK"_s, u"No"_s},
            {u"OPENINGBALANCE"_s, u"10"_s}, {u"OPENINGVALUE"_s, u"100"_s},    {u"OPENINGRATE"_s, u"10"_s}};
        if (key == u"MFGQTY"_s)
            item.insert(u"MFGUNIT"_s, u"Nos"_s);
        return item;
    }
    return {{u"NAME"_s, u"Kestrel "_s + keyword.toLower()}, {u"PARENT"_s, u"Primary"_s}};
}

// Every number column of a master type that goes out in a unit another column names, and what the request holds for
// it (testsupport::UnitColumn): an opening quantity or rate without its unit, in the item's; a manufactured
// quantity joined to its unit without a blank, a component's with one.
const testsupport::UnitColumn unitColumns[] = {
    {"STOCK ITEMS", "OPENINGBALANCE", "BASEUNITS", ">7<", ">7000<"},
    {"STOCK ITEMS", "OPENINGRATE", "BASEUNITS", ">7<", ">7000<"},
    {"STOCK ITEMS", "MFGQTY", "MFGUNIT", ">7Nos<", ">7000Nos<"},
    {"STOCK ITEMS", "BOMQTY", "BOMUNIT", ">7 Nos<", ">7000 Nos<"},
};

} // namespace

// Every number column of every master type, walked from the type's own tables, on the master's first row and on
// each kind of continuation row that reads it, with number texts a sheet may hold: the master goes out holding the
// number the text shows, in a form the server reads as that number, or it is kept from the server with its row
// naming the column. A text is never sent as another number: not a small one as 0, not one with a word after it as
// the number alone, not an exponent or a number with blanks inside as it stands. A whole number must go out, so that a
// row that does not reach the request for some other reason fails the walk instead of passing for a refusal of the
// number. A lone dash, whatever its sign character and blanks, does byte for byte what "0" does, and a rate's "%"
// alone what an empty cell does.
class TestMasterNumbers final : public testsupport::TestBed<testsupport::HeadlessWindow>
{
    Q_OBJECT

private slots:
    void init() { startPostingBed(tallysim::Config{{company}, company}); }
    void cleanup() { stopBed(); }

    void numberText_data()
    {
        const int walked =
            testsupport::addNumberTextRows(masters::masterHandlers, [](const QString &keyword, const QString &key) {
                return masterRowFor(keyword, key).contains(key);
            });
        // The masters' tables name their number columns; a walk of none proves nothing.
        QVERIFY(walked > 0);
    }
    void numberText()
    {
        QFETCH(int, handler);
        QFETCH(int, shape);
        QFETCH(QString, key);
        QFETCH(int, textCase);
        const sources::PostingHandler &posting = masters::masterHandlers[handler];
        const QString keyword = posting.keyword;
        const testsupport::NumberCase number =
            testsupport::numberCases(posting.columns().numbers.value(key)).at(textCase);

        QList<Cells> rows{masterRowFor(keyword, key)};
        if (shape >= 0)
            rows.append(testsupport::shapeCells(posting, shape));
        rows.last().insert(key, number.text);
        QStringList fields = rows.first().keys();
        for (const QString &field : rows.last().keys()) {
            if (!fields.contains(field))
                fields.append(field);
        }
        testsupport::checkNumberCase(
            number, key,
            [&](const QString &text) {
                rows.last().insert(key, text);
                return testsupport::postRows(*m_window, *m_prompter, *m_server, posting, fields, rows);
            },
            [this] {
                cleanup();
                init();
            });
    }

    // A unit the cell of such a column names beside its number, on the master's first row and on each kind of
    // continuation row that reads it, must be the one the master gives, letter case aside, and goes out once, as the
    // master spells it; another keeps the master from the server. The written table is compared with the types' own.
    void unitOfNumber_data()
    {
        testsupport::addUnitRows(masters::masterHandlers, unitColumns, [](const QString &keyword, const QString &key) {
            return masterRowFor(keyword, key).contains(key);
        });
    }
    void unitOfNumber()
    {
        QFETCH(int, handler);
        QFETCH(int, shape);
        QFETCH(int, column);
        QFETCH(int, textCase);
        const sources::PostingHandler &posting = masters::masterHandlers[handler];
        const testsupport::UnitColumn &unit = unitColumns[column];
        const testsupport::UnitText text = testsupport::unitTexts().at(textCase);
        const QString key = QLatin1String(unit.key);
        const QString unitKey = QLatin1String(unit.unitKey);

        QList<Cells> rows{masterRowFor(QLatin1String(unit.type), key)};
        if (shape >= 0)
            rows.append(testsupport::shapeCells(posting, shape));
        // The item's unit is its first row's; a continuation row may give it again.
        if (rows.first().contains(unitKey))
            rows.first().insert(unitKey, u"Nos"_s);
        rows.last().insert(unitKey, u"Nos"_s);
        rows.last().insert(key, text.text);
        QStringList fields = rows.first().keys();
        for (const QString &field : rows.last().keys()) {
            if (!fields.contains(field))
                fields.append(field);
        }
        testsupport::postUnitCase(*m_window, *m_prompter, *m_server, posting, fields, rows, unit, text);
    }
};

QTEST_GUILESS_MAIN(TestMasterNumbers)
#include "testmasternumbers.moc"
