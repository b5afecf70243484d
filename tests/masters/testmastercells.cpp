#include "app/runreport.h"
#include "grid/workgrid.h"
#include "masters/masterposting.h"
#include "run/rowmarking.h"
#include "support/gridloading.h"
#include "support/headlesswindow.h"
#include "support/scriptedprompter.h"
#include "support/simulatedserver.h"
#include "support/testbed.h"
#include "support/testrun.h"
#include "support/texts.h"

#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using testsupport::HeadlessWindow;

using PostingLoop = sources::PostingProcedure;
Q_DECLARE_METATYPE(PostingLoop)

namespace {

const QString company = QStringLiteral("Pelko Traders");

// A valid master of each master type, as few columns as it needs and one cell besides its NAME; a type added without
// one here fails the walk.
struct ValidMaster
{
    QLatin1String keyword;
    bool continues; // masters of the type may span several rows
    QStringList fields;
    QStringList row;
};

const ValidMaster validMasters[] = {
    {QLatin1String("LEDGERS"), true, {u"Name"_s, u"Parent"_s}, {u"Kestrel Ledger"_s, u"Sundry Debtors"_s}},
    {QLatin1String("LEDGER GROUPS"),
     false,
     {u"Name"_s, u"Parent"_s, u"SubLedger"_s},
     {u"Kestrel Group"_s, u"Sundry Debtors"_s, u"No"_s}},
    {QLatin1String("UNITS"),
     false,
     {u"Name"_s, u"IsSimpleUnit"_s, u"OriginalName"_s, u"DecimalPlaces"_s},
     {u"kst"_s, u"Yes"_s, u"Kestrels"_s, u"2"_s}},
    {QLatin1String("GODOWNS"), false, {u"Name"_s, u"Parent"_s, u"HasNoStock"_s}, {u"Kestrel Store"_s, {}, u"No"_s}},
    {QLatin1String("STOCK GROUPS"),
     false,
     {u"Name"_s, u"Parent"_s, u"IsAddable"_s},
     {u"Kestrel Stock"_s, {}, u"Yes"_s}},
    {QLatin1String("STOCK CATEGORIES"), false, {u"Name"_s, u"Parent"_s}, {u"Kestrel Category"_s, u"Primary"_s}},
    {QLatin1String("COST CATEGORIES"), false, {u"Name"_s, u"AllocateRevenue"_s}, {u"Kestrel Costs"_s, u"Yes"_s}},
    {QLatin1String("COST CENTRES"), false, {u"Name"_s, u"Parent"_s}, {u"Kestrel Centre"_s, u"Primary"_s}},
    {QLatin1String("STOCK ITEMS"),
     true,
     {u"Name"_s, u"Parent"_s, u"Category"_s, u"BaseUnits"_s, u"BasicRateOfExcise"_s, u"RateOfVat"_s, u"IsBatchwiseOn"_s,
      u"IsCostCentresOn"_s, u"IgnoreNegativeStock"_s, u"OpeningBalance"_s, u"OpeningValue"_s, u"OpeningRate"_s},
     {u"Kestrel Item"_s, u"Primary"_s, {}, {}, u"0"_s, u"5"_s, u"No"_s, u"No"_s, u"No"_s, u"10"_s, u"100"_s, u"10"_s}},
};

const sources::PostingHandler *masterHandler(const QString &keyword)
{
    for (const sources::PostingHandler &handler : masters::masterHandlers) {
        if (handler.keyword == keyword)
            return &handler;
    }
    return nullptr;
}

const ValidMaster *validMaster(QLatin1String keyword)
{
    for (const ValidMaster &master : validMasters) {
        if (master.keyword == keyword)
            return &master;
    }
    return nullptr;
}

QStringList requestBodies(const testsupport::SimulatedServer &server)
{
    QStringList bodies;
    for (const tallysim::RecordedRequest &request : server.requests())
        bodies.append(QString::fromUtf8(request.body));
    return bodies;
}

// The NAME attribute of the master element of each request sent.
QStringList sentNames(const testsupport::SimulatedServer &server)
{
    static const QRegularExpression master(u"<TALLYMESSAGE[^>]*>\\s*<\\w+ NAME=\"([^\"]*)\""_s);
    QStringList names;
    for (const QString &body : requestBodies(server))
        names.append(master.match(body).captured(1));
    return names;
}

// The key each line of the run report gives its row under, its blanks trimmed.
QStringList reportKeys(const sources::WorkGrid &grid)
{
    QStringList keys;
    for (const QString &line : QString::fromUtf8(app::ResultReport(grid)).split(u"\r\n"_s, Qt::SkipEmptyParts))
        keys.append(line.left(75).trimmed());
    return keys;
}

// Names that show nothing, as sheets bring them: blanks only (no-break spaces, a tab, the thin and ideographic spaces,
// a line break), characters of no width, and both.
const QStringList blankNames{u"\u00A0\u00A0"_s, u"\t"_s,     u" \u2009 "_s,     u"\u3000"_s, u"\r\n"_s,
                             u"\u200B"_s,       u"\u200C"_s, u"\u200D\u2060"_s, u"\uFEFF"_s, u" \u200B\u00A0"_s};

// A cell that holds a blank of each kind and nothing else.
QString blankCell()
{
    QString cell;
    for (const testsupport::BlankKind &blank : testsupport::blankKinds())
        cell += blank.text;
    return cell;
}

const QStringList ledgerBillFields{
    u"Name"_s, u"Parent"_s, u"OpeningBillDate"_s, u"OpeningName"_s, u"OpeningCreditPeriod"_s, u"OpeningBalance"_s};

const QStringList itemFields{
    u"Name"_s,         u"Parent"_s,        u"Category"_s,        u"BaseUnits"_s,           u"BasicRateOfExcise"_s,
    u"RateOfVat"_s,    u"IsBatchwiseOn"_s, u"IsCostCentresOn"_s, u"IgnoreNegativeStock"_s, u"OpeningBalance"_s,
    u"OpeningValue"_s, u"OpeningRate"_s};

// A stock item's first row with the required cells, then the cells given by field.
QStringList itemRow(const QStringList &fields, const QString &name, const testsupport::NamedCells &cells = {})
{
    testsupport::NamedCells all{{u"Name"_s, name},
                                {u"Parent"_s, u"Primary"_s},
                                {u"IsBatchwiseOn"_s, u"No"_s},
                                {u"IsCostCentresOn"_s, u"No"_s},
                                {u"IgnoreNegativeStock"_s, u"No"_s},
                                {u"OpeningBalance"_s, u"10"_s},
                                {u"OpeningValue"_s, u"100"_s},
                                {u"OpeningRate"_s, u"10"_s}};
    all.append(cells);
    return testsupport::fieldRow(fields, all);
}

} // namespace

// Every cell of a column a master type reads either reaches the request of its master or keeps the master from the
// server, its row naming the column.
class TestMasterCells final : public testsupport::TestBed<HeadlessWindow>
{
    Q_OBJECT

private slots:
    void init() { startPostingBed(tallysim::Config{{company}, company}); }
    void cleanup() { stopBed(); }

    // Every master type and every column its tables read: a valid master, and one cell of that column holding a
    // value the case holds nowhere else, on a continuation row of the master or, for a type whose masters are one
    // row, in the master's own row; once in a sheet of the master's own columns and that one, once in a sheet of
    // every column the type reads. A number is a value every column's form takes: a number column reads it and a
    // text column takes it as it stands. The value reaches the request, or the master is kept from the server with
    // its row naming the column; alone in a sheet, a cell may instead stop the run at a column it needs that the
    // sheet lacks (the unit of a manufactured quantity), which the error report names. A cell of blanks on a
    // continuation row holds nothing to lose, and never keeps its master back.
    void everyReadCellIsAccountedFor_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<PostingLoop>("loop");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("otherKeys"); // the type's columns the sheet holds as well, empty
        QTest::addColumn<int>("shape");             // the kind of continuation row the cell is on; -1 for an empty one
        QTest::addColumn<bool>("blanks");           // the cell holds a blank of each kind and nothing else

        for (const sources::PostingHandler &handler : masters::masterHandlers) {
            QVERIFY2(handler.columns, handler.keyword.data());
            const sources::TypeColumns columns = handler.columns();
            const QStringList keys = columns.read;
            QVERIFY2(keys.contains(u"NAME"_s), handler.keyword.data());
            const ValidMaster *master = validMaster(QLatin1String(handler.keyword.data()));
            // Blanks are tried on a continuation row, in a cell its kind of row leaves empty, and not in its NAME,
            // which would begin a master of no name.
            const auto addRows = [&](const char *where, const QStringList &otherKeys, int shape, const QString &key) {
                const QString keyword = QString(handler.keyword);
                QTest::addRow("%s %s %s", handler.keyword.data(), qPrintable(key), where)
                    << keyword << handler.post << key << otherKeys << shape << false;
                const std::span<const sources::ShapeCell> ownCells =
                    shape < 0 ? std::span<const sources::ShapeCell>() : columns.shapes[std::size_t(shape)].cells;
                const bool ownCell = std::any_of(ownCells.begin(), ownCells.end(), [&](const sources::ShapeCell &cell) {
                    return key == QLatin1String(cell.key);
                });
                if (key != u"NAME"_s && !ownCell && master && (master->continues || shape >= 0))
                    QTest::addRow("%s %s of blanks %s", handler.keyword.data(), qPrintable(key), where)
                        << keyword << handler.post << key << otherKeys << shape << true;
            };
            for (const QString &key : keys) {
                addRows("alone", QStringList(), -1, key);
                addRows("among all", keys, -1, key);
                for (int shape = 0; shape < int(columns.shapes.size()); ++shape) {
                    const QByteArray where = QByteArray("on its ") + columns.shapes[std::size_t(shape)].what + " row";
                    addRows(where.constData(), keys, shape, key);
                }
            }
        }
    }
    void everyReadCellIsAccountedFor()
    {
        QFETCH(QString, keyword);
        QFETCH(PostingLoop, loop);
        QFETCH(QString, key);
        QFETCH(QStringList, otherKeys);
        QFETCH(int, shape);
        QFETCH(bool, blanks);
        const ValidMaster *master = validMaster(QLatin1String(keyword.toLatin1()));
        QVERIFY2(master, "no valid master for the type");
        const QString value = QStringLiteral("4321.75");

        QStringList fields = master->fields;
        for (const QString &other : std::as_const(otherKeys) + QStringList{key}) {
            if (!fields.contains(other, Qt::CaseInsensitive))
                fields.append(other);
        }
        QList<QStringList> rows{master->row};
        rows.first().resize(fields.size());
        // A continuation row of one kind of line posts as it stands.
        if (shape >= 0) {
            const sources::PostingHandler *handler = masterHandler(keyword);
            rows.append(QStringList(fields.size()));
            for (const sources::ShapeCell &cell : handler->columns().shapes[std::size_t(shape)].cells)
                rows.last()[fields.indexOf(QRegularExpression(QRegularExpression::escape(QLatin1String(cell.key)),
                                                              QRegularExpression::CaseInsensitiveOption))] =
                    QLatin1String(cell.value);
        }
        testsupport::loadRows(*m_window, keyword, fields, rows);
        // Alone in a sheet, the column may need another one the sheet lacks, whatever its cell holds.
        const bool stopsAlone = loop(testsupport::runOn(*m_window)).errorsReported > 0;
        QVERIFY(!stopsAlone || otherKeys.isEmpty());
        const QStringList without = requestBodies(*m_server);
        QCOMPARE(without.size(), stopsAlone ? 0 : 1);
        QVERIFY(!without.join(QString()).contains(value));

        m_server->clearRequests();
        m_window = newWindow();
        if (master->continues && shape < 0)
            rows.append(QStringList(fields.size()));
        rows.last()[fields.indexOf(
            QRegularExpression(QRegularExpression::escape(key), QRegularExpression::CaseInsensitiveOption))] =
            blanks ? blankCell() : value;
        testsupport::loadRows(*m_window, keyword, fields, rows);
        const sources::RunOutcome outcome = loop(testsupport::runOn(*m_window));

        const QStringList with = requestBodies(*m_server);
        const QString status = m_window->workGrid().text(int(rows.size()), sources::ProcessStatusKey);
        // A cell of blanks holds nothing to lose: the master goes out as it does without it, or with the blanks where
        // the type takes a cell as it stands (a godown of blanks, which alone in a sheet may need a column it lacks).
        if (blanks) {
            QVERIFY2(!status.startsWith(u"ERROR"_s), qPrintable(status));
            if (!otherKeys.isEmpty() || outcome.errorsReported == 0)
                QCOMPARE(with.size(), without.size());
            return;
        }
        if (with.join(QString()).contains(value)) {
            QVERIFY(with != without);
        } else if (otherKeys.isEmpty() && outcome.errorsReported > 0) {
            const QString reported = m_prompter->boxes().last().prompt;
            QVERIFY2(reported.contains(u"no column keyed"_s), qPrintable(reported));
            QVERIFY(with.isEmpty());
        } else {
            QVERIFY2(status.startsWith(u"ERROR"_s) && status.contains(key), qPrintable(status));
            QVERIFY(with.isEmpty());
        }
    }

    // Every master type: a NAME of blanks and characters of no width only is no name. A row that gives such a NAME and
    // the cells of a valid master is kept from the server, its row naming a column whose value would be lost and saying
    // that the master has no NAME, and is reported under its own row; one that gives nothing else the type reads holds
    // no master and is passed over. The masters above and below it post.
    void blankNameIsNoName_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<PostingLoop>("loop");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("withCells");

        for (const sources::PostingHandler &handler : masters::masterHandlers) {
            for (const QString &name : blankNames) {
                const QString shown = QString::fromLatin1(name.toUtf8().toPercentEncoding());
                QTest::addRow("%s, NAME %s and a master's cells", handler.keyword.data(), qPrintable(shown))
                    << QString(handler.keyword) << handler.post << name << true;
                QTest::addRow("%s, NAME %s alone", handler.keyword.data(), qPrintable(shown))
                    << QString(handler.keyword) << handler.post << name << false;
            }
        }
    }
    void blankNameIsNoName()
    {
        QFETCH(QString, keyword);
        QFETCH(PostingLoop, loop);
        QFETCH(QString, name);
        QFETCH(bool, withCells);
        const ValidMaster *master = validMaster(QLatin1String(keyword.toLatin1()));
        QVERIFY2(master, "no valid master for the type");

        const QString first = master->row.first();
        const QString last = first + u" Two"_s;
        QStringList nameless = withCells ? master->row : QStringList(master->row.size());
        nameless.first() = name;
        QStringList lastRow = master->row;
        lastRow.first() = last;
        testsupport::loadRows(*m_window, keyword, master->fields, {master->row, nameless, lastRow});
        const sources::RunOutcome outcome = loop(testsupport::runOn(*m_window));

        QCOMPARE(sentNames(*m_server), (QStringList{first, last}));
        const sources::WorkGrid &grid = m_window->workGrid();
        const QString status = grid.text(2, sources::ProcessStatusKey);
        if (!withCells) {
            QCOMPARE(status, QString());
            QCOMPARE(outcome.keptBack, 0);
            QCOMPARE(reportKeys(grid), (QStringList{first, last}));
            return;
        }
        static const QRegularExpression refusal(
            u"^ERROR: row 2 has no NAME, so no ([a-z ]+) takes its (\\w+) .*; the \\1 was not sent$"_s,
            QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch match = refusal.match(status);
        QVERIFY2(match.hasMatch(), qPrintable(status));
        QVERIFY(match.captured(2) != u"NAME"_s);
        QCOMPARE(grid.image(2, 1), sources::imageRejected);
        QCOMPARE(outcome.keptBack, 1);
        QCOMPARE(outcome.posted, 2);
        QCOMPARE(reportKeys(grid), (QStringList{first, name.trimmed(), last}));
    }

    // Every master type: a row with an empty NAME below a master is reported under the master it belongs to. Where a
    // master is one row, the row is a master of its own, kept from the server for having no NAME, and its report line
    // names no master; where masters span rows, it continues the master above, and the master's result, on that row,
    // is reported under the master's name.
    void namelessRowIsReportedUnderItsMaster_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<PostingLoop>("loop");
        for (const sources::PostingHandler &handler : masters::masterHandlers)
            QTest::newRow(handler.keyword.data()) << QString(handler.keyword) << handler.post;
    }
    void namelessRowIsReportedUnderItsMaster()
    {
        QFETCH(QString, keyword);
        QFETCH(PostingLoop, loop);
        const ValidMaster *master = validMaster(QLatin1String(keyword.toLatin1()));
        QVERIFY2(master, "no valid master for the type");

        // The second row repeats the first one's cells: a continuation row loses nothing by it.
        QStringList nameless = master->row;
        nameless.first() = QString();
        testsupport::loadRows(*m_window, keyword, master->fields, {master->row, nameless});
        loop(testsupport::runOn(*m_window));

        const QString name = master->row.first();
        QCOMPARE(sentNames(*m_server), QStringList{name});
        const sources::WorkGrid &grid = m_window->workGrid();
        if (master->continues) {
            QCOMPARE(grid.text(1, sources::ProcessStatusKey), QString());
            QCOMPARE(grid.text(2, sources::ProcessStatusKey), u"CREATED"_s);
            QCOMPARE(reportKeys(grid), QStringList{name});
            return;
        }
        QCOMPARE(grid.text(1, sources::ProcessStatusKey), u"CREATED"_s);
        const QString status = grid.text(2, sources::ProcessStatusKey);
        QVERIFY2(status.startsWith(u"ERROR: row 2 has no NAME, so no "_s), qPrintable(status));
        QCOMPARE(reportKeys(grid), (QStringList{name, QString()}));
    }

    // A row that gives a line only in part (an opening bill, a batch, a standard cost or price, a component, an
    // excise godown) adds none, and what it holds would be lost: its master is kept from the server, its row saying
    // what the line lacks, and the next master posts. A column counts as read whatever else the sheet holds.
    void partLinesRefuseTheirMaster_data()
    {
        QTest::addColumn<QString>("listText");
        QTest::addColumn<PostingLoop>("loop");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QList<QStringList>>("rows"); // the refused master, then one that posts
        QTest::addColumn<QString>("status");          // of the refused master's last row

        const QString refused = u"ERROR: row %1 gives %2, which no part of its %3 takes: its %4 has no %5; the %3 "
                                u"was not sent"_s;
        auto bill = [](const QString &name, const QString &date, const QString &bill, const QString &days,
                       const QString &amount) {
            return QStringList{name, name.isEmpty() ? QString() : u"Sundry Debtors"_s, date, bill, days, amount};
        };
        const QStringList goodLedger = bill(u"Good"_s, u"1-4-2024"_s, u"G-1"_s, u"30"_s, u"10"_s);
        QTest::newRow("a bill without its credit period")
            << u"LEDGERS"_s << PostingLoop(masters::PostLedgers) << ledgerBillFields
            << QList<QStringList>{bill(u"Acme"_s, u"1-4-2024"_s, u"B-1"_s, u"30"_s, u"1500"_s),
                                  bill({}, u"2-4-2024"_s, u"B-2"_s, {}, u"375"_s), goodLedger}
            << refused.arg(u"2"_s, u"OPENINGBILLDATE 2-4-2024"_s, u"ledger"_s, u"opening bill"_s,
                           u"OPENINGCREDITPERIOD"_s);
        QTest::newRow("a bill without its date")
            << u"LEDGERS"_s << PostingLoop(masters::PostLedgers) << ledgerBillFields
            << QList<QStringList>{bill(u"Acme"_s, u"1-4-2024"_s, u"B-1"_s, u"30"_s, u"1500"_s),
                                  bill({}, {}, u"B-2"_s, u"30"_s, u"375"_s), goodLedger}
            << refused.arg(u"2"_s, u"OPENINGNAME B-2"_s, u"ledger"_s, u"opening bill"_s, u"OPENINGBILLDATE"_s);
        QTest::newRow("a bill without its amount, in the ledger's first row")
            << u"LEDGERS"_s << PostingLoop(masters::PostLedgers) << ledgerBillFields
            << QList<QStringList>{bill(u"Acme"_s, u"1-4-2024"_s, u"B-1"_s, u"30"_s, {}), goodLedger}
            << refused.arg(u"1"_s, u"OPENINGBILLDATE 1-4-2024"_s, u"ledger"_s, u"opening bill"_s, u"OPENINGBALANCE"_s);
        QTest::newRow("an amount without its bill")
            << u"LEDGERS"_s << PostingLoop(masters::PostLedgers) << ledgerBillFields
            << QList<QStringList>{bill(u"Acme"_s, u"1-4-2024"_s, u"B-1"_s, u"30"_s, u"1500"_s),
                                  bill({}, {}, {}, {}, u"375"_s), goodLedger}
            << refused.arg(u"2"_s, u"OPENINGBALANCE 375"_s, u"ledger"_s, u"opening bill"_s, u"OPENINGBILLDATE"_s);
        QTest::newRow("a bill name in a sheet without the other bill columns")
            << u"LEDGERS"_s << PostingLoop(masters::PostLedgers)
            << QStringList{u"Name"_s, u"Parent"_s, u"OpeningName"_s, u"OpeningBalance"_s}
            << QList<QStringList>{{u"Acme"_s, u"Sundry Debtors"_s, u"Bill-9"_s, u"1500"_s},
                                  {u"Good"_s, u"Sundry Debtors"_s, {}, u"10"_s}}
            << refused.arg(u"1"_s, u"OPENINGNAME Bill-9"_s, u"ledger"_s, u"opening bill"_s, u"OPENINGBILLDATE"_s);

        const QStringList itemLineFields =
            itemFields + QStringList{u"GodownName"_s,    u"BatchName"_s,    u"StdCost"_s,      u"StdCostDate"_s,
                                     u"StdPrice"_s,      u"StdPriceDate"_s, u"BOMItem"_s,      u"BOMGodown"_s,
                                     u"BOMQty"_s,        u"BOMUnit"_s,      u"ExciseGodown"_s, u"ExciseUnitName"_s,
                                     u"ValuationType"_s, u"StockItemType"_s};
        auto items = [&](const testsupport::NamedCells &first, const testsupport::NamedCells &next) {
            return QList<QStringList>{itemRow(itemLineFields, u"Widget"_s, first),
                                      testsupport::fieldRow(itemLineFields, next),
                                      itemRow(itemLineFields, u"Gadget"_s)};
        };
        const PostingLoop postItems = masters::PostStockItems;
        QTest::newRow("a batch without its godown")
            << u"STOCK ITEMS"_s << postItems << itemLineFields
            << items({{u"GodownName"_s, u"Main"_s}, {u"BatchName"_s, u"B1"_s}}, {{u"BatchName"_s, u"B7"_s}})
            << refused.arg(u"2"_s, u"BATCHNAME B7"_s, u"stock item"_s, u"batch"_s, u"GODOWNNAME"_s);
        QTest::newRow("a batch's opening quantity without its godown")
            << u"STOCK ITEMS"_s << postItems << itemLineFields << items({}, {{u"OpeningBalance"_s, u"60"_s}})
            << refused.arg(u"2"_s, u"OPENINGBALANCE 60"_s, u"stock item"_s, u"batch"_s, u"GODOWNNAME"_s);
        QTest::newRow("a standard cost without its date")
            << u"STOCK ITEMS"_s << postItems << itemLineFields
            << items({{u"StdCost"_s, u"10.50"_s}, {u"StdCostDate"_s, u"1-4-2024"_s}}, {{u"StdCost"_s, u"11"_s}})
            << refused.arg(u"2"_s, u"STDCOST 11"_s, u"stock item"_s, u"standard cost"_s, u"STDCOSTDATE"_s);
        QTest::newRow("a standard price without its date")
            << u"STOCK ITEMS"_s << postItems << itemLineFields << items({}, {{u"StdPrice"_s, u"15"_s}})
            << refused.arg(u"2"_s, u"STDPRICE 15"_s, u"stock item"_s, u"standard price"_s, u"STDPRICEDATE"_s);
        QTest::newRow("a standard cost in a sheet without its date column")
            << u"STOCK ITEMS"_s << postItems << QStringList(itemFields + QStringList{u"StdCost"_s})
            << QList<QStringList>{itemRow(itemFields + QStringList{u"StdCost"_s}, u"Widget"_s,
                                          {{u"StdCost"_s, u"9"_s}}),
                                  itemRow(itemFields + QStringList{u"StdCost"_s}, u"Gadget"_s)}
            << refused.arg(u"1"_s, u"STDCOST 9"_s, u"stock item"_s, u"standard cost"_s, u"STDCOSTDATE"_s);
        QTest::newRow("a component without its item")
            << u"STOCK ITEMS"_s << postItems << itemLineFields
            << items({{u"BOMItem"_s, u"Bolt"_s}, {u"BOMGodown"_s, u"Main"_s}},
                     {{u"BOMGodown"_s, u"Annex"_s}, {u"BOMQty"_s, u"2"_s}, {u"BOMUnit"_s, u"Nos"_s}})
            << refused.arg(u"2"_s, u"BOMGODOWN Annex"_s, u"stock item"_s, u"component"_s, u"BOMITEM"_s);
        QTest::newRow("an excise unit without its godown")
            << u"STOCK ITEMS"_s << postItems << itemLineFields << items({}, {{u"ExciseUnitName"_s, u"Nos"_s}})
            << refused.arg(u"2"_s, u"EXCISEUNITNAME Nos"_s, u"stock item"_s, u"excise godown"_s, u"EXCISEGODOWN"_s);
    }
    void partLinesRefuseTheirMaster()
    {
        QFETCH(QString, listText);
        QFETCH(PostingLoop, loop);
        QFETCH(QStringList, fields);
        QFETCH(QList<QStringList>, rows);
        QFETCH(QString, status);
        testsupport::loadRows(*m_window, listText, fields, rows);
        const sources::RunOutcome outcome = loop(testsupport::runOn(*m_window));

        const int refusedRow = int(rows.size()) - 1;
        sources::WorkGrid &grid = m_window->workGrid();
        QCOMPARE(grid.text(refusedRow, sources::ProcessStatusKey), status);
        QCOMPARE(grid.image(refusedRow, 1), sources::imageRejected);
        QCOMPARE(grid.text(int(rows.size()), sources::ProcessStatusKey), u"CREATED"_s);
        QCOMPARE(m_server->requests().size(), 1);
        QCOMPARE(outcome.posted, 1);
    }

    // A cell of a continuation row in a column the master takes from its first row is accounted for when it repeats
    // the first row's value, blanks around either aside, and keeps the master from the server when it differs. A cell
    // with nothing in it, blanks or a 0 in a number column, loses nothing.
    void continuationRowCells_data()
    {
        QTest::addColumn<QString>("listText");
        QTest::addColumn<PostingLoop>("loop");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QString>("status"); // of the master's last row

        const QStringList ledgerFields{u"Name"_s, u"Parent"_s, u"Address1"_s, u"OpeningBalance"_s};
        const PostingLoop postLedgers = masters::PostLedgers;
        QTest::newRow("the ledger's parent and address repeated")
            << u"LEDGERS"_s << postLedgers << ledgerFields
            << QList<QStringList>{{u"Acme"_s, u"Sundry Debtors"_s, u"12 Main Road"_s, u"1500"_s},
                                  {{}, u"Sundry Debtors"_s, u"12 Main Road"_s, u"1500"_s}}
            << u"CREATED"_s;
        QTest::newRow("the ledger's name repeated")
            << u"LEDGERS"_s << postLedgers << ledgerFields
            << QList<QStringList>{{u"Acme"_s, u"Sundry Debtors"_s, {}, {}}, {u"Acme"_s, {}, {}, {}}} << u"CREATED"_s;
        QTest::newRow("the ledger's parent and address repeated with blanks around them")
            << u"LEDGERS"_s << postLedgers << ledgerFields
            << QList<QStringList>{{u"Acme"_s, u"Sundry Debtors"_s, u"12 Main Road"_s, {}},
                                  {{}, u"Sundry Debtors "_s, u"\t12 Main Road\u00a0"_s, {}}}
            << u"CREATED"_s;
        QTest::newRow("blanks and zeros")
            << u"LEDGERS"_s << postLedgers << ledgerFields
            << QList<QStringList>{{u"Acme"_s, u"Sundry Debtors"_s, {}, u"1500"_s}, {{}, u"   "_s, {}, u"0.00"_s}}
            << u"CREATED"_s;
        QTest::newRow("another address")
            << u"LEDGERS"_s << postLedgers << ledgerFields
            << QList<QStringList>{{u"Acme"_s, u"Sundry Debtors"_s, u"12 Main Road"_s, {}},
                                  {{}, {}, u"14 Main Road"_s, {}}}
            << u"ERROR: row 2 gives ADDRESS1 14 Main Road, which no part of its ledger takes: the ledger takes its "
               u"ADDRESS1 from row 1; the ledger was not sent"_s;
        QTest::newRow("a zero in a text column")
            << u"LEDGERS"_s << postLedgers << ledgerFields
            << QList<QStringList>{{u"Acme"_s, u"Sundry Debtors"_s, {}, {}}, {{}, u"0"_s, {}, {}}}
            << u"ERROR: row 2 gives PARENT 0, which no part of its ledger takes: the ledger takes its PARENT from "
               u"row 1; the ledger was not sent"_s;
        QTest::newRow("another opening balance")
            << u"LEDGERS"_s << postLedgers << ledgerFields
            << QList<QStringList>{{u"Acme"_s, u"Sundry Debtors"_s, {}, u"1500"_s}, {{}, {}, {}, u"1,500.00"_s}}
            << u"ERROR: row 2 gives OPENINGBALANCE 1,500.00, which no part of its ledger takes: the ledger takes its "
               u"OPENINGBALANCE from row 1; the ledger was not sent"_s;
        QTest::newRow("the stock item's parent in other words")
            << u"STOCK ITEMS"_s << PostingLoop(masters::PostStockItems) << itemFields
            << QList<QStringList>{itemRow(itemFields, u"Widget"_s),
                                  testsupport::fieldRow(itemFields, {{u"Parent"_s, u"Other Group"_s}})}
            << u"ERROR: row 2 gives PARENT Other Group, which no part of its stock item takes: the stock item takes "
               u"its PARENT from row 1; the stock item was not sent"_s;
    }
    void continuationRowCells()
    {
        QFETCH(QString, listText);
        QFETCH(PostingLoop, loop);
        QFETCH(QStringList, fields);
        QFETCH(QList<QStringList>, rows);
        QFETCH(QString, status);
        testsupport::loadRows(*m_window, listText, fields, rows);
        loop(testsupport::runOn(*m_window));

        QCOMPARE(m_window->workGrid().text(int(rows.size()), sources::ProcessStatusKey), status);
        QCOMPARE(m_server->requests().size(), status == QLatin1String("CREATED") ? 1 : 0);
    }

    // The rate and factor columns of the masters go out as the sheet gives them once their number reads whole; a
    // rate may carry "%", as a voucher's tax rate may. A cell whose number does not read keeps its master from the
    // server.
    void rateAndFactorColumns_data()
    {
        QTest::addColumn<QString>("listText");
        QTest::addColumn<PostingLoop>("loop");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<QString>("sent"); // the element the request holds, or none when refused
        QTest::addColumn<QString>("status");

        const QString notANumber = u"ERROR: the column %1 holds \"%2\", which is not a number; not posted."_s;
        const PostingLoop postItems = masters::PostStockItems;
        auto item = [](const QString &field, const QString &value) {
            const QStringList fields = itemFields + QStringList{field};
            return std::make_pair(fields, itemRow(fields, u"Widget"_s, {{field, value}}));
        };
        auto addItem = [&](const char *name, const QString &field, const QString &value, const QString &sent) {
            const auto [fields, row] = item(field, value);
            const QString key = field.toUpper();
            QTest::newRow(name) << u"STOCK ITEMS"_s << postItems << fields << row << sent
                                << (sent.isEmpty() ? notANumber.arg(key, value) : u"CREATED"_s);
        };
        addItem("VAT rate with a percent sign", u"RateOfVat"_s, u"12.5%"_s, u"<RATEOFVAT>12.5%</RATEOFVAT>"_s);
        addItem("VAT rate as it stands", u"RateOfVat"_s, u"12.50"_s, u"<RATEOFVAT>12.50</RATEOFVAT>"_s);
        addItem("VAT rate with a decimal comma", u"RateOfVat"_s, u"1,5"_s, QString());
        addItem("excise rate with a trailing minus", u"BasicRateOfExcise"_s, u"100-"_s, QString());
        addItem("item conversion with a decimal comma", u"Conversion"_s, u"1,5"_s, QString());
        addItem("denominator with a trailing minus", u"Denominator"_s, u"100-"_s, QString());
        const QStringList madeFields = itemFields + QStringList{u"MfgQty"_s, u"MfgUnit"_s};
        QTest::newRow("manufactured quantity with a decimal comma")
            << u"STOCK ITEMS"_s << postItems << madeFields
            << itemRow(madeFields, u"Widget"_s, {{u"MfgQty"_s, u"1,5"_s}, {u"MfgUnit"_s, u"Nos"_s}}) << QString()
            << notANumber.arg(u"MFGQTY"_s, u"1,5"_s);
        QTest::newRow("manufactured quantity with a letter after it")
            << u"STOCK ITEMS"_s << postItems << madeFields
            << itemRow(madeFields, u"Widget"_s, {{u"MfgQty"_s, u"1500x"_s}, {u"MfgUnit"_s, u"Nos"_s}}) << QString()
            << u"ERROR: the column MFGQTY holds \"1500x\", whose unit \"x\" is not the MFGUNIT \"Nos\" it is sent in; "
               u"not posted."_s;
        // What goes out is the number read: an ordinary number as written, any other as its value.
        addItem("VAT rate with an exponent", u"RateOfVat"_s, u"1.25E+1%"_s, u"<RATEOFVAT>12.5</RATEOFVAT>"_s);
        addItem("item conversion with a blank inside", u"Conversion"_s, u"1\u202F000"_s,
                u"<CONVERSION>1000</CONVERSION>"_s);
        // An opening quantity or rate goes without its unit: one written after it must be the item's own.
        const QStringList unitItemFields = itemFields;
        const auto openingRow = [&](const QString &balance, const QString &rate) {
            return itemRow(unitItemFields, u"Widget"_s,
                           {{u"BaseUnits"_s, u"Nos"_s}, {u"OpeningBalance"_s, balance}, {u"OpeningRate"_s, rate}});
        };
        QTest::newRow("opening quantity in the item's unit")
            << u"STOCK ITEMS"_s << postItems << unitItemFields << openingRow(u"12 nos"_s, u"5/Nos"_s)
            << u"<OPENINGBALANCE>12</OPENINGBALANCE>"_s
            // The simulated company has no units of its own: the item is sent, and the server refuses it.
            << u"ERRORS Unit 'Nos' does not exist!Unit 'Nos' does not exist! - "_s;
        QTest::newRow("opening quantity in another unit")
            << u"STOCK ITEMS"_s << postItems << unitItemFields << openingRow(u"12 Kg"_s, u"5"_s) << QString()
            << u"ERROR: the column OPENINGBALANCE holds \"12 Kg\", whose unit \"Kg\" is not the BASEUNITS \"Nos\" it "
               u"is sent in; not posted."_s;
        QTest::newRow("opening rate per another unit")
            << u"STOCK ITEMS"_s << postItems << unitItemFields << openingRow(u"12"_s, u"5/Box"_s) << QString()
            << u"ERROR: the column OPENINGRATE holds \"5/Box\", whose unit \"Box\" is not the BASEUNITS \"Nos\" it "
               u"is sent in; not posted."_s;
        QTest::newRow("manufactured quantity as it stands")
            << u"STOCK ITEMS"_s << postItems << madeFields
            << itemRow(madeFields, u"Widget"_s, {{u"MfgQty"_s, u"10.0"_s}, {u"MfgUnit"_s, u"Nos"_s}})
            << u"<BASICQTY>10.0Nos</BASICQTY>"_s << u"CREATED"_s;

        // Standard costs and components are lines, whose other columns the row fills.
        const QStringList costFields = itemFields + QStringList{u"StdCost"_s, u"StdCostDate"_s};
        QTest::newRow("standard cost with a trailing minus")
            << u"STOCK ITEMS"_s << postItems << costFields
            << itemRow(costFields, u"Widget"_s, {{u"StdCost"_s, u"100-"_s}, {u"StdCostDate"_s, u"1-4-2024"_s}})
            << QString() << notANumber.arg(u"STDCOST"_s, u"100-"_s);
        const QStringList priceFields = itemFields + QStringList{u"StdPrice"_s, u"StdPriceDate"_s};
        QTest::newRow("standard price with a decimal comma")
            << u"STOCK ITEMS"_s << postItems << priceFields
            << itemRow(priceFields, u"Widget"_s, {{u"StdPrice"_s, u"1,5"_s}, {u"StdPriceDate"_s, u"1-4-2024"_s}})
            << QString() << notANumber.arg(u"STDPRICE"_s, u"1,5"_s);
        const QStringList componentFields =
            itemFields + QStringList{u"BOMItem"_s, u"BOMGodown"_s, u"BOMQty"_s, u"BOMUnit"_s};
        QTest::newRow("component quantity with a decimal comma")
            << u"STOCK ITEMS"_s << postItems << componentFields
            << itemRow(componentFields, u"Widget"_s,
                       {{u"BOMItem"_s, u"Bolt"_s}, {u"BOMGodown"_s, u"Main"_s}, {u"BOMQty"_s, u"1,5"_s}})
            << QString() << notANumber.arg(u"BOMQTY"_s, u"1,5"_s);

        const QStringList unitFields{u"Name"_s,      u"IsSimpleUnit"_s,    u"OriginalName"_s, u"DecimalPlaces"_s,
                                     u"BaseUnits"_s, u"AdditionalUnits"_s, u"Conversion"_s};
        const PostingLoop postUnits = masters::PostUnits;
        QTest::newRow("unit conversion as it stands")
            << u"UNITS"_s << postUnits << unitFields
            << QStringList{u"Dozen"_s, u"No"_s, {}, {}, u"Nos"_s, u"Box"_s, u"12.0"_s}
            << u"<CONVERSION>12.0</CONVERSION>"_s << u"CREATED"_s;
        QTest::newRow("unit conversion with a trailing minus")
            << u"UNITS"_s << postUnits << unitFields
            << QStringList{u"Dozen"_s, u"No"_s, {}, {}, u"Nos"_s, u"Box"_s, u"100-"_s} << QString()
            << notANumber.arg(u"CONVERSION"_s, u"100-"_s);
        QTest::newRow("decimal places with a decimal comma")
            << u"UNITS"_s << postUnits << unitFields
            << QStringList{u"kg"_s, u"Yes"_s, u"Kilograms"_s, u"1,5"_s, {}, {}, {}} << QString()
            << notANumber.arg(u"DECIMALPLACES"_s, u"1,5"_s);
        QTest::newRow("cost centre sort position with a trailing minus")
            << u"COST CENTRES"_s << PostingLoop(masters::PostCostCentres)
            << QStringList{u"Name"_s, u"Parent"_s, u"SortPosition"_s} << QStringList{u"North"_s, {}, u"100-"_s}
            << QString() << notANumber.arg(u"SORTPOSITION"_s, u"100-"_s);
    }
    void rateAndFactorColumns()
    {
        QFETCH(QString, listText);
        QFETCH(PostingLoop, loop);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, row);
        QFETCH(QString, sent);
        QFETCH(QString, status);
        testsupport::loadRows(*m_window, listText, fields, {row});
        loop(testsupport::runOn(*m_window));

        QCOMPARE(m_window->workGrid().text(1, sources::ProcessStatusKey), status);
        const QStringList bodies = requestBodies(*m_server);
        QCOMPARE(bodies.size(), sent.isEmpty() ? 0 : 1);
        if (!sent.isEmpty())
            QVERIFY2(bodies.first().contains(sent), qPrintable(bodies.first()));
    }

    // A unit reads the columns of its kind only: a cell in a column of the other kind keeps it from the server.
    void unitOfTheOtherKind()
    {
        testsupport::loadRows(*m_window, u"UNITS"_s,
                              {u"Name"_s, u"IsSimpleUnit"_s, u"OriginalName"_s, u"DecimalPlaces"_s, u"BaseUnits"_s,
                               u"AdditionalUnits"_s, u"Conversion"_s},
                              {{u"pcs"_s, u"yes"_s, u"Pieces"_s, u"0"_s, u"Box"_s, u"Nos"_s, u"5"_s},
                               {u"Dozen"_s, u"No"_s, u"Twelves"_s, u"0"_s, u"Nos"_s, {}, u"12"_s}});
        masters::PostUnits(testsupport::runOn(*m_window));

        sources::WorkGrid &grid = m_window->workGrid();
        QCOMPARE(grid.text(1, sources::ProcessStatusKey),
                 u"ERROR: row 1 gives BASEUNITS Box, which no part of its unit takes: the unit is simple (ISSIMPLEUNIT "
                 u"is not No); the unit was not sent"_s);
        QCOMPARE(grid.text(2, sources::ProcessStatusKey),
                 u"ERROR: row 2 gives ORIGINALNAME Twelves, which no part of its unit takes: the unit is compound "
                 u"(ISSIMPLEUNIT is No); the unit was not sent"_s);
        QVERIFY(m_server->requests().isEmpty());
    }

private:
    std::unique_ptr<HeadlessWindow> newWindow() const
    {
        auto window = std::make_unique<HeadlessWindow>();
        window->setCompanyListText(company);
        return window;
    }
};

QTEST_GUILESS_MAIN(TestMasterCells)
#include "testmastercells.moc"
