/*
 * Tests the main window's start-up from a command line and the unattended run it may start. init
 * gives each test a simulated server holding three companies, the first one open, and a fresh
 * window it does not show; tests that need another server replace m_server first, then either call
 * configureSettings, which stores its address and port, or pass them as arguments. Each test feeds
 * CommandLine::read text to Form_Load and checks the StartupResult through app::exitStatus and
 * app::notPostedBecause, the boxes the scripted prompter recorded, the grid, the report file and
 * the import requests the server received. As the tests use them, the arguments are source kind,
 * source path, import type, company, report path, server address, port, and POST or POSTSILENT.
 */
#include "app/frmexcel.h"
#include "app/importtypedispatch.h"
#include "app/modcommandl.h"
#include "app/startup.h"
#include "app/stopsignalguard.h"
#include "app/widgetprompter.h"
#include "biffwriter.h"
#include "grid/workgrid.h"
#include "modalhelper.h"
#include "platform/prompter.h"
#include "platform/settings.h"
#include "platform/system.h"
#include "support/memorysource.h"
#include "support/scriptedprompter.h"
#include "support/simulatedserver.h"
#include "support/testbed.h"
#include "support/testenvironment.h"
#include "windowhelpers.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <memory>

using app::CommandLine;
using app::frmExcel;
using app::StartupResult;
using testsupport::ScriptedPrompter;
using testsupport::SimulatedServer;
using testsupport::TestEnvironment;

namespace {

using apptest::entries;

// Reads a stored setting by key, so a test sees what Form_Load wrote.
QString config(const char *key)
{
    return platform::readConfig(QLatin1String(key));
}

// Tab captions in their order; an unattended run can leave fewer tabs than the three the window
// starts with.
QStringList tabs(const QTabWidget *strip)
{
    QStringList texts;
    for (int i = 0; i < strip->count(); ++i)
        texts << strip->tabText(i);
    return texts;
}

// Import requests the server received (those that are no query).
int importRequests(const SimulatedServer &server)
{
    // Counts by a literal substring of the body, spacing included, so a query never matches and a
    // run that only listed companies counts 0.
    int count = 0;
    for (const tallysim::RecordedRequest &request : server.requests()) {
        if (request.body.contains("<TALLYREQUEST> Import Data </TALLYREQUEST>"))
            ++count;
    }
    return count;
}

// A workbook of sheets that a register's load may look for, each holding a register row.
QByteArray registerWorkbook(const QStringList &sheets)
{
    // Every sheet gets the same header row and one data row; file() returns the bytes, which
    // callers write to disk themselves.
    biffwriter::Workbook book;
    for (const QString &sheet : sheets) {
        book.addSheet(sheet)
            .label(0, 0, QStringLiteral("VchType"))
            .label(0, 1, QStringLiteral("Sales"))
            .label(1, 0, QStringLiteral("Sales"))
            .number(1, 1, 100);
    }
    return book.file();
}

} // namespace

class TestStartup final : public testsupport::TestBed<frmExcel>
{
    Q_OBJECT

private slots:
    void init()
    {
        startBed();
        tallysim::Config config;
        // These three names are the list the company tests match their argument against, and the
        // open one is what an empty company argument selects.
        config.companies = {QStringLiteral("ABC Ltd"), QStringLiteral("Jacks Stores"), QStringLiteral("Jill's Shop")};
        config.currentCompany = QStringLiteral("ABC Ltd");
        m_server = std::make_unique<SimulatedServer>(config);
        // Built but not shown by the test: Form_Load alone does the start-up each test checks.
        m_window = std::make_unique<frmExcel>();
    }
    void cleanup()
    {
        // The stop flag and the termination-signal handlers belong to the whole process; stop
        // tests set them, and a flag left raised would stop the next test's run at once.
        platform::restoreTerminationSignals();
        platform::setStopRequested(false);
        stopBed();
    }

    // Errors count whether start-up or its run reported them; a run that stopped before its last row ends as one
    // that reported an error.
    void exitStatus_data()
    {
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("started");
        QTest::addColumn<bool>("posted");
        QTest::addColumn<int>("errors");
        QTest::addColumn<int>("runErrors");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<int>("status");
        // Read together, the rows give one rule: a run not asked for is Success whatever its
        // errors; one asked for that did not start or posted nothing is NotRun, even when it also
        // stopped or reported errors; one that posted is ErrorsReported if start-up or the run
        // reported an error or the run ended in a stop, and Success otherwise. So "started,
        // stopped before posting", with a stop and a run error, still gives NotRun.
        QTest::newRow("interactive") << false << false << false << 0 << 0 << false << app::ExitStatus::Success;
        QTest::newRow("interactive after errors")
            << false << false << false << 2 << 1 << false << app::ExitStatus::Success;
        QTest::newRow("posted") << true << true << true << 0 << 0 << false << app::ExitStatus::Success;
        QTest::newRow("posted with an error")
            << true << true << true << 1 << 0 << false << app::ExitStatus::ErrorsReported;
        QTest::newRow("posted, the run reporting an error")
            << true << true << true << 0 << 1 << false << app::ExitStatus::ErrorsReported;
        QTest::newRow("posted, then stopped")
            << true << true << true << 0 << 0 << true << app::ExitStatus::ErrorsReported;
        QTest::newRow("could not start") << true << false << false << 0 << 0 << false << app::ExitStatus::NotRun;
        QTest::newRow("could not start after an error")
            << true << false << false << 1 << 0 << false << app::ExitStatus::NotRun;
        QTest::newRow("started, nothing posted") << true << true << false << 0 << 0 << false << app::ExitStatus::NotRun;
        QTest::newRow("started, stopped before posting")
            << true << true << false << 0 << 1 << true << app::ExitStatus::NotRun;
    }

    void exitStatus()
    {
        QFETCH(bool, asked);
        QFETCH(bool, started);
        QFETCH(bool, posted);
        QFETCH(int, errors);
        QFETCH(int, runErrors);
        QFETCH(bool, stopped);
        // The status column is an int, so it compares directly with the ExitStatus values.
        QFETCH(int, status);
        StartupResult result;
        result.autoRunAsked = asked;
        result.autoRunStarted = started;
        // A default StartupResult counts as posted, as the "posted" rows show; only the other rows
        // get a failure outcome.
        if (!posted)
            result.posting = errors::Outcome::failure(QStringLiteral("nothing was posted"));
        result.errorsReported = errors;
        result.run.errorsReported = runErrors;
        // A stop outcome as the run's end is what marks a run that ended before its last row.
        if (stopped)
            result.run.end =
                errors::Outcome::stop(QStringLiteral("Processing stopped after row 2: the server stopped answering."));
        QCOMPARE(app::exitStatus(result), status);
    }

    void withoutArgumentsTheWindowOpens()
    {
        m_server->configureSettings();

        // An empty command text gives no arguments, so no run is asked for.
        const StartupResult result = m_window->Form_Load(CommandLine::read(QString()));

        QVERIFY(!result.autoRunAsked);
        QVERIFY(!result.autoRunStarted);
        QCOMPARE(result.errorsReported, 0);
        // Only the title's first word is checked; the rest may vary.
        QCOMPARE(m_window->windowTitle().section(QLatin1Char(' '), 0, 0), QStringLiteral("Pelko"));
        QCOMPARE(tabs(child<QTabWidget>("TabSource")),
                 QStringList({QStringLiteral("Excel"), QStringLiteral("Access"), QStringLiteral("ODBC")}));
        // With no source named, the list holds only the placeholder, and the window shows it as
        // its import type.
        QCOMPARE(entries(child<QComboBox>("cmbTableName")), QStringList{QStringLiteral(">>Select Import Type<<")});
        QCOMPARE(m_window->importTypeText(), QStringLiteral(">>Select Import Type<<"));
        // The refresh ran with the stored settings.
        QCOMPARE(
            entries(child<QComboBox>("cmbCurrentCompanyList")),
            QStringList({QStringLiteral("ABC Ltd"), QStringLiteral("Jacks Stores"), QStringLiteral("Jill's Shop")}));
        QCOMPARE(m_window->currentCompany(), QStringLiteral("ABC Ltd"));
        QVERIFY(m_prompter->boxes().isEmpty());
    }

    void serverArgumentsAreStored()
    {
        // Stores an address and port 1 before any load, so the checks show which of them the
        // arguments replace.
        platform::writeConfig(QLatin1String(platform::settingServerAddress), QStringLiteral("10.0.0.9"));
        platform::writeConfig(QLatin1String(platform::settingPortNo), QStringLiteral("1"));

        // The address given, the port left empty: the stored port stays and the refresh fails against it.
        m_window->Form_Load(CommandLine::read(QStringLiteral("\"\" \"\" \"\" \"\" \"\" 127.0.0.1 \"\"")));
        QCOMPARE(config(platform::settingServerAddress), QStringLiteral("127.0.0.1"));
        QCOMPARE(config(platform::settingPortNo), QStringLiteral("1"));

        // A second window given only the port: the address stored by the first load stays, the
        // port is replaced, and the refresh now reaches the server and selects its open company.
        frmExcel second;
        second.Form_Load(CommandLine::read(QStringLiteral("\"\" \"\" \"\" \"\" \"\" \"\" %1").arg(m_server->port())));
        QCOMPARE(config(platform::settingServerAddress), QStringLiteral("127.0.0.1"));
        QCOMPARE(config(platform::settingPortNo), QString::number(m_server->port()));
        QCOMPARE(second.currentCompany(), QStringLiteral("ABC Ltd"));
    }

    void companyArgument_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("started");
        QTest::addColumn<QString>("because");

        // The suffix every "not on the list" reason ends with: the server's companies, quoted, in
        // their listed order.
        const QString holds = QStringLiteral("; it holds \"ABC Ltd\", \"Jacks Stores\", \"Jill's Shop\"");
        // The ones that start reach the Post, which finds no import type chosen.
        QTest::newRow("apostrophe removed") << QStringLiteral("\"Jack's Stores\"") << QStringLiteral("Jacks Stores")
                                            << true << QStringLiteral("no import type was named (argument 3)");
        // A name listed with its apostrophe matches when given with it; the row before shows an
        // apostrophe in the argument dropped when the listed name has none.
        QTest::newRow("listed with an apostrophe") << QStringLiteral("\"Jill's Shop\"") << QStringLiteral("Jill's Shop")
                                                   << true << QStringLiteral("no import type was named (argument 3)");
        // Letter case is not forgiven: the run does not start, and the reason gives the name as
        // listed.
        QTest::newRow("letter case differs")
            << QStringLiteral("\"jacks stores\"") << QStringLiteral("Jacks Stores") << false
            << QStringLiteral("the company \"jacks stores\" is listed as \"Jacks Stores\": name it as listed");
        // A name of blanks is not taken as empty: it is looked up as given, fails, and the window
        // keeps the open company.
        QTest::newRow("blanks only") << QStringLiteral("\"  \"") << QStringLiteral("ABC Ltd") << false
                                     << QStringLiteral("the company \"  \" is not on the server's list") + holds;
        QTest::newRow("not listed") << QStringLiteral("Nobody") << QStringLiteral("ABC Ltd") << false
                                    << QStringLiteral("the company \"Nobody\" is not on the server's list") + holds;
        // An empty argument selects the company the server has open, and the run starts.
        QTest::newRow("none: the company open in Tally") << QStringLiteral("\"\"") << QStringLiteral("ABC Ltd") << true
                                                         << QStringLiteral("no import type was named (argument 3)");
    }

    void companyArgument()
    {
        QFETCH(QString, company);
        QFETCH(QString, selected);
        QFETCH(bool, started);
        QFETCH(QString, because);
        // The company goes fourth, the server's address and port sixth and seventh; the third
        // argument, the import type, is empty.
        const QString raw =
            QStringLiteral("\"\" \"\" \"\" %1 \"\" 127.0.0.1 %2 POSTSILENT").arg(company).arg(m_server->port());

        const StartupResult result = m_window->Form_Load(CommandLine::read(raw));

        // The company the window's list shows, whether or not the run started.
        QCOMPARE(m_window->companyListText(), selected);
        QVERIFY(result.autoRunAsked);
        QCOMPARE(result.autoRunStarted, started);
        // No row names an import type, so the posting never succeeds.
        QVERIFY(!result.posting.succeeded());
        QCOMPARE(app::exitStatus(result), app::ExitStatus::NotRun);
        // The window goes silent only for a run that started, as POSTSILENT asks.
        QCOMPARE(m_window->silent(), started);
        QCOMPARE(app::notPostedBecause(result), because);
        if (started) {
            // Silent as it is, the run still stops at the import-type check with its box.
            QCOMPARE(m_prompter->boxes().size(), 1);
            QCOMPARE(m_prompter->boxes().first().prompt, QStringLiteral("Select a Import Type."));
            QCOMPARE(m_window->currentCompany(), selected);
        } else {
            QVERIFY(m_prompter->boxes().isEmpty());
        }
        // Neither path sends an import.
        QCOMPARE(importRequests(*m_server), 0);
    }

    // An unattended run lists its source and loads the import type from one opening of it, which it closes before
    // it posts.
    void oneOpeningListsAndLoadsTheSource()
    {
        m_server->configureSettings();
        // Holds the table in memory and records each connection made and each table read.
        testsupport::MemorySource source;
        source.addTable(QStringLiteral("Ledgers"), {QStringLiteral("NAME"), QStringLiteral("PARENT")},
                        {{"Cash", "Cash-in-Hand"}});
        // Empty entries keep the later arguments in their places; rawArgumentText turns the list
        // into the one command text CommandLine::read takes.
        const QStringList arguments = {QStringLiteral("ODBC"),
                                       QStringLiteral("Books"),
                                       QStringLiteral("LEDGERS"),
                                       QString(),
                                       QString(),
                                       QString(),
                                       QString(),
                                       QStringLiteral("POSTSILENT")};
        const StartupResult result = m_window->Form_Load(CommandLine::read(app::rawArgumentText(arguments)));

        QVERIFY2(result.posting.succeeded(), qPrintable(app::notPostedBecause(result)));
        QCOMPARE(app::exitStatus(result), app::ExitStatus::Success);
        // One connection served both the listing and the load; the LEDGERS argument matched the
        // table Ledgers.
        QCOMPARE(source.connections().size(), 1);
        QCOMPARE(source.readTables(), QStringList{QStringLiteral("Ledgers")});
        // The single ledger row went out in one import request.
        QCOMPARE(importRequests(*m_server), 1);
        // The window's own loads open the source afresh.
        QVERIFY(m_window->cmbTableName_Click().succeeded());
        QCOMPARE(source.connections().size(), 2);
    }

    void unattendedRunOfAWorkbookSheet_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("titles");
        // POST shows two boxes before it posts, recorded here by title; POSTSILENT shows none.
        QTest::newRow("POST") << QStringLiteral("POST")
                              << QStringList(
                                     {QStringLiteral("Pelko 1.0. Continue?"), QStringLiteral("Excel to Tally")});
        QTest::newRow("POSTSILENT") << QStringLiteral("POSTSILENT") << QStringList();
    }

    void unattendedRunOfAWorkbookSheet()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, titles);
        m_server->configureSettings();
        const QString workbook = QStringLiteral(PELKO_TEST_DATA "/sources/masters.xls");
        // The type is given in lower case; the window shows it matched as LEDGER GROUPS.
        const QString raw = QStringLiteral("XLS \"%1\" \"ledger groups\" \"\" \"\" \"\" \"\" %2").arg(workbook, mode);

        const StartupResult result = m_window->Form_Load(CommandLine::read(raw));

        QVERIFY(result.autoRunStarted);
        QVERIFY(result.posting.succeeded());
        QCOMPARE(app::exitStatus(result), app::ExitStatus::Success);
        QStringList shown;
        for (const ScriptedPrompter::Box &box : m_prompter->boxes())
            shown << box.title;
        // The recorded titles are those of the boxes shown, in order; under POST they were
        // answered so the run went on to post.
        QCOMPARE(shown, titles);
        // The workbook's listing begins with the placeholder, and start-up appends it once more.
        const QStringList listed = entries(child<QComboBox>("cmbTableName"));
        QCOMPARE(listed.first(), QStringLiteral(">>Select Import Type<<"));
        QCOMPARE(listed.last(), QStringLiteral(">>Select Import Type<<"));
        QVERIFY(listed.contains(QStringLiteral("STOCK ITEMS")));
        QCOMPARE(m_window->importTypeText(), QStringLiteral("LEDGER GROUPS"));
        // One import request per master: the sheet's three ledger groups make three.
        QCOMPARE(importRequests(*m_server), 3);
        // Row 3 is the sheet's last master; its process-status cell holds the server's CREATED
        // result.
        QVERIFY(m_window->workGrid().text(3, sources::ProcessStatusKey).contains(QLatin1String("CREATED")));
        // The mnuSaveR action is visible once the run has posted.
        QVERIFY(m_window->findChild<QAction *>(QStringLiteral("mnuSaveR"))->isVisible());
    }

    // An unattended run told to stop ends at the step it is in, sends nothing and ends with status 2, whether its
    // Post would have asked for a confirmation or not. Told before its listing, it loads nothing and leaves no row;
    // told while it asks the server for its companies, it gives up the query at once and asks nothing more, and
    // marks every master of the sheet it loaded as not tried.
    void runToldToStopBeforeItsFirstPost_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("duringRefresh");
        QTest::newRow("POST, before the listing") << QStringLiteral("POST") << false;
        QTest::newRow("POSTSILENT, before the listing") << QStringLiteral("POSTSILENT") << false;
        QTest::newRow("POST, during the refresh") << QStringLiteral("POST") << true;
        QTest::newRow("POSTSILENT, during the refresh") << QStringLiteral("POSTSILENT") << true;
    }
    void runToldToStopBeforeItsFirstPost()
    {
        QFETCH(QString, mode);
        QFETCH(bool, duringRefresh);
        // The server delays each answer by 5 s; the elapsed-time check below shows the query was
        // given up rather than waited out.
        constexpr int answerAfterMs = 5000;
        QTimer stopOnFirstQuery;
        if (duringRefresh) {
            tallysim::Config config{{QStringLiteral("ABC Ltd")}, QStringLiteral("ABC Ltd")};
            config.delayMs = answerAfterMs;
            m_server = std::make_unique<SimulatedServer>(config);
            // Polled every 5 ms: the flag goes up once the server has recorded a request, that is
            // while the first company query waits for its delayed answer.
            connect(&stopOnFirstQuery, &QTimer::timeout, this, [&] {
                if (!m_server->requests().isEmpty())
                    platform::setStopRequested(true);
            });
            stopOnFirstQuery.start(5);
        } else {
            // Raised before Form_Load, the stop is seen before the source is listed.
            platform::setStopRequested(true);
        }
        m_server->configureSettings();
        const QString workbook = QStringLiteral(PELKO_TEST_DATA "/sources/masters.xls");
        // The report path goes fifth, so the test can read what the stopped run wrote.
        const QString report = m_env->programFile(QStringLiteral("report.txt"));
        QElapsedTimer clock;
        clock.start();
        const StartupResult result = m_window->Form_Load(CommandLine::read(
            QStringLiteral("XLS \"%1\" \"ledger groups\" \"\" \"%2\" \"\" \"\" %3").arg(workbook, report, mode)));
        // Cleared at once, so nothing the test does next runs under the flag; cleanup clears it
        // too.
        platform::setStopRequested(false);

        QVERIFY(!result.autoRunStarted);
        QVERIFY(!result.posting.succeeded());
        QCOMPARE(app::exitStatus(result), app::ExitStatus::NotRun);
        QCOMPARE(app::notPostedBecause(result), QStringLiteral("the run was told to stop before anything was sent"));
        QCOMPARE(result.errorsReported, 0);
        // Only the delayed company query reached the server, and only in the refresh rows.
        QCOMPARE(m_server->requests().size(), duringRefresh ? 1 : 0);
        QFile written(report);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // A stop before the listing loaded no rows, so the report exists but holds nothing.
        if (!duringRefresh) {
            QCOMPARE(written.readAll(), QByteArray());
            return;
        }
        QVERIFY2(clock.elapsed() < answerAfterMs, qPrintable(QString::number(clock.elapsed())));
        QByteArray expected;
        // One line per ledger group of the sheet: its name padded with blanks to 75 characters,
        // then the reason, ended by CR LF.
        for (const char *name : {"Sundry Debtors - North", "Branch Expenses", "Project Costs"})
            expected += QByteArray(name).leftJustified(75, ' ') +
                        "NOT POSTED: the run stopped before any row was tried, as the program was told to stop\r\n";
        QCOMPARE(written.readAll(), expected);
    }

    // A box that waits for a person when the run is told to stop (a real signal) does not keep the run from
    // ending: nothing is sent after the confirmation, and every master is marked as not tried as in a stop during
    // start-up; an error box in the run counts as answered, and the run tries nothing after the master in hand.
    void runToldToStopWhileABoxWaits_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("failingImports");
        QTest::addColumn<int>("imports");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("because");
        // Under POST the signal arrives at the confirmation; nothing had been sent, so no import
        // is counted and the run is NotRun.
        QTest::newRow("the confirmation")
            << "POST" << false << 0 << app::ExitStatus::NotRun << "the run was told to stop before anything was sent";
        // Under POSTSILENT the first import fails and its error box receives the signal: one
        // import was sent, and the run ends with ErrorsReported and gives no reason.
        QTest::newRow("an error box") << "POSTSILENT" << true << 1 << app::ExitStatus::ErrorsReported << "";
    }
    void runToldToStopWhileABoxWaits()
    {
        QFETCH(QString, mode);
        QFETCH(bool, failingImports);
        QFETCH(int, imports);
        QFETCH(int, status);
        QFETCH(QString, because);
        // Queries are answered, but every import gets an HTTP error, so the run's first row fails
        // and shows an error box.
        if (failingImports) {
            tallysim::Config config{{QStringLiteral("ABC Ltd")}, QStringLiteral("ABC Ltd")};
            config.mode = tallysim::Mode::HttpError;
            config.failImportsOnly = true;
            m_server = std::make_unique<SimulatedServer>(config);
        }
        m_server->configureSettings();
        const QString workbook = QStringLiteral(PELKO_TEST_DATA "/sources/masters.xls");
        // With these handlers a SIGTERM raises the stop flag, as the stopRequested check below
        // confirms.
        platform::stopOnTerminationSignals();
        app::WidgetPrompter boxes;
        // The widget prompter replaces the scripted one for this run; the modal box it shows is
        // what whenModalShows reacts to.
        platform::setPrompter(&boxes);
        const app::StopSignalGuard guard;
        // The moment any modal box shows, the process raises SIGTERM at itself.
        apptest::whenModalShows([](QWidget *) { std::raise(SIGTERM); });

        const StartupResult result = m_window->Form_Load(CommandLine::read(
            QStringLiteral("XLS \"%1\" \"ledger groups\" \"\" \"\" \"\" \"\" %2").arg(workbook, mode)));
        // The scripted prompter is put back before the checks; cleanup restores the signal
        // handlers.
        platform::setPrompter(m_prompter.get());

        QVERIFY(platform::stopRequested());
        QCOMPARE(importRequests(*m_server), imports);
        QCOMPARE(app::exitStatus(result), status);
        QCOMPARE(app::notPostedBecause(result), because);
        if (imports == 0) {
            // No import was sent, so each of the three masters is marked as not tried, with the
            // reason a stop during start-up gives.
            for (int row = 1; row <= 3; ++row)
                QCOMPARE(m_window->workGrid().text(row, sources::ProcessStatusKey),
                         QStringLiteral(
                             "NOT POSTED: the run stopped before any row was tried, as the program was told to stop"));
            return;
        }
        // Row 1 was sent and failed; rows 2 and 3 carry the stop reason that names row 1.
        QVERIFY(m_window->workGrid().text(1, sources::ProcessStatusKey).startsWith(QLatin1String("ERROR: HTTP")));
        for (int row = 2; row <= 3; ++row)
            QCOMPARE(m_window->workGrid().text(row, sources::ProcessStatusKey),
                     QStringLiteral("NOT POSTED: the run stopped after row 1, as the program was told to stop"));
    }

    void textFileEntryComesBeforeThePlaceholder()
    {
        m_server->configureSettings();
        // Only kind, path and type are given: no post mode, so no run is asked for.
        const QString file = QStringLiteral(PELKO_TEST_DATA "/sources/text/Units.csv");

        const StartupResult result =
            m_window->Form_Load(CommandLine::read(QStringLiteral("XLS \"%1\" units").arg(file)));

        QVERIFY(!result.autoRunAsked);
        // A text file lists its one type, and start-up then appends the placeholder after it, so
        // the type comes first and stays chosen.
        QCOMPARE(entries(child<QComboBox>("cmbTableName")),
                 QStringList({QStringLiteral("UNITS"), QStringLiteral(">>Select Import Type<<")}));
        QCOMPARE(m_window->importTypeText(), QStringLiteral("UNITS"));
        QCOMPARE(m_window->workGrid().text(1, QStringLiteral("NAME")), QStringLiteral("Mtr"));
        QVERIFY(m_prompter->boxes().isEmpty());
    }

    // The window's list keeps the sheet each entry was listed for: of the sheets "Ledgers$" and "Ledgers", both
    // listed as LEDGERS, the command line loads the first, and the user's choice of the second, with the arrow key,
    // loads that one.
    void eachEntryLoadsTheSheetItWasListedFor()
    {
        biffwriter::Workbook book;
        // Two sheets whose names differ only by the trailing dollar sign, each holding one name.
        book.addSheet(QStringLiteral("Ledgers$"))
            .label(0, 0, QStringLiteral("Name"))
            .label(1, 0, QStringLiteral("Bank"));
        book.addSheet(QStringLiteral("Ledgers"))
            .label(0, 0, QStringLiteral("Name"))
            .label(1, 0, QStringLiteral("Cash"));
        const QString path = m_env->programFile(QStringLiteral("Ledgers.xls"));
        QVERIFY(book.save(path));
        m_server->configureSettings();

        const StartupResult result =
            m_window->Form_Load(CommandLine::read(QStringLiteral("XLS \"%1\" ledgers").arg(path)));

        QVERIFY(!result.autoRunAsked);
        auto *list = child<QComboBox>("cmbTableName");
        // Both sheets list as LEDGERS, between the leading placeholder and the one start-up
        // appends.
        QCOMPARE(entries(list), QStringList({QStringLiteral(">>Select Import Type<<"), QStringLiteral("LEDGERS"),
                                             QStringLiteral("LEDGERS"), QStringLiteral(">>Select Import Type<<")}));
        // The argument chose the first LEDGERS entry, index 1, and that sheet's record was loaded.
        QCOMPARE(list->currentIndex(), 1);
        QCOMPARE(m_window->workGrid().text(1, QStringLiteral("NAME")), QStringLiteral("Bank"));
        // Down moves to index 2 as a user would, and the second sheet loads, though the entry's
        // text is the same.
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentIndex(), 2);
        QCOMPARE(m_window->workGrid().text(1, QStringLiteral("NAME")), QStringLiteral("Cash"));
        QVERIFY(m_prompter->boxes().isEmpty());
    }

    // A register chosen in the window whose map the workbook lacks loads nothing and shows no box: the status line
    // names the sheet looked for, and the list goes back to its placeholder.
    void aRegisterWithoutItsMapSaysSoOnTheStatusLine()
    {
        const QString path = m_env->programFile(QStringLiteral("SaleRegister.xls"));
        // The workbook holds the register's sheet but no sheet for its map.
        QVERIFY(biffwriter::writeFile(path, registerWorkbook({QStringLiteral("SaleRegister")})));
        m_server->configureSettings();
        // No import type is named, so Form_Load only lists the workbook; its result is not needed
        // here.
        std::ignore = m_window->Form_Load(CommandLine::read(QStringLiteral("XLS \"%1\"").arg(path)));
        auto *list = child<QComboBox>("cmbTableName");
        QCOMPARE(list->itemText(1), QStringLiteral("SALEREGISTER"));

        // Set to the placeholder first, so the Down key below is a user's move onto the register
        // entry.
        list->setCurrentIndex(0);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(m_window->panelText(QStringLiteral("msg")),
                 QStringLiteral("no sheet \"SaleRegisterMap$\" holds the register's map........."));
        QCOMPARE(list->currentText(), QStringLiteral(">>Select Import Type<<"));
        // Only one grid row is left: nothing was loaded.
        QCOMPARE(m_window->workGrid().rows(), 1);
        QVERIFY(m_prompter->boxes().isEmpty());
    }

    // An unattended run that cannot post says why, in one line.
    void whyNothingWasPosted_data()
    {
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<bool>("started");
        QTest::addColumn<QString>("because");
        // Each row gives kind, path and type only; the test appends four empty arguments and
        // POSTSILENT. An @ before a file name marks a file the test writes into the program
        // folder, and the marker is replaced by that path in both the arguments and the reason.
        const QString data = QStringLiteral(PELKO_TEST_DATA "/sources/");
        QTest::newRow("missing source file")
            << QStringLiteral("XLS \"%1missing.xls\" LEDGERS").arg(data) << true
            << QStringLiteral("the source file \"%1missing.xls\" does not exist").arg(data);
        // The text subfolder of the test data is a folder, so it is refused as a source file.
        QTest::newRow("a folder for a file") << QStringLiteral("XLS \"%1text\" LEDGERS").arg(data) << true
                                             << QStringLiteral("\"%1text\" is a folder, not a source file").arg(data);
        // The reason lists the workbook's nine types in the order it offers them.
        QTest::newRow("import type not in the workbook")
            << QStringLiteral("XLS \"%1masters.xls\" PAYROLL").arg(data) << true
            << QStringLiteral("the import type \"PAYROLL\" is not among the source's tables; it offers \"LEDGER "
                              "GROUPS\", \"LEDGERS\", \"UNITS\", \"GODOWNS\", \"STOCK GROUPS\", \"STOCK "
                              "CATEGORIES\", \"STOCK ITEMS\", \"COST CATEGORIES\", \"COST CENTRES\"");
        // A source that cannot be opened is named with its reader's or driver's own message.
        QTest::newRow("no Access database")
            << QStringLiteral("MDB \"%1text/Units.csv\" LEDGERS").arg(data) << true
            << QStringLiteral("the source could not be opened: Unrecognized database format '%1text/Units.csv'.")
                   .arg(data);
        QTest::newRow("unknown data source")
            << QStringLiteral("ODBC \"Pelko No Such Source\" LEDGERS") << true
            << QStringLiteral("the source could not be opened: [unixODBC][Driver Manager]Data source name not found "
                              "and no default driver specified");
        // A register without its map, or named with a blank, is not loaded; the line names the sheets looked for.
        QTest::newRow("a register without its map")
            << QStringLiteral("XLS \"@SaleRegister.xls\" SALEREGISTER") << false
            << QStringLiteral("\"SALEREGISTER\" could not be loaded: no sheet \"SaleRegisterMap$\" holds the "
                              "register's map");
        // The workbook's sheets carry a blank in their names, while the load looks for both sheets
        // without it, so neither is found.
        QTest::newRow("a register named with a blank")
            << QStringLiteral("XLS \"@Sale Register.xls\" SALEREGISTER") << false
            << QStringLiteral("\"SALE REGISTER\" could not be loaded: no sheet \"SALEREGISTER$\" holds the "
                              "register, and no sheet \"SALEREGISTERMap$\" its map");
        // An empty file has no header line to read columns from.
        QTest::newRow("an empty text file") << QStringLiteral("XLS \"@Ledgers.csv\" LEDGERS") << false
                                            << QStringLiteral("\"LEDGERS\" could not be loaded: 'Ledgers.csv' has no "
                                                              "header row: its first line is empty.");
        // A register the listing offers loads nothing, because nothing posts it.
        QTest::newRow("a purchase register")
            << QStringLiteral("XLS \"@PurchaseRegister.csv\" PURCHASEREGISTER") << false
            << QStringLiteral("no posting procedure serves the import type \"PURCHASEREGISTER\"");
        // Workbooks of the formats the reader does not read are refused with their reason.
        QTest::newRow("an .xlsx workbook")
            << QStringLiteral("XLS \"@Book.xlsx\" TRANSACTIONS") << true
            << QStringLiteral("the source could not be opened: External table is not in the expected format: "
                              "'@Book.xlsx' is an Excel 2007 or later workbook; save it as an Excel 97-2003 workbook "
                              "(.xls).");
        QTest::newRow("an .ods spreadsheet")
            << QStringLiteral("XLS \"@Book.ods\" TRANSACTIONS") << true
            << QStringLiteral("the source could not be opened: External table is not in the expected format: "
                              "'@Book.ods' is an OpenDocument spreadsheet; save it as an Excel 97-2003 workbook "
                              "(.xls).");
    }
    void whyNothingWasPosted()
    {
        QFETCH(QString, arguments);
        QFETCH(bool, started);
        QFETCH(QString, because);
        // Every file a row may name, with its bytes; an empty QByteArray makes the empty text
        // file.
        const QList<QPair<QString, QByteArray>> files = {
            {QStringLiteral("Ledgers.csv"), QByteArray()},
            {QStringLiteral("PurchaseRegister.csv"), "Party,Amount\nA,1\n"},
            {QStringLiteral("SaleRegister.xls"), registerWorkbook({QStringLiteral("SaleRegister")})},
            {QStringLiteral("Sale Register.xls"),
             registerWorkbook({QStringLiteral("SALE REGISTER"), QStringLiteral("SALE REGISTERMap")})},
            {QStringLiteral("Book.xlsx"), biffwriter::xlsxWorkbook()},
            {QStringLiteral("Book.ods"), biffwriter::odsSpreadsheet()}};
        // Only files whose marker appears in this row's arguments are written; neither register
        // marker is part of the other, so each row writes just its own file.
        for (const auto &[name, bytes] : files) {
            const QString marker = QLatin1Char('@') + name;
            if (!arguments.contains(marker))
                continue;
            const QString path = m_env->programFile(name);
            QVERIFY(biffwriter::writeFile(path, bytes));
            arguments.replace(marker, path);
            because.replace(marker, path);
        }
        m_server->configureSettings();

        // The appended empty arguments fill company, report path, address and port, so the run
        // uses the configured server.
        const StartupResult result =
            m_window->Form_Load(CommandLine::read(arguments + QStringLiteral(" \"\" \"\" \"\" \"\" POSTSILENT")));

        // A source that cannot be found or opened still counts as started; a load that fails, or a
        // type nothing posts, does not.
        QCOMPARE(result.autoRunStarted, started);
        QVERIFY(!result.posting.succeeded());
        QCOMPARE(app::exitStatus(result), app::ExitStatus::NotRun);
        QCOMPARE(app::notPostedBecause(result), because);
        QCOMPARE(importRequests(*m_server), 0);
    }

    // A server that answers the probe but not the company queries, or that holds no company, is named as such,
    // whether a company was named or not.
    void companyQueriesWithoutACompany_data()
    {
        // The server mode goes in an int column and is cast back below.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("holdsCompanies");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("because");
        const QString unanswered = QStringLiteral(" did not answer the company queries");
        // An HTTP 500 on the queries, with a company named, and bytes that are no XML, with none
        // named, both read as unanswered queries.
        QTest::newRow("HTTP 500") << int(tallysim::Mode::HttpError) << true << QStringLiteral("\"ABC Ltd\"")
                                  << unanswered;
        QTest::newRow("bytes that are no XML")
            << int(tallysim::Mode::Garbage) << true << QStringLiteral("\"\"") << unanswered;
        // A server that answers but lists no company gives the other reason, with or without a
        // named company.
        QTest::newRow("no company, one named") << int(tallysim::Mode::Normal) << false << QStringLiteral("\"ABC Ltd\"")
                                               << QStringLiteral(" holds no company");
        QTest::newRow("no company, none named")
            << int(tallysim::Mode::Normal) << false << QStringLiteral("\"\"") << QStringLiteral(" holds no company");
    }
    void companyQueriesWithoutACompany()
    {
        QFETCH(int, mode);
        QFETCH(bool, holdsCompanies);
        QFETCH(QString, company);
        QFETCH(QString, because);
        tallysim::Config config;
        if (holdsCompanies) {
            config.companies = {QStringLiteral("ABC Ltd")};
            config.currentCompany = QStringLiteral("ABC Ltd");
        }
        config.mode = tallysim::Mode(mode);
        m_server = std::make_unique<SimulatedServer>(config);
        const QString data = QStringLiteral(PELKO_TEST_DATA "/sources/masters.xls");

        // Address and port come as the sixth and seventh arguments, since the replaced server's
        // settings were never stored.
        const StartupResult result =
            m_window->Form_Load(CommandLine::read(QStringLiteral("XLS \"%1\" UNITS %2 \"\" 127.0.0.1 %3 POSTSILENT")
                                                      .arg(data, company)
                                                      .arg(m_server->port())));

        QVERIFY(!result.autoRunStarted);
        QCOMPARE(app::exitStatus(result), app::ExitStatus::NotRun);
        // The reason starts with the server's URL, then one of the two endings.
        QCOMPARE(app::notPostedBecause(result), QStringLiteral("the Tally server at ") + m_server->url() + because);
        QCOMPARE(importRequests(*m_server), 0);
    }

    void serverDownOpensTheWindow()
    {
        m_server->configureSettings();
        // The stored settings point at the server, which is then stopped, so the refresh finds
        // nothing answering.
        m_server->stop();

        // An empty source path with UNITS and POST: the run is asked for but never starts.
        const StartupResult result =
            m_window->Form_Load(CommandLine::read(QStringLiteral("XLS \"\" UNITS \"\" \"\" \"\" \"\" POST")));

        QVERIFY(result.autoRunAsked);
        QVERIFY(!result.autoRunStarted);
        QCOMPARE(app::exitStatus(result), app::ExitStatus::NotRun);
        // The only box is the one shown when the server does not answer.
        QCOMPARE(m_prompter->boxes().size(), 1);
        QCOMPARE(m_prompter->boxes().first().prompt, QStringLiteral("Tally is not running."));
        QCOMPARE(m_prompter->boxes().first().title, QStringLiteral("Tally Search."));
        // No company could be read, so none is current.
        QVERIFY(m_window->currentCompany().isEmpty());
        QCOMPARE(app::notPostedBecause(result),
                 QStringLiteral("the Tally server at %1 does not answer").arg(m_server->url()));
    }

    void unmatchedImportTypeStillSavesTheReport()
    {
        m_server->configureSettings();
        const QString report = m_env->programFile(QStringLiteral("unattended.txt"));
        // The mode is given in lower case and the run still starts; the report path is the fifth
        // argument.
        const QString raw = QStringLiteral("XLS \"\" \"no such type\" \"\" \"%1\" \"\" \"\" post").arg(report);

        const StartupResult result = m_window->Form_Load(CommandLine::read(raw));

        QVERIFY(result.autoRunStarted);
        QVERIFY(!result.posting.succeeded());
        // Only the workbook tab remains for this unattended run.
        QCOMPARE(tabs(child<QTabWidget>("TabSource")), QStringList{QStringLiteral("Excel")});
        // The type matched nothing, so the run stops at the import-type check and its box.
        QCOMPARE(m_prompter->boxes().size(), 1);
        QCOMPARE(m_prompter->boxes().first().prompt, QStringLiteral("Select a Import Type."));
        // POST, unlike POSTSILENT, leaves the window not silent.
        QVERIFY(!m_window->silent());
        QVERIFY(QFile::exists(report));
        // The report is created even though nothing was loaded, and it is empty.
        QCOMPARE(QFile(report).size(), 0);
        QCOMPARE(app::exitStatus(result), app::ExitStatus::NotRun);
    }

    // Every way an unattended run given a report path ends leaves there this run's lines only, never an earlier
    // run's: a run that posted, its results; one kept from posting with a sheet loaded, one line for each master or
    // voucher saying why, as the run says it to its caller; one without a sheet, whose load failed, whose type
    // nothing posts, or that an error ended before it sent anything, an empty file. Such a run sends and stages
    // nothing, and ends with 2.
    void everyEndLeavesThisRunsReport_data()
    {
        QTest::addColumn<QString>("arguments"); // the first four arguments; @ names the file below
        QTest::addColumn<QString>("file");      // written into the program folder under this name
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("end"); // "" as it comes, or how the run is made to end: server-down, stop
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("because");  // what the reason the run gives must hold
        QTest::addColumn<int>("errors");       // errors reported on the way, the run's own included
        QTest::addColumn<QStringList>("keys"); // each line's key; its result is "NOT POSTED: " and the reason
        QTest::addColumn<QString>("result");   // or this, for a run that posted
        const QString masters = QStringLiteral("XLS \"" PELKO_TEST_DATA "/sources/masters.xls\" ");
        const QString groups = masters + QStringLiteral("\"ledger groups\" ");
        const QStringList groupKeys = {QStringLiteral("Sundry Debtors - North"), QStringLiteral("Branch Expenses"),
                                       QStringLiteral("Project Costs")};
        const QString transactions = QStringLiteral("Transactions.csv");
        const QByteArray vouchers("VchType,VchDate,VchNo,SrNo,RefNo,Ledger,Debit,Credit,Narration\r\n"
                                  "Payment,20240401,1,1,CHQ-1,Cash,,500,Paid\r\n"
                                  ",,,2,,Rent,500,,\r\n"
                                  "Receipt,20240402,2,1,R-2,Cash,300,,Got\r\n"
                                  ",,,2,,Sales,,300,\r\n");
        const QString silent = QStringLiteral("POSTSILENT");
        // An int, so it streams into the int status column.
        const int notRun = app::ExitStatus::NotRun;
        // Rows here give four arguments ending with the company, empty for the open one; the test
        // adds report path, address, port and mode.
        QTest::newRow("posted") << groups + QStringLiteral("\"\"") << QString() << QByteArray() << silent << QString()
                                << app::ExitStatus::Success << QString() << 0 << groupKeys << QStringLiteral("CREATED");
        // The company check fails after the sheet is loaded, so each group still gets a NOT POSTED
        // line with the reason.
        QTest::newRow("company not on the server")
            << groups + QStringLiteral("Nobody") << QString() << QByteArray() << silent << QString() << notRun
            << QStringLiteral("the company \"Nobody\" is not on the server's list") << 0 << groupKeys << QString();
        QTest::newRow("company named in another case")
            << groups + QStringLiteral("\"abc ltd\"") << QString() << QByteArray() << silent << QString() << notRun
            << QStringLiteral("name it as listed") << 0 << groupKeys << QString();
        QTest::newRow("server down") << groups + QStringLiteral("\"\"") << QString() << QByteArray() << silent
                                     << QStringLiteral("server-down") << notRun << QStringLiteral("does not answer")
                                     << 0 << groupKeys << QString();
        // The test queues a No for the next box; only this POST row shows a confirmation that
        // takes it.
        QTest::newRow("confirmation answered No")
            << groups + QStringLiteral("\"\"") << QString() << QByteArray() << QStringLiteral("POST") << QString()
            << notRun << QStringLiteral("the confirmation was answered No") << 0 << groupKeys << QString();
        // Stopped before the listing: no sheet, so no line at all, and the reason is the shared
        // stop text.
        QTest::newRow("told to stop before the listing")
            << groups + QStringLiteral("\"\"") << QString() << QByteArray() << silent << QStringLiteral("stop")
            << notRun << QString(sources::toldToStopBeforeSending) << 0 << QStringList() << QString();
        // Each key joins VchType, VchNo, VchDate and RefNo with hyphens: the first voucher's row
        // gives Payment, 1, 20240401 and CHQ-1, so Payment-1-20240401-CHQ-1. The four rows make
        // two vouchers, so two lines.
        QTest::newRow("vouchers, company not on the server")
            << QStringLiteral("XLS @ TRANSACTIONS Nobody") << transactions << vouchers << silent << QString() << notRun
            << QStringLiteral("the company \"Nobody\" is not on the server's list") << 0
            << QStringList{QStringLiteral("Payment-1-20240401-CHQ-1"), QStringLiteral("Receipt-2-20240402-R-2")}
            << QString();
        QTest::newRow("missing source") << QStringLiteral("XLS \"" PELKO_TEST_DATA
                                                          "/sources/missing.xls\" LEDGERS \"\"")
                                        << QString() << QByteArray() << silent << QString() << notRun
                                        << QStringLiteral("does not exist") << 0 << QStringList() << QString();
        QTest::newRow("no import type named")
            << masters + QStringLiteral("\"\" \"\"") << QString() << QByteArray() << silent << QString() << notRun
            << QStringLiteral("no import type was named (argument 3)") << 0 << QStringList() << QString();
        QTest::newRow("import type not in the source")
            << masters + QStringLiteral("PAYROLL \"\"") << QString() << QByteArray() << silent << QString() << notRun
            << QStringLiteral("is not among the source's tables") << 0 << QStringList() << QString();
        // The register is listed, and its load finds no map: nothing posts it, and nothing is an error.
        QTest::newRow("no posting procedure for the type")
            << QStringLiteral("XLS @ PURCHASEREGISTER \"\"") << QStringLiteral("PurchaseRegister.csv")
            << QByteArray("Party,Amount\nA,1\n") << silent << QString() << notRun
            << QStringLiteral("no posting procedure serves the import type \"PURCHASEREGISTER\"") << 0 << QStringList()
            << QString();
        // A file of one empty line fails the load, which counts as one error.
        QTest::newRow("load failed") << QStringLiteral("XLS @ TRANSACTIONS \"\"") << transactions << QByteArray("\r\n")
                                     << silent << QString() << notRun << QStringLiteral("could not be loaded") << 1
                                     << QStringList() << QString();
        // The load failure is counted though the company check also fails, and the reason is the
        // company's.
        QTest::newRow("load failed, company not on the server")
            << QStringLiteral("XLS @ TRANSACTIONS Nobody") << transactions << QByteArray("\r\n") << silent << QString()
            << notRun << QStringLiteral("is not on the server's list") << 1 << QStringList() << QString();
        // The header lacks SrNo and RefNo; the reason names SrNo.
        QTest::newRow("vouchers without their order's columns")
            << QStringLiteral("XLS @ TRANSACTIONS \"\"") << transactions
            << QByteArray("VchType,VchDate,VchNo,Ledger,Debit,Credit,Narration\r\n"
                          "Payment,20240401,1,Cash,,500,Paid\r\n")
            << silent << QString() << notRun
            << QStringLiteral("\"TRANSACTIONS\" could not be loaded: No value given for one or more required "
                              "parameters. The column \"SrNo\" is missing.")
            << 1 << QStringList() << QString();
        // Here SrNo is present, and the reason names both RefNo and Narration.
        QTest::newRow("vouchers without a column the fill-down needs")
            << QStringLiteral("XLS @ TRANSACTIONS \"\"") << transactions
            << QByteArray("VchType,VchDate,VchNo,SrNo,Ledger,Debit,Credit\r\n"
                          "Payment,20240401,1,1,Cash,,500\r\n"
                          ",,,2,Rent,500,\r\n")
            << silent << QString() << notRun
            << QStringLiteral("\"TRANSACTIONS\" could not be loaded: Subscript out of range. The columns \"RefNo\" and "
                              "\"Narration\" are missing.")
            << 1 << QStringList() << QString();
        // The run meets the missing column on its first row: nothing is sent, though the procedure ran.
        QTest::newRow("masters without their NAME column")
            << QStringLiteral("XLS @ UNITS \"\"") << QStringLiteral("Units.csv")
            << QByteArray("Symbol,Decimals\nMtr,2\n") << silent << QString() << notRun
            << QStringLiteral("the run ended with an error before anything was sent: Subscript out of range (no column "
                              "keyed \"NAME\")")
            << 1 << QStringList() << QString();
    }
    void everyEndLeavesThisRunsReport()
    {
        QFETCH(QString, arguments);
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, mode);
        QFETCH(QString, end);
        QFETCH(int, status);
        QFETCH(QString, because);
        QFETCH(int, errors);
        QFETCH(QStringList, keys);
        QFETCH(QString, result);
        // A row that names a file has it written into the program folder, and its @ becomes the
        // quoted path.
        if (!file.isEmpty()) {
            const QString path = m_env->programFile(file);
            QVERIFY(biffwriter::writeFile(path, bytes));
            arguments.replace(QLatin1Char('@'), QLatin1Char('"') + path + QLatin1Char('"'));
        }
        m_server->configureSettings();
        if (end == QLatin1String("server-down"))
            m_server->stop();
        if (end == QLatin1String("stop"))
            platform::setStopRequested(true);
        // Queued for the next box; rows that show no confirmation leave it unused.
        m_prompter->answerNext(platform::MsgBoxResult::No);
        // An earlier run's line already fills the report, so the check at the end shows this run
        // replaced it, whatever its end.
        const QString report = m_env->programFile(QStringLiteral("report.txt"));
        QFile earlier(report);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write(QByteArray("Sundry Debtors - North").leftJustified(75, ' ') + "CREATED: 1\r\n");
        earlier.close();

        // Report path fifth, address and port empty, then the mode.
        const StartupResult run = m_window->Form_Load(
            CommandLine::read(arguments + QStringLiteral(" \"%1\" \"\" \"\" %2").arg(report, mode)));

        QCOMPARE(app::exitStatus(run), status);
        QVERIFY2(app::notPostedBecause(run).contains(because), qPrintable(app::notPostedBecause(run)));
        // A reason is given exactly when the status is NotRun.
        QCOMPARE(app::notPostedBecause(run).isEmpty(), status != app::ExitStatus::NotRun);
        // Errors of start-up and of the run are counted together, as the errors column holds them.
        QCOMPARE(run.errorsReported + run.run.errorsReported, errors);
        if (status == app::ExitStatus::NotRun) {
            // A run kept from posting sends no import and leaves no Pelko10.DAT in the program
            // folder.
            QCOMPARE(importRequests(*m_server), 0);
            QVERIFY(!QFile::exists(m_env->programFile(QStringLiteral("Pelko10.DAT"))));
        }
        QFile written(report);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QByteArray expected;
        // Each expected line is the key padded to 75 characters, then the given result or NOT
        // POSTED with the run's reason, ended by CR LF, in UTF-8; no keys means an empty file.
        for (const QString &key : keys)
            expected += (key.leftJustified(75) +
                         (result.isEmpty() ? QStringLiteral("NOT POSTED: ") + app::notPostedBecause(run) : result) +
                         QStringLiteral("\r\n"))
                            .toUtf8();
        QCOMPARE(written.readAll(), expected);
    }

    // A header with a blank after its name names its column: the unattended run reads the bill amount under
    // "AdjAmount " and posts the voucher cleanly.
    void headerWithABlankAfterItsNamePosts()
    {
        // One company, open, and one ledger, the one the voucher's first row names.
        tallysim::Config config;
        config.companies = {QStringLiteral("ABC Ltd")};
        config.currentCompany = QStringLiteral("ABC Ltd");
        config.ledgers = {QStringLiteral("Sharma Traders")};
        m_server = std::make_unique<SimulatedServer>(config);
        m_server->configureSettings();
        // The last header has a blank after AdjAmount; the first row's bill is INV-7, for 500.
        const QString source =
            transactionsFile("VchType,VchDate,VchNo,SrNo,RefNo,Ledger,Debit,Credit,Narration,AdjMethod,AdjName,AdjDate,"
                             "AdjAmount \r\n"
                             "Payment,20240401,1,1,CHQ-1,Sharma Traders,500,,Paid,New Ref,INV-7,,500\r\n"
                             ",,,2,,Cash,,500,,,,,\r\n");

        const StartupResult result = m_window->Form_Load(
            CommandLine::read(QStringLiteral("XLS \"%1\" TRANSACTIONS \"\" \"\" \"\" \"\" POSTSILENT").arg(source)));

        QCOMPARE(app::notPostedBecause(result), QString());
        QCOMPARE(app::exitStatus(result), app::ExitStatus::Success);
        QCOMPARE(importRequests(*m_server), 1);
        // The posted body is the last request the server recorded.
        const QByteArray body = m_server->requests().last().body;
        const qsizetype bill = body.indexOf("<NAME>INV-7</NAME>");
        QVERIFY(bill >= 0);
        // The first AMOUNT after the bill's name is the bill's; the slice runs from its opening
        // tag up to its closing one.
        const qsizetype amount = body.indexOf("<AMOUNT>", bill);
        QCOMPARE(body.mid(amount, body.indexOf("</AMOUNT>", amount) - amount), QByteArray("<AMOUNT>-500.000"));
    }

    // Two columns that name one field the type reads, letter case and blanks aside, keep an unattended run from
    // posting: it names both columns and ends with 2.
    void twoColumnsOfOneFieldKeepTheRunFromPosting()
    {
        // Skips while the type names no columns it reads, since the duplicate check works from
        // those names.
        if (app::columnKeysRead(QStringLiteral("TRANSACTIONS")).isEmpty())
            QSKIP("TRANSACTIONS does not name the columns it reads yet");
        m_server->configureSettings();
        // Counted from 1, column 7 is DEBIT and column 10 is "Debit " with a trailing blank: the
        // two numbers the reason gives.
        const QString source = transactionsFile("VchType,VchDate,VchNo,SrNo,RefNo,Ledger,DEBIT,Credit,Narration,Debit "
                                                "\r\n"
                                                "Payment,20240401,1,1,CHQ-1,Cash,500,,Paid,\r\n"
                                                ",,,2,,Cash,,500,,500\r\n");

        const StartupResult result = m_window->Form_Load(
            CommandLine::read(QStringLiteral("XLS \"%1\" TRANSACTIONS \"\" \"\" \"\" \"\" POSTSILENT").arg(source)));

        QVERIFY(!result.posting.succeeded());
        QCOMPARE(app::exitStatus(result), app::ExitStatus::NotRun);
        QCOMPARE(
            app::notPostedBecause(result),
            QStringLiteral("\"TRANSACTIONS\" could not be loaded: Columns 7 \"DEBIT\" and 10 \"Debit \" both name "
                           "the field DEBIT, and only one column can be read for it: remove or rename the other."));
        QCOMPARE(importRequests(*m_server), 0);
    }

private:
    // Writes a Transactions.csv of the bytes into the program folder and returns its path.
    QString transactionsFile(const QByteArray &bytes) const
    {
        // Always the same file name, so each call replaces the file the last one wrote.
        const QString path = m_env->programFile(QStringLiteral("Transactions.csv"));
        QFile file(path);
        // A failed open or a short write ends the whole run through qFatal.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // Looks the widget up under m_window, so it needs the window init built; qFatal ends the run
    // when no child matches.
    template <typename T> T *child(const char *name) const
    {
        T *widget = m_window->findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no child %s", name);
        return widget;
    }
};

QTEST_MAIN(TestStartup)
#include "teststartup.moc"
