/*
 * Runs each master type's posting loop through a headless window against a simulated Tally server,
 * then checks what reached the server and what the run left behind: request bodies, row marks in
 * the work grid, status texts and images, progress messages, reported and logged errors, and the
 * run's outcome counts. Each test's rows are loaded into the bed's window, a loop such as
 * PostLedgers is run on it, and the recorded requests are parsed with pugixml, where masterElement
 * picks the master out of each body. Some tests swap in a server with another config, or wrap the
 * window in an InterruptedWindow that acts after a given number of posts.
 */
#include "errors/errortrap.h"
#include "grid/workgrid.h"
#include "masters/masterbuilders.h"
#include "masters/mastermessage.h"
#include "masters/masterposting.h"
#include "platform/settings.h"
#include "platform/system.h"
#include "run/rowmarking.h"
#include "support/golden.h"
#include "support/gridloading.h"
#include "support/headlesswindow.h"
#include "support/interruptedwindow.h"
#include "support/postingrecord.h"
#include "support/reportederrors.h"
#include "support/scriptedprompter.h"
#include "support/simulatedserver.h"
#include "support/testbed.h"
#include "support/testenvironment.h"
#include "support/testrun.h"

#include <QTest>

#include <pugixml.hpp>

#include <memory>

using namespace masters;
using namespace Qt::StringLiterals;
using sources::imagePosted;
using sources::imageUnrecognised;
using testsupport::HeadlessWindow;
using testsupport::InterruptedWindow;
using testsupport::LoadedAs;

using PostingLoop = sources::PostingProcedure;
// QTest data columns and QFETCH need the type registered with the meta-type system; without this,
// the PostingLoop columns below would not compile.
Q_DECLARE_METATYPE(PostingLoop)

namespace {

// Used both as the simulated server's company and as the company the tests expect the window to
// show, so the two always agree.
const QString company = QStringLiteral("Pelko Traders");

// The XPath matches any child element of a TALLYMESSAGE, and select_node keeps only the first
// match; a body with none gives pugixml's null node, whose attributes and children read as empty.
pugi::xml_node masterElement(const pugi::xml_document &document)
{
    return document.select_node("//TALLYMESSAGE/*").node();
}

// The masters a run sent, as "name:bill,bill" for each request.
QStringList postedLedgers(const QList<tallysim::RecordedRequest> &requests)
{
    // The result of load_buffer is not checked, so a body that fails to parse still adds an entry,
    // read from the null node as ":".
    QStringList posted;
    // One entry per request, in the order the server received them. For example, ledger A with
    // bills I1 and I2 gives "A:I1,I2", and ledger B with no bills gives "B:", keeping the colon
    // because joining an empty list gives an empty string.
    for (const tallysim::RecordedRequest &request : requests) {
        pugi::xml_document document;
        document.load_buffer(request.body.constData(), size_t(request.body.size()));
        const pugi::xml_node ledger = masterElement(document);
        QStringList bills;
        // Bills are read in document order, so a test also checks the order in which continuation
        // rows' bills were sent.
        for (const pugi::xml_node bill : ledger.children("BILLALLOCATIONS.LIST"))
            bills.append(QString::fromUtf8(bill.child_value("NAME")));
        posted.append(QString::fromUtf8(ledger.attribute("NAME").value()) + QLatin1Char(':') +
                      bills.join(QLatin1Char(',')));
    }
    return posted;
}

// A row counts as marked when its process-status cell is bold. Grid rows run from 1 to rows()
// inclusive, and the result is in the same form as the data columns, such as "1,3,4", or "" when
// nothing is marked.
QString markedRows(sources::WorkGrid &grid)
{
    QStringList rows;
    for (int row = 1; row <= grid.rows(); ++row) {
        if (grid.bold(row, grid.columnOfKey(sources::ProcessStatusKey)))
            rows.append(QString::number(row));
    }
    return rows.join(QLatin1Char(','));
}

QString progressNumbers(const HeadlessWindow &window, const QString &progress)
{
    QStringList numbers;
    for (const HeadlessWindow::StatCall &call : window.statCalls())
        numbers.append(QString(call.msg).remove(progress));
    return numbers.join(QLatin1Char(','));
}

} // namespace

// Each test function runs on a fresh posting bed. The bed's m_window, m_prompter, m_server and
// m_env are what the loops run on and what the checks read.
class TestMasterPosting final : public testsupport::TestBed<HeadlessWindow>
{
    Q_OBJECT

private slots:
    // QtTest calls this before each test function and before each of its data rows. The config
    // names the company both in the company list and as the open company.
    void init() { startPostingBed(tallysim::Config{{company}, company}); }
    // Runs after each test function and data row, so no grid, server or requests outlive one row.
    void cleanup() { stopBed(); }

    // A sheet of each master type goes through the loader and its loop to the server: the requests the server
    // receives, and the marks and progress the run leaves, are the expected files.
    void goldenRun_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("listText");
        QTest::addColumn<PostingLoop>("loop");
        // A sheet and loop to post first, for a master type whose sheet needs other masters on the
        // server already; stock items need their units.
        QTest::addColumn<QString>("setupSheet");
        QTest::addColumn<PostingLoop>("setupLoop");

        // A null loop means no setup run; goldenRun tests the pointer before calling it.
        const PostingLoop none = nullptr;
        QTest::newRow("ledger groups") << "ledger-groups"
                                       << "LEDGER GROUPS" << &PostLedgerGroups << QString() << none;
        QTest::newRow("units") << "units"
                               << "UNITS" << &PostUnits << QString() << none;
        QTest::newRow("godowns") << "godowns"
                                 << "GODOWNS" << &PostGodowns << QString() << none;
        QTest::newRow("stock groups") << "stock-groups"
                                      << "STOCK GROUPS" << &PostStockGroups << QString() << none;
        QTest::newRow("stock categories") << "stock-categories"
                                          << "STOCK CATEGORIES" << &PostStockCategories << QString() << none;
        QTest::newRow("cost categories") << "cost-categories"
                                         << "COST CATEGORIES" << &PostCostCategories << QString() << none;
        QTest::newRow("cost centres") << "cost-centres"
                                      << "COST CENTRES" << &PostCostCentres << QString() << none;
        QTest::newRow("ledgers") << "ledgers"
                                 << "LEDGERS" << &PostLedgers << QString() << none;
        // The only row with a setup: its units sheet is loaded under the UNITS list text and
        // posted with PostUnits before the stock items.
        QTest::newRow("stock items") << "stock-items"
                                     << "STOCK ITEMS" << &PostStockItems << "stock-items-units" << &PostUnits;
    }
    void goldenRun()
    {
        QFETCH(QString, sheet);
        QFETCH(QString, listText);
        QFETCH(PostingLoop, loop);
        QFETCH(QString, setupSheet);
        QFETCH(PostingLoop, setupLoop);

        if (setupLoop) {
            // The setup sheet is always loaded as UNITS, whatever setupSheet names; that holds
            // only because stock items are the one row with a setup.
            testsupport::loadTextFile(*m_window, QStringLiteral("UNITS"),
                                      testsupport::testDataPath(u"masters/"_s + setupSheet + u".csv"_s));
            setupLoop(testsupport::runOn(*m_window));
            // Dropping the setup's requests leaves the golden requests file with only the sheet's
            // own posts.
            m_server->clearRequests();
            // A new window starts the main run with an empty grid and no stat calls, so the marks
            // file holds nothing from the setup. The server is not replaced, so the same server
            // answers both runs.
            m_window = newWindow();
        }
        testsupport::loadTextFile(*m_window, listText, testsupport::testDataPath(u"masters/"_s + sheet + u".csv"_s));
        loop(testsupport::runOn(*m_window));

        // A run must leave exactly one data tab selected, show the configured company and open no
        // message box; any error box would also show up here.
        QCOMPARE(m_window->selectFirstDataTabCount(), 1);
        QCOMPARE(m_window->currentCompany(), company);
        QVERIFY(m_prompter->boxes().isEmpty());
        // Request bodies, and the marks and progress left in the window, are compared as text with
        // expected files named after the sheet.
        testsupport::compareWithGolden(testsupport::requestsText(m_server->requests()),
                                       u"masters/"_s + sheet + u".requests.txt"_s);
        testsupport::compareWithGolden(testsupport::marksText(*m_window), u"masters/"_s + sheet + u".marks.txt"_s);
    }

    // How rows group into ledgers: continuation rows, repeated names, blank rows and rows without a name.
    void ledgerGrouping_data()
    {
        // Each row holds six cells in the order the loaded columns name: Name, Parent,
        // OpeningBillDate, OpeningName, OpeningCreditPeriod and OpeningBalance.
        QTest::addColumn<QList<QStringList>>("rows");
        // One "name:bills" entry per request, in postedLedgers' form.
        QTest::addColumn<QStringList>("posted");
        // The rows that end up marked, as markedRows gives them; a master's mark lands on its last
        // row.
        QTest::addColumn<QString>("marked");
        // Progress numbers per master. In this grouped loop each is the row after the master's
        // last row: for A on rows 1 to 3 and B on row 4, they read "4,5".
        QTest::addColumn<QString>("progress");

        // Six empty cells: a row blank all through.
        const QStringList blank{QString(), QString(), QString(), QString(), QString(), QString()};
        // A row with a name and the Sundry Debtors parent; when a bill is given, it also carries
        // that bill's date, a credit period of 30 and a balance of 10.
        auto row = [](const QString &name, const QString &bill = QString()) {
            return bill.isEmpty() ? QStringList{name, QStringLiteral("Sundry Debtors"), {}, {}, {}, {}}
                                  : QStringList{name,
                                                QStringLiteral("Sundry Debtors"),
                                                QStringLiteral("1-4-2024"),
                                                bill,
                                                QStringLiteral("30"),
                                                QStringLiteral("10")};
        };
        // A row with no name or parent, carrying only a bill; it adds that bill to whichever
        // ledger is open.
        auto continuation = [](const QString &bill) {
            return QStringList{QString(),           QString(), QStringLiteral("1-4-2024"), bill, QStringLiteral("30"),
                               QStringLiteral("10")};
        };
        // Rows 2 and 3 continue A, so A goes out once with three bills. The marks are 3, A's last
        // row, and 4 for B; progress is one past each, "4,5".
        QTest::newRow("continuation rows add bills")
            << QList<QStringList>{row(u"A"_s, u"I1"_s), continuation(u"I2"_s), continuation(u"I3"_s), row(u"B"_s)}
            << QStringList{u"A:I1,I2,I3"_s, u"B:"_s} << u"3,4"_s << u"4,5"_s;
        // A second A row right after A continues it, but A after B starts a new master, so three
        // requests go out, marked on rows 2, 3 and 4.
        QTest::newRow("a repeated name continues")
            << QList<QStringList>{row(u"A"_s, u"I1"_s), row(u"A"_s, u"I2"_s), row(u"B"_s), row(u"A"_s)}
            << QStringList{u"A:I1,I2"_s, u"B:"_s, u"A:"_s} << u"2,3,4"_s << u"3,4,5"_s;
        // Names differing only in letter case are two masters, each posted on its own.
        QTest::newRow("names differing in case")
            << QList<QStringList>{row(u"a"_s), row(u"A"_s)} << QStringList{u"a:"_s, u"A:"_s} << u"1,2"_s << u"2,3"_s;
        // A row without a name that continues no ledger begins a nameless one, which is kept from the server.
        QTest::newRow("blank row ends a ledger and starts none")
            << QList<QStringList>{row(u"A"_s), blank, continuation(u"I9"_s), row(u"B"_s)}
            << QStringList{u"A:"_s, u"B:"_s} << u"1,3,4"_s << u"2,4,5"_s;
        // A nameless first row is marked and not sent; A after it posts normally.
        QTest::newRow("first row without a name")
            << QList<QStringList>{row(QString()), row(u"A"_s)} << QStringList{u"A:"_s} << u"1,2"_s << u"2,3"_s;
        // The no-break-space name on row 2 counts as no name, so row 2 and its continuation row 3
        // form one nameless master, marked on row 3, and bill I2 is never sent with A.
        QTest::newRow("a name of blanks begins a nameless ledger")
            << QList<QStringList>{row(u"A"_s, u"I1"_s), row(u"\u00A0"_s, u"I2"_s), continuation(u"I3"_s), row(u"B"_s)}
            << QStringList{u"A:I1"_s, u"B:"_s} << u"1,3,4"_s << u"2,4,5"_s;
        // A name that reads as a number, "00", is still sent as that name.
        QTest::newRow("a ledger named 00")
            << QList<QStringList>{row(u"00"_s), row(u"B"_s)} << QStringList{u"00:"_s, u"B:"_s} << u"1,2"_s << u"2,3"_s;
        QTest::newRow("a last ledger with a bill") << QList<QStringList>{row(u"A"_s), row(u"B"_s, u"I1"_s)}
                                                   << QStringList{u"A:"_s, u"B:I1"_s} << u"1,2"_s << u"2,3"_s;
        // With only blank rows there is nothing to post, mark or count, so all four expectations
        // are empty.
        QTest::newRow("only blank rows") << QList<QStringList>{blank, blank} << QStringList() << u""_s << u""_s;
    }
    void ledgerGrouping()
    {
        QFETCH(QList<QStringList>, rows);
        QFETCH(QStringList, posted);
        QFETCH(QString, marked);
        QFETCH(QString, progress);

        // A table keeps the blank rows between its records.
        testsupport::loadRows(*m_window, u"LEDGERS"_s,
                              {u"Name"_s, u"Parent"_s, u"OpeningBillDate"_s, u"OpeningName"_s, u"OpeningCreditPeriod"_s,
                               u"OpeningBalance"_s},
                              rows, LoadedAs::Table);
        PostLedgers(testsupport::runOn(*m_window));

        QCOMPARE(postedLedgers(m_server->requests()), posted);
        QCOMPARE(markedRows(m_window->workGrid()), marked);
        QCOMPARE(progressNumbers(*m_window, QStringLiteral("Processed Ledgers: ")), progress);
        // One yield per marked row, counted as commas plus one; an empty marked string means no
        // yields.
        QCOMPARE(m_window->yieldCount(), marked.isEmpty() ? 0 : int(marked.count(QLatin1Char(',')) + 1));
    }

    // A row blank all through holds no master even when its NAME holds blanks. A row without a NAME, or with a NAME
    // of blanks, is kept from the server when it gives a value in a column the type reads, its row saying so, and
    // holds nothing when its values stand only in columns of the sheet's own.
    void simpleLoopSkipsBlankRows()
    {
        // Two plain spaces, to be used both as a name and as a parent.
        const QString blanks = QStringLiteral("  ");
        testsupport::loadRows(*m_window, u"GODOWNS"_s, {u"Name"_s, u"Parent"_s, u"HasNoStock"_s, u"Note"_s},
                              {{u"Store"_s, QString(), u"No"_s, QString()},
                               {blanks, blanks, QString(), QString()},
                               {blanks, u"Store"_s, QString(), QString()},
                               {QString(), u"Store"_s, u"No"_s, QString()},
                               {QString(), QString(), QString(), u"checked in May"_s},
                               {u"Annex"_s, QString(), u"No"_s, QString()}},
                              LoadedAs::Table);
        PostGodowns(testsupport::runOn(*m_window));

        // Only Store and Annex reach the server; rows 3 and 4 are marked as refused, and rows 2
        // and 5 are neither sent nor marked.
        QCOMPARE(m_server->requests().size(), 2);
        QCOMPARE(markedRows(m_window->workGrid()), QStringLiteral("1,3,4,6"));
        QCOMPARE(m_window->workGrid().text(3, sources::ProcessStatusKey),
                 u"ERROR: row 3 has no NAME, so no godown takes its PARENT Store; the godown was not sent"_s);
        QCOMPARE(m_window->workGrid().text(4, sources::ProcessStatusKey),
                 u"ERROR: row 4 has no NAME, so no godown takes its PARENT Store; the godown was not sent"_s);
        QCOMPARE(m_window->workGrid().image(4, 1), sources::imageRejected);
        // Unlike the grouped ledger loop, this simple loop reports each marked row's own number as
        // its progress, so progress and marks read alike.
        QCOMPARE(progressNumbers(*m_window, QStringLiteral("Processed Godowns: ")), QStringLiteral("1,3,4,6"));
    }

    // A cell of blanks holds nothing, whichever blanks they are: the no-break space that pasted data brings along
    // is no TDS type and no category, as spaces are not.
    void blankCellsHoldNothing_data()
    {
        QTest::addColumn<PostingLoop>("loop");
        QTest::addColumn<QString>("listText");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("row");
        // The request element to look up, and the text it must hold when the cell reads as empty:
        // ISTDSAPPLICABLE as "No", and CATEGORY as the primary cost category.
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("expected");

        // U+00A0 is the no-break space, checked beside ordinary spaces.
        const QString noBreak = QStringLiteral("\u00A0");
        const QStringList tdsFields{u"Name"_s, u"Parent"_s, u"TDSDeducteeType"_s};
        const QStringList centreFields{u"Name"_s, u"Parent"_s, u"Category"_s};
        QTest::newRow("TDS type of spaces")
            << &PostLedgers << u"LEDGERS"_s << tdsFields << QStringList{u"L"_s, u"Sundry Creditors"_s, u"   "_s}
            << u"ISTDSAPPLICABLE"_s << u"No"_s;
        QTest::newRow("TDS type of a no-break space")
            << &PostLedgers << u"LEDGERS"_s << tdsFields << QStringList{u"L"_s, u"Sundry Creditors"_s, noBreak}
            << u"ISTDSAPPLICABLE"_s << u"No"_s;
        QTest::newRow("category of spaces")
            << &PostCostCentres << u"COST CENTRES"_s << centreFields << QStringList{u"C"_s, QString(), u"   "_s}
            << u"CATEGORY"_s << u"Primary Cost Category"_s;
        QTest::newRow("category of a no-break space")
            << &PostCostCentres << u"COST CENTRES"_s << centreFields << QStringList{u"C"_s, QString(), noBreak}
            << u"CATEGORY"_s << u"Primary Cost Category"_s;
    }
    void blankCellsHoldNothing()
    {
        QFETCH(PostingLoop, loop);
        QFETCH(QString, listText);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, row);
        QFETCH(QString, element);
        QFETCH(QString, expected);

        testsupport::loadRows(*m_window, listText, fields, {row});
        loop(testsupport::runOn(*m_window));

        // A blank optional cell must not keep the master from the server: exactly one request is
        // expected.
        QCOMPARE(m_server->requests().size(), 1);
        const QByteArray body = m_server->requests().first().body;
        pugi::xml_document document;
        QVERIFY(document.load_buffer(body.constData(), size_t(body.size())));
        const pugi::xml_node master = masterElement(document);
        // The element must be present; child_value alone would give "" for a missing element, and
        // the failure would then only show as a value mismatch.
        QVERIFY(master.child(element.toLatin1().constData()));
        QCOMPARE(QString::fromUtf8(master.child_value(element.toLatin1().constData())), expected);
    }

    // A column the type needs and the source lacks stops the run with the loop's error report where it is
    // first read; rows posted before keep their results and nothing after is posted.
    void missingRequiredColumn_data()
    {
        QTest::addColumn<PostingLoop>("loop");
        QTest::addColumn<QString>("listText");
        // The error location expected in the report and in the error log; empty for a type whose
        // sheet lacks nothing it needs.
        QTest::addColumn<QString>("location");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QString>("marked");

        // Two rows of two cells, shared by every row whose fields leave out a column the type
        // needs.
        const QList<QStringList> twoRows{{QStringLiteral("First"), QStringLiteral("x")},
                                         {QStringLiteral("Second"), QStringLiteral("y")}};
        QTest::newRow("godowns without HASNOSTOCK")
            << &PostGodowns << u"GODOWNS"_s << u"F01-0019"_s << QStringList{u"Name"_s, u"Parent"_s} << twoRows << u""_s;
        // The name column is titled Title, so the sheet has no NAME column at all.
        QTest::newRow("ledger groups without NAME") << &PostLedgerGroups << u"LEDGER GROUPS"_s << u"F01-0016"_s
                                                    << QStringList{u"Title"_s, u"Parent"_s} << twoRows << u""_s;
        QTest::newRow("stock groups without ISADDABLE") << &PostStockGroups << u"STOCK GROUPS"_s << u"F01-0020"_s
                                                        << QStringList{u"Name"_s, u"Parent"_s} << twoRows << u""_s;
        QTest::newRow("stock categories without PARENT")
            << &PostStockCategories << u"STOCK CATEGORIES"_s << u"F01-0021"_s << QStringList{u"Name"_s, u"NameAlias"_s}
            << twoRows << u""_s;
        QTest::newRow("cost centres without PARENT") << &PostCostCentres << u"COST CENTRES"_s << u"F01-0053"_s
                                                     << QStringList{u"Name"_s, u"Category"_s} << twoRows << u""_s;
        // Nos posts and is marked. Box's IsSimpleUnit of " no", with a leading blank and in lower
        // case, still makes it a compound unit, so the missing BASEUNITS column stops the run on
        // row 2 and kg is never tried.
        QTest::newRow("compound unit without BASEUNITS")
            << &PostUnits << u"UNITS"_s << u"F01-0018"_s
            << QStringList{u"Name"_s, u"IsSimpleUnit"_s, u"OriginalName"_s, u"DecimalPlaces"_s}
            << QList<QStringList>{{u"Nos"_s, u"Yes"_s, u"Numbers"_s, u"0"_s},
                                  {u"Box"_s, u" no"_s, u""_s, u""_s},
                                  {u"kg"_s, u"Yes"_s, u"Kg"_s, u"3"_s}}
            << u"1"_s;
        QTest::newRow("ledgers without NAME") << &PostLedgers << u"LEDGERS"_s << u"F01-0017"_s
                                              << QStringList{u"Ledger"_s, u"Parent"_s} << twoRows << u""_s;
        QTest::newRow("stock items without CATEGORY") << &PostStockItems << u"STOCK ITEMS"_s << u"F01-0022"_s
                                                      << QStringList{u"Name"_s, u"Parent"_s} << twoRows << u""_s;
        // A cost category needs nothing beyond NAME, so both rows post with no report; this row
        // shows that the check of required columns is per type.
        QTest::newRow("cost categories need only NAME") << &PostCostCategories << u"COST CATEGORIES"_s << u""_s
                                                        << QStringList{u"Name"_s, u"Parent"_s} << twoRows << u"1,2"_s;
    }
    void missingRequiredColumn()
    {
        QFETCH(PostingLoop, loop);
        QFETCH(QString, listText);
        QFETCH(QString, location);
        QFETCH(QStringList, fields);
        QFETCH(QList<QStringList>, rows);
        QFETCH(QString, marked);

        testsupport::loadRows(*m_window, listText, fields, rows);
        loop(testsupport::runOn(*m_window));

        QCOMPARE(markedRows(m_window->workGrid()), marked);
        // In these rows every marked row is a posted master, so the number of requests equals the
        // number of marks.
        QCOMPARE(m_server->requests().size(), marked.isEmpty() ? 0 : int(marked.count(QLatin1Char(',')) + 1));
        // With no location expected, no message box may appear at all, and the error checks are
        // skipped.
        if (location.isEmpty()) {
            QVERIFY(m_prompter->boxes().isEmpty());
            return;
        }
        // Exactly one report, of SubscriptOutOfRange at the location where the missing column is
        // first read, and one matching entry in the program's error log.
        QCOMPARE(testsupport::reportedErrors(*m_prompter),
                 QStringList{testsupport::reportedError(location, errors::ErrNo::SubscriptOutOfRange)});
        QCOMPARE(testsupport::loggedLocations(m_env->readProgramFile(u"Pelko10Errors.txt"_s)), QStringList{location});
    }

    // The server goes away after the second ledger, or hangs up on the third without answering: the first two keep
    // their results, the third gets an error status that says no answer came and whether the ledger may have been
    // imported, the error is reported once, and the run stops there: the fourth is not tried, and says so without an
    // image of success or refusal; the status line says where the run stopped.
    void serverGoesAwayMidRun_data()
    {
        // False stops the server after the second post; true makes it reset the connection on the
        // next request without answering.
        QTest::addColumn<bool>("hangsUp");
        QTest::addColumn<QString>("status");
        // The error number the one reported error must carry for this way of failing.
        QTest::addColumn<qint32>("number");
        // With the server stopped, the third request never connects, so the status says the ledger
        // was not imported.
        QTest::newRow("gone") << false
                              << "ERROR: no answer from Tally (A connection with the server could not be established); "
                                 "it was not imported: the request never reached the server whole"
                              << errors::ErrNo::HttpCannotConnect;
        // A reset comes after the request was sent, so the status allows that the ledger may have
        // been imported, and says posting it again alters it.
        QTest::newRow("hangs up") << true
                                  << "ERROR: no answer from Tally (The connection with the server was reset); it may "
                                     "have been imported all the same, and posting it again is safe (it alters)"
                                  << errors::ErrNo::HttpConnectionReset;
    }
    void serverGoesAwayMidRun()
    {
        QFETCH(bool, hangsUp);
        QFETCH(QString, status);
        QFETCH(qint32, number);
        QList<QStringList> rows;
        for (const QString &name : {u"L1"_s, u"L2"_s, u"L3"_s, u"L4"_s})
            rows.append({name, QStringLiteral("Sundry Debtors")});
        testsupport::loadRows(*m_window, u"LEDGERS"_s, {u"Name"_s, u"Parent"_s}, rows);
        // The run goes through this wrapper while the checks read m_window's grid and stat calls;
        // the callback gets the count of masters posted so far and acts only once two have been
        // posted.
        InterruptedWindow window(*m_window, [this, hangsUp](int posted) {
            if (posted != 2)
                return;
            if (hangsUp)
                m_server->setMode(tallysim::Mode::HangUp);
            else
                m_server->stop();
        });
        const sources::RunOutcome outcome = PostLedgers(testsupport::runOn(window));

        sources::WorkGrid &grid = m_window->workGrid();
        // The two ledgers posted before the failure keep their CREATED status and the posted
        // image.
        for (int row = 1; row <= 2; ++row) {
            QCOMPARE(grid.text(row, sources::ProcessStatusKey), QStringLiteral("CREATED"));
            QCOMPARE(grid.image(row, 1), imagePosted);
        }
        QCOMPARE(grid.text(3, sources::ProcessStatusKey), status);
        QCOMPARE(grid.image(3, 1), sources::imageRejected);
        // The failed row's first cell is shown in pure red.
        QCOMPARE(grid.textColor(3, 1), QColor(255, 0, 0));
        QCOMPARE(grid.text(4, sources::ProcessStatusKey),
                 QStringLiteral("NOT POSTED: the run stopped after row 3, as the server stopped answering"));
        // The untried row gets neither the posted nor the rejected image; its status says why it
        // was skipped.
        QCOMPARE(grid.image(4, 1), sources::imageUnrecognised);
        const QList<HeadlessWindow::StatCall> stopped = {
            {QStringLiteral("Processing stopped after row 3: the server stopped answering."), QStringLiteral("msg")},
            {QStringLiteral("Tally is not running."), QStringLiteral("stat")}};
        // The first three stat calls are progress, so from the fourth on come the stop message and
        // the "not running" status, each with its kind.
        QCOMPARE(m_window->statCalls().mid(3), stopped);
        QCOMPARE(testsupport::reportedErrors(*m_prompter), QStringList{testsupport::reportedError("C02-0001", number)});
        // Only the first three progress numbers are compared, since later stat calls hold no
        // progress prefix; 2, 3 and 4 are one past rows 1, 2 and 3.
        QCOMPARE(progressNumbers(*m_window, QStringLiteral("Processed Ledgers: ")).section(QLatin1Char(','), 0, 2),
                 QStringLiteral("2,3,4"));
        // The grid is left on row 3, the row whose post failed.
        QCOMPARE(grid.currentRow(), 3);
        // A hang-up still records the third request, since it reached the server; a stopped server
        // records only two.
        QCOMPARE(m_server->requests().size(), hangsUp ? 3 : 2);
        QCOMPARE(outcome.end.whyStopped(), u"Processing stopped after row 3: the server stopped answering."_s);
        QCOMPARE(outcome.posted, 2);
        QCOMPARE(outcome.rejected, 1);
        QCOMPARE(outcome.notTried, 1);
        QCOMPARE(outcome.errorsReported, 1);
    }

    // Told to stop while the second master is posted, the run finishes that post and tries no other: each master
    // after it names the second one's row as the last one tried, in the grouped loop (ledgers) and the simple one
    // (ledger groups) alike.
    void toldToStopMidRun_data()
    {
        QTest::addColumn<PostingLoop>("loop");
        QTest::addColumn<QString>("listText");
        // The explicit cast turns the function into a PostingLoop pointer, the type the column was
        // declared with.
        QTest::newRow("ledgers") << PostingLoop(PostLedgers) << u"LEDGERS"_s;
        QTest::newRow("ledger groups") << PostingLoop(PostLedgerGroups) << u"LEDGER GROUPS"_s;
    }
    void toldToStopMidRun()
    {
        QFETCH(PostingLoop, loop);
        QFETCH(QString, listText);
        QList<QStringList> rows;
        for (const QString &name : {u"L1"_s, u"L2"_s, u"L3"_s, u"L4"_s})
            rows.append({name, u"Sundry Debtors"_s, u"No"_s});
        testsupport::loadRows(*m_window, listText, {u"Name"_s, u"Parent"_s, u"SubLedger"_s}, rows);
        InterruptedWindow window(*m_window, [](int posted) {
            if (posted == 2)
                platform::setStopRequested(true);
        });
        const sources::RunOutcome outcome = loop(testsupport::runOn(window));
        // The flag is cleared straight after the run so that later tests do not start with a stop
        // already requested.
        platform::setStopRequested(false);

        QCOMPARE(m_server->requests().size(), 2);
        sources::WorkGrid &grid = m_window->workGrid();
        // Rows 1 and 2 are posted; rows 3 and 4 both name row 2 as the last one tried.
        for (int row = 1; row <= 4; ++row)
            QCOMPARE(grid.text(row, sources::ProcessStatusKey),
                     row <= 2 ? u"CREATED"_s
                              : u"NOT POSTED: the run stopped after row 2, as the program was told to stop"_s);
        QCOMPARE(
            m_window->statCalls().last(),
            (HeadlessWindow::StatCall{u"Processing stopped after row 2: the program was told to stop."_s, u"msg"_s}));
        // A requested stop is not an error: no message box appears, and the outcome counts no
        // errors.
        QVERIFY(m_prompter->boxes().isEmpty());
        QCOMPARE(outcome.end.whyStopped(), u"Processing stopped after row 2: the program was told to stop."_s);
        QCOMPARE(outcome.posted, 2);
        QCOMPARE(outcome.notTried, 2);
        QCOMPARE(outcome.errorsReported, 0);
    }

    // Answers that are no import result, answers that imported nothing, and the TallyPrime way of refusing: each
    // row is marked rejected and the run goes on with the next master. Failed posts repeat from master to master:
    // the first is shown, every one is logged and counted; a refusal is the server's answer and no error. The
    // grouped loop (ledgers) and the simple one (ledger groups) keep the same rule.
    void failedAndRefusedPosts_data()
    {
        // Picks the server's behaviour: "500" for an HTTP error, "garbage" for a reply that is no
        // Tally reply, "exceptions" for refusing with EXCEPTIONS, and any text starting with '<'
        // as a body sent back with status 200.
        QTest::addColumn<QString>("server");
        QTest::addColumn<PostingLoop>("loop");
        QTest::addColumn<QString>("status");
        // Whether the answer counts as a failed post, reported and logged; a refusal is the
        // server's answer and counts as no error.
        QTest::addColumn<bool>("failed");
        const QString http500 = u"ERROR: HTTP status 500 from the server, no Tally reply"_s;
        const QString nothing = u"ERROR: Tally imported nothing; "_s;
        QTest::newRow("HTTP 500") << "500" << PostingLoop(PostLedgers) << http500 << true;
        QTest::newRow("HTTP 500, ledger groups") << "500" << PostingLoop(PostLedgerGroups) << http500 << true;
        QTest::newRow("garbage") << "garbage" << PostingLoop(PostLedgers) << u"ERROR: no Tally reply from the server"_s
                                 << true;
        QTest::newRow("unknown request") << "<RESPONSE>Unknown Request, cannot be processed</RESPONSE>"
                                         << PostingLoop(PostLedgers)
                                         << nothing + u"it answered \"Unknown Request, cannot be processed\""_s << true;
        QTest::newRow("nothing counted, ledger groups")
            << "<RESPONSE><CREATED>0</CREATED><ALTERED>0</ALTERED><COMBINED>0</COMBINED><ERRORS>0</ERRORS>"
               "<EXCEPTIONS>0</EXCEPTIONS></RESPONSE>"
            << PostingLoop(PostLedgerGroups)
            << nothing + u"its reply counts nothing created, altered, combined or refused"_s << true;
        QTest::newRow("refused with EXCEPTIONS")
            << "exceptions" << PostingLoop(PostLedgers)
            << u"EXCEPTIONS Group 'Nowhere' does not exist!Group 'Nowhere' does not exist! - "_s << false;
    }
    void failedAndRefusedPosts()
    {
        QFETCH(QString, server);
        QFETCH(PostingLoop, loop);
        QFETCH(QString, status);
        QFETCH(bool, failed);
        tallysim::Config config{{company}, company};
        // Only the "exceptions" row makes the simulated server refuse with EXCEPTIONS; the other
        // rows set its mode instead.
        config.refuseWithExceptions = server == QLatin1String("exceptions");
        if (server == QLatin1String("500"))
            config.mode = tallysim::Mode::HttpError;
        if (server == QLatin1String("garbage"))
            config.mode = tallysim::Mode::Garbage;
        if (server.startsWith(QLatin1Char('<'))) {
            // The error mode with status 200 sends back an HTTP success whose body is the given
            // RESPONSE, one that holds no import result.
            config.mode = tallysim::Mode::HttpError;
            config.errorStatus = 200;
            config.errorBody = server.toUtf8();
        }
        // The bed's server is replaced by one built from this row's config, and its settings are
        // configured before any rows are loaded or posted.
        m_server = std::make_unique<testsupport::SimulatedServer>(config);
        m_server->configureSettings();
        // Ledger groups need their SubLedger column; ledgers take it as a column of no meaning to them.
        testsupport::loadRows(
            *m_window, loop == PostingLoop(PostLedgers) ? u"LEDGERS"_s : u"LEDGER GROUPS"_s,
            {u"Name"_s, u"Parent"_s, u"SubLedger"_s},
            {{u"L1"_s, u"Nowhere"_s, u"No"_s}, {u"L2"_s, u"Nowhere"_s, u"No"_s}, {u"L3"_s, u"Nowhere"_s, u"No"_s}});
        // Constructed before the run so that it counts the errors reported during the run; its
        // count is compared below with the outcome's own.
        const errors::ErrorCount errorsReported;
        const sources::RunOutcome outcome = loop(testsupport::runOn(*m_window));

        // None of these answers stops the run: each of the three masters is tried.
        QCOMPARE(m_server->requests().size(), 3);
        sources::WorkGrid &grid = m_window->workGrid();
        for (int row = 1; row <= 3; ++row) {
            QCOMPARE(grid.text(row, sources::ProcessStatusKey), status);
            QCOMPARE(grid.image(row, 1), sources::imageRejected);
            QCOMPARE(grid.textColor(row, 1), QColor(255, 0, 0));
        }
        // A failure that repeats from master to master is shown once but logged and counted three
        // times; a refusal is neither shown nor logged.
        QCOMPARE(testsupport::reportedLocations(*m_prompter), failed ? QStringList{u"C02-0001"_s} : QStringList());
        QCOMPARE(testsupport::loggedLocations(m_env->readProgramFile(u"Pelko10Errors.txt"_s)),
                 failed ? QStringList(3, u"C02-0001"_s) : QStringList());
        QCOMPARE(errorsReported.reported(), failed ? 3 : 0);
        QCOMPARE(outcome.errorsReported, failed ? 3 : 0);
        // Every master is counted as rejected, whether it failed or was refused.
        QCOMPARE(outcome.rejected, 3);
    }

    // A master one of whose cells holds a character XML 1.0 cannot carry is not sent: its row says which column
    // holds which character, and the run goes on. A cell of a continuation row counts for its master.
    void charactersXmlCannotCarry_data()
    {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("statusRow");
        // %1 is the column's key and %2 the character written as U+ followed by four hex digits,
        // as in the rows below.
        const QString held = u"ERROR: the column %1 holds the character %2, which cannot be sent to Tally; "
                             u"not posted."_s;
        QTest::newRow("U+0001 in the name") << QList<QStringList>{{u"L\u0001"_s, u"Sundry Debtors"_s, {}, {}, {}, {}}}
                                            << held.arg(u"NAME"_s, u"U+0001"_s) << 1;
        QTest::newRow("vertical tab in the parent")
            << QList<QStringList>{{u"L1"_s, u"Sundry\u000BDebtors"_s, {}, {}, {}, {}}}
            << held.arg(u"PARENT"_s, u"U+000B"_s) << 1;
        // The bad bill is on the continuation row, so the error status goes on row 2, the last row
        // of L1, and L1 is not sent even with its good bill I1.
        QTest::newRow("NUL in a bill of a continuation row")
            << QList<QStringList>{{u"L1"_s, u"Sundry Debtors"_s, u"1-4-2024"_s, u"I1"_s, u"30"_s, u"10"_s},
                                  {{}, {}, u"1-4-2024"_s, QString(QChar(0)) + u"I2"_s, u"30"_s, u"10"_s}}
            << held.arg(u"OPENINGNAME"_s, u"U+0000"_s) << 2;
    }
    void charactersXmlCannotCarry()
    {
        QFETCH(QList<QStringList>, rows);
        QFETCH(QString, status);
        QFETCH(int, statusRow);
        // A good ledger always follows the bad one; it must still post, showing the run goes on
        // after the refusal.
        rows.append({u"Good"_s, u"Sundry Debtors"_s, {}, {}, {}, {}});
        testsupport::loadRows(*m_window, u"LEDGERS"_s,
                              {u"Name"_s, u"Parent"_s, u"OpeningBillDate"_s, u"OpeningName"_s, u"OpeningCreditPeriod"_s,
                               u"OpeningBalance"_s},
                              rows);
        PostLedgers(testsupport::runOn(*m_window));

        // Only Good reaches the server; the master holding the character is kept back whole.
        QCOMPARE(postedLedgers(m_server->requests()), QStringList{u"Good:"_s});
        sources::WorkGrid &grid = m_window->workGrid();
        QCOMPARE(grid.text(statusRow, sources::ProcessStatusKey), status);
        QCOMPARE(grid.image(statusRow, 1), sources::imageRejected);
        // Good's row comes straight after the status row, so its status is CREATED there.
        QCOMPARE(grid.text(statusRow + 1, sources::ProcessStatusKey), u"CREATED"_s);
        QVERIFY(m_prompter->boxes().isEmpty());
    }

    // A master whose cell in a number column is no number is not sent: its row says which column holds what, and
    // the next master posts. A continuation row's bill counts for its master.
    void numberColumnsHoldNumbers_data()
    {
        QTest::addColumn<PostingLoop>("loop");
        QTest::addColumn<QString>("listText");
        QTest::addColumn<QStringList>("fields");
        // The refused master, then one that posts. Its last row's first cell is the name expected
        // in the only request.
        QTest::addColumn<QList<QStringList>>("rows"); // the refused master, then one that posts
        QTest::addColumn<int>("statusRow");
        QTest::addColumn<QString>("status");

        const QString held = u"ERROR: the column %1 holds \"%2\", which is not a number; not posted."_s;
        const QStringList ledgerFields{
            u"Name"_s,          u"Parent"_s, u"OpeningBillDate"_s, u"OpeningName"_s, u"OpeningCreditPeriod"_s,
            u"OpeningBalance"_s};
        // "1,5" is refused, while "1,234.50" posts for Good: a comma that groups thousands is
        // read, one that stands for a decimal point is not.
        QTest::newRow("decimal comma in a ledger's opening balance")
            << &PostLedgers << u"LEDGERS"_s << ledgerFields
            << QList<QStringList>{{u"L1"_s, u"Sundry Debtors"_s, {}, {}, {}, u"1,5"_s},
                                  {u"Good"_s, u"Sundry Debtors"_s, {}, {}, {}, u"1,234.50"_s}}
            << 1 << held.arg(u"OPENINGBALANCE"_s, u"1,5"_s);
        // NaN is refused on the continuation row, so L1 is refused; Good's "1.5E+3" goes through
        // as a number.
        QTest::newRow("NaN in a bill of a continuation row")
            << &PostLedgers << u"LEDGERS"_s << ledgerFields
            << QList<QStringList>{{u"L1"_s, u"Sundry Debtors"_s, u"1-4-2024"_s, u"I1"_s, u"30"_s, u"10"_s},
                                  {{}, {}, u"1-4-2024"_s, u"I2"_s, u"30"_s, u"NaN"_s},
                                  {u"Good"_s, u"Sundry Debtors"_s, u"1-4-2024"_s, u"I3"_s, u"30"_s, u"1.5E+3"_s}}
            << 2 << held.arg(u"OPENINGBALANCE"_s, u"NaN"_s);
        // A balance with a Cr side after it is refused; the same figure without it posts.
        QTest::newRow("balance side in a ledger's opening balance")
            << &PostLedgers << u"LEDGERS"_s << ledgerFields
            << QList<QStringList>{{u"L1"_s, u"Sundry Debtors"_s, {}, {}, {}, u"5,000.00 Cr"_s},
                                  {u"Good"_s, u"Sundry Debtors"_s, {}, {}, {}, u"5,000.00"_s}}
            << 1 << held.arg(u"OPENINGBALANCE"_s, u"5,000.00 Cr"_s);
        // A trailing minus is refused, while "1,000/-" posts for Good.
        QTest::newRow("trailing minus in a bill of a continuation row")
            << &PostLedgers << u"LEDGERS"_s << ledgerFields
            << QList<QStringList>{{u"L1"_s, u"Sundry Debtors"_s, u"1-4-2024"_s, u"I1"_s, u"30"_s, u"10"_s},
                                  {{}, {}, u"1-4-2024"_s, u"I2"_s, u"30"_s, u"100-"_s},
                                  {u"Good"_s, u"Sundry Debtors"_s, u"1-4-2024"_s, u"I3"_s, u"30"_s, u"1,000/-"_s}}
            << 2 << held.arg(u"OPENINGBALANCE"_s, u"100-"_s);

        const QStringList itemFields{u"Name"_s,
                                     u"Parent"_s,
                                     u"Category"_s,
                                     u"BaseUnits"_s,
                                     u"BasicRateOfExcise"_s,
                                     u"RateOfVat"_s,
                                     u"IsBatchwiseOn"_s,
                                     u"IsCostCentresOn"_s,
                                     u"IgnoreNegativeStock"_s,
                                     u"OpeningBalance"_s,
                                     u"OpeningValue"_s,
                                     u"OpeningRate"_s};
        // The cells follow itemFields: empty parent, category, units, excise and VAT; the three
        // flags "No"; opening balance 10; the given opening value; opening rate 5.
        auto item = [](const QString &name, const QString &value) {
            return QStringList{name, {}, {}, {}, {}, {}, u"No"_s, u"No"_s, u"No"_s, u"10"_s, value, u"5"_s};
        };
        // An amount in brackets is refused rather than read as a negative 50.
        QTest::newRow("brackets in a stock item's opening value")
            << &PostStockItems << u"STOCK ITEMS"_s << itemFields
            << QList<QStringList>{item(u"Widget"_s, u"(50)"_s), item(u"Gadget"_s, u"50"_s)} << 1
            << held.arg(u"OPENINGVALUE"_s, u"(50)"_s);
        // A text with two points is refused; "50/-" posts for Gadget.
        QTest::newRow("two points in a stock item's opening value")
            << &PostStockItems << u"STOCK ITEMS"_s << itemFields
            << QList<QStringList>{item(u"Widget"_s, u"1.2.3"_s), item(u"Gadget"_s, u"50/-"_s)} << 1
            << held.arg(u"OPENINGVALUE"_s, u"1.2.3"_s);
        // The last cell is OpeningRate, here set to a mixed fraction.
        QStringList rateAsFraction = item(u"Widget"_s, u"50"_s);
        rateAsFraction.last() = u"12 1/2"_s;
        QTest::newRow("fraction in a stock item's opening rate")
            << &PostStockItems << u"STOCK ITEMS"_s << itemFields
            << QList<QStringList>{rateAsFraction, item(u"Gadget"_s, u"50"_s)} << 1
            << held.arg(u"OPENINGRATE"_s, u"12 1/2"_s);
    }
    void numberColumnsHoldNumbers()
    {
        QFETCH(PostingLoop, loop);
        QFETCH(QString, listText);
        QFETCH(QStringList, fields);
        QFETCH(QList<QStringList>, rows);
        QFETCH(int, statusRow);
        QFETCH(QString, status);
        testsupport::loadRows(*m_window, listText, fields, rows);
        loop(testsupport::runOn(*m_window));

        // The refused master sends nothing, so exactly one request goes out, the good master's.
        QCOMPARE(m_server->requests().size(), 1);
        pugi::xml_document document;
        const QByteArray body = m_server->requests().first().body;
        QVERIFY(document.load_buffer(body.constData(), size_t(body.size())));
        QCOMPARE(QString::fromUtf8(masterElement(document).attribute("NAME").value()), rows.last().first());
        sources::WorkGrid &grid = m_window->workGrid();
        QCOMPARE(grid.text(statusRow, sources::ProcessStatusKey), status);
        QCOMPARE(grid.image(statusRow, 1), sources::imageRejected);
        // The good master is always last, so its final row is rows.size().
        QCOMPARE(grid.text(rows.size(), sources::ProcessStatusKey), u"CREATED"_s);
        QVERIFY(m_prompter->boxes().isEmpty());
    }

    // A line break in a name reaches the server as the same characters in the NAME attribute and the NAME
    // element.
    void lineBreakInANameIsSentAlike()
    {
        testsupport::loadRows(*m_window, u"GODOWNS"_s, {u"Name"_s, u"Parent"_s, u"HasNoStock"_s},
                              {{u"North\r\nStore"_s, QString(), u"No"_s}, {u"South\rStore"_s, QString(), u"No"_s}});
        // One name uses CR LF and the other a lone CR.
        PostGodowns(testsupport::runOn(*m_window));

        QCOMPARE(m_server->requests().size(), 2);
        for (const tallysim::RecordedRequest &request : m_server->requests()) {
            pugi::xml_document document;
            QVERIFY(document.load_buffer(request.body.constData(), size_t(request.body.size())));
            const pugi::xml_node godown = masterElement(document);
            const QString attribute = QString::fromUtf8(godown.attribute("NAME").value());
            QCOMPARE(QString::fromUtf8(godown.child("NAME.LIST").child_value("NAME")), attribute);
            // Both line-break forms must end as a single line feed before "Store" in the parsed
            // attribute, and the NAME element under NAME.LIST must read the same.
            QVERIFY2(attribute.endsWith(u"\nStore"_s) && !attribute.contains(QLatin1Char('\r')), qPrintable(attribute));
        }
    }

    // Renaming goes by the old name; the open company is addressed by naming none.
    // An element handle names one element: kept past a sibling, or taken from an element given text, it adds
    // nothing to whatever element happens to be open at its depth.
    void elementHandleIsItsOwnElement()
    {
        // The old name is left empty, and the action is Create.
        MasterMessage message(company, "LEDGER", u"Cash"_s, QString(), u"Create"_s);
        // Always adds the element even though it has no text, so it can hold children.
        const MasterMessage::Element first = message.add("ADDRESS.LIST", QString(), ChildKind::Always);
        message.add(first, "ADDRESS", u"Main Road"_s, ChildKind::IfSet);
        const MasterMessage::Element sibling = message.add("MAILINGNAME.LIST", QString(), ChildKind::Always);
        // Once a sibling is opened, the earlier handle can no longer add children; this throws
        // instead of writing into the sibling.
        QVERIFY_THROWS_EXCEPTION(errors::RuntimeError,
                                 message.add(first, "ADDRESS", u"Side Street"_s, ChildKind::IfSet));
        const MasterMessage::Element named = message.add(sibling, "MAILINGNAME", u"Cash"_s, ChildKind::IfSet);
        // An element given text takes no children either: adding under it throws.
        QVERIFY_THROWS_EXCEPTION(errors::RuntimeError, message.add(named, "X", u"y"_s, ChildKind::IfSet));
    }

    void builderNameAttributeAndCompany_data()
    {
        QTest::addColumn<QString>("target");
        // Only "Alter" in exactly this case selects the old name; any other action text leaves the
        // NAME attribute as the new name.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("nameAttribute");
        QTest::addColumn<bool>("namesCompany");
        QTest::newRow("create") << company << u"Create"_s << u"New Store"_s << true;
        QTest::newRow("alter takes the old name") << company << u"Alter"_s << u"Old Store"_s << true;
        QTest::newRow("alter is case-sensitive") << company << u"alter"_s << u"New Store"_s << true;
        // Only this exact upper-case text addresses the open company and leaves SVCURRENTCOMPANY
        // out; the same words in another case are sent as a company name.
        QTest::newRow("open company") << u"CURRENTLY SELECTED COMPANY IN TALLY"_s << u"Create"_s << u"New Store"_s
                                      << false;
        QTest::newRow("open company in other case")
            << u"Currently Selected Company In Tally"_s << u"Create"_s << u"New Store"_s << true;
    }
    void builderNameAttributeAndCompany()
    {
        QFETCH(QString, target);
        QFETCH(QString, action);
        QFETCH(QString, nameAttribute);
        QFETCH(bool, namesCompany);

        // Both names are set, so the NAME attribute shows which one the action picked.
        GodownRec godown;
        godown.Name = QStringLiteral("New Store");
        godown.OldName = QStringLiteral("Old Store");
        // The builder is called directly with the server settings, outside any loop and grid, so
        // it sends exactly one request.
        ImportGodown(platform::readServerSettings(), target, godown, action);

        QCOMPARE(m_server->requests().size(), 1);
        const QByteArray body = m_server->requests().first().body;
        pugi::xml_document document;
        QVERIFY(document.load_buffer(body.constData(), size_t(body.size())));
        const pugi::xml_node element = masterElement(document);
        QCOMPARE(QString::fromUtf8(element.attribute("NAME").value()), nameAttribute);
        // The ACTION attribute carries the action text as given, including the lower-case "alter".
        QCOMPARE(QString::fromUtf8(element.attribute("ACTION").value()), action);
        // An XPath match converts to true when the node was found, so this checks whether the
        // request names a company at all.
        QCOMPARE(bool(document.select_node("//SVCURRENTCOMPANY")), namesCompany);
    }

private:
    // A fresh window with the company list set, used when a test needs one run's grid and stat
    // calls kept apart from another's.
    std::unique_ptr<HeadlessWindow> newWindow() const
    {
        auto window = std::make_unique<HeadlessWindow>();
        window->setCompanyListText(company);
        return window;
    }
};

// Builds main for a test run without a GUI application.
QTEST_GUILESS_MAIN(TestMasterPosting)
#include "testmasterposting.moc"
