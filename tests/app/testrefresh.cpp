/*
 * Tests the main window's Refresh button, its Options menu and the server settings dialog against
 * servers on the loopback address. Each test gets a fresh, shown main window from init. Any modal
 * dialog is scripted with whenModalShows before the action that opens it. The test then checks the
 * saved settings, the company combo box, the status panels and the message boxes the scripted
 * prompter recorded. SimulatedServer plays a whole server from a setup, while QueryServer lets a
 * test choose the raw reply to each query. A server's configureSettings has to run before the
 * refresh that should reach it, because the window reads the address and port from the saved
 * settings.
 */
#include "app/dlgipaddress.h"
#include "app/frmexcel.h"
#include "app/modcommandl.h"
#include "controls/buttonwindow.h"
#include "grid/statusline.h"
#include "modalhelper.h"
#include "platform/prompter.h"
#include "platform/settings.h"
#include "support/scriptedprompter.h"
#include "support/simulatedserver.h"
#include "support/testbed.h"
#include "support/testenvironment.h"
#include "support/texts.h"
#include "windowhelpers.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

using app::frmExcel;
using testsupport::ScriptedPrompter;
using testsupport::SimulatedServer;
using testsupport::TestEnvironment;

namespace {

using apptest::entries;
using testsupport::strings;

// Reads a saved setting by the same key constant the window writes, so each comparison names the
// key and not a literal.
QString config(const char *key)
{
    return platform::readConfig(QLatin1String(key));
}

// A server on the test's own thread whose replies a test chooses per query: the probe, the version query,
// the company list and the current company. An empty reply closes the connection without answering.
class QueryServer final : public QObject
{
public:
    // Reply to a POST with an empty body, which is the version query. Clearing it makes that query
    // fail, because serve aborts on an empty reply.
    QByteArray versionReply = "<RESPONSE>TallyPrime Server is Running</RESPONSE>";
    // Left empty unless a test sets it, in which case the company list query is aborted.
    QByteArray companyListReply;
    // Left empty unless a test sets it, in which case every POST that is neither the version query
    // nor the company list is aborted.
    QByteArray currentCompanyReply;

    // Listening without a port number lets the system pick a free one, which configureSettings
    // reads back with serverPort. Every pending connection gets a readyRead handler, and the
    // socket is deleted once it disconnects.
    QueryServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several pending connections, so they are
            // drained in a loop.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    // Points the window's saved server address and port at this listener.
    void configureSettings() const
    {
        platform::writeConfig(QLatin1String(platform::settingServerAddress), QStringLiteral("127.0.0.1"));
        platform::writeConfig(QLatin1String(platform::settingPortNo), QString::number(m_server.serverPort()));
    }

private:
    // Collects bytes per socket until the header and the whole declared body have arrived, then
    // answers once. For example, a header ending at offset 100 with Content-Length 20 needs 124
    // buffered bytes before a reply is chosen.
    void serve(QTcpSocket *socket)
    {
        // operator[] creates an empty buffer on a socket's first read.
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        // Header not complete yet: wait for the next readyRead.
        if (headerEnd < 0)
            return;
        qsizetype length = 0;
        // Lines are split on '\n', so each keeps its trailing '\r', which trimmed() drops. mid(15)
        // skips the 15 characters of "content-length:".
        for (const QByteArray &line : buffer.left(headerEnd).split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        // Body not complete yet: keep buffering.
        if (buffer.size() < headerEnd + 4 + length)
            return;
        const QByteArray body = buffer.mid(headerEnd + 4, length);
        // A GET is the probe, and it always gets the fixed running reply, whatever versionReply
        // holds.
        const bool probe = buffer.startsWith("GET");
        // The buffer is dropped once a request is complete, so any later bytes on the socket start
        // a new request.
        m_buffers.remove(socket);

        QByteArray reply;
        // GET gives the fixed running reply, a POST with an empty body gives versionReply, a body
        // naming the company list gives companyListReply, and any other POST gives
        // currentCompanyReply.
        if (probe || body.isEmpty())
            reply = probe ? QByteArray("<RESPONSE>TallyPrime Server is Running</RESPONSE>") : versionReply;
        else if (body.contains("List of Companies"))
            reply = companyListReply;
        else
            reply = currentCompanyReply;
        // An empty reply stands for a failed query: the connection is reset without any HTTP
        // response.
        if (reply.isEmpty()) {
            socket->abort();
            return;
        }
        // Content-Length is the reply's size. disconnectFromHost waits for the written bytes to be
        // sent before it closes.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\nContent-Length: " +
                      QByteArray::number(reply.size()) + "\r\n\r\n" + reply);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    // Partial request bytes per socket, kept until that socket's request is complete.
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

// Fills the settings dialog and presses OK, or presses Cancel when server is not given.
void answerSettingsDialog(QWidget *dialog, const std::optional<QPair<QString, QString>> &values, int *shown = nullptr)
{
    // Counts every showing, Cancel included.
    if (shown)
        ++*shown;
    // No values means the dialog is cancelled and nothing is typed.
    if (!values) {
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("CancelButton")), Qt::LeftButton);
        return;
    }
    auto *server = dialog->findChild<QLineEdit *>(QStringLiteral("txtServer"));
    auto *port = dialog->findChild<QLineEdit *>(QStringLiteral("txtPort"));
    // The fields may already show saved values and keyClicks appends, so they are cleared first.
    server->clear();
    port->clear();
    QTest::keyClicks(server, values->first);
    QTest::keyClicks(port, values->second);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("OKButton")), Qt::LeftButton);
}

} // namespace

// Each test runs against its own main window, built in init, and reaches the Refresh button
// through clickRefresh.
class TestRefresh final : public testsupport::TestBed<frmExcel>
{
    Q_OBJECT

private slots:
    // The window is built from a command line read from an empty string. It is shown and waited
    // for until exposed so that simulated mouse clicks reach it, and the company combo box is
    // found by its object name.
    void init()
    {
        startBed();
        m_window = std::make_unique<frmExcel>();
        m_window->prepareWindow(app::CommandLine::read(QString()));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_companies = m_window->findChild<QComboBox *>(QStringLiteral("cmbCurrentCompanyList"));
    }

    // The window is not released here; the next init's make_unique replaces and destroys it.
    void cleanup() { stopBed(); }

    // With no saved server settings, Refresh only opens the settings dialog, with empty fields and
    // owned by the main window. The values entered are saved, yet no request is sent until the
    // next Refresh.
    void missingSettingsOpenTheDialogOnly()
    {
        SimulatedServer server({{QStringLiteral("Acme")}, QStringLiteral("Acme")});
        QString caption;
        QWidget *owner = nullptr;
        // The dialog is modal and blocks clickRefresh, so its handler has to be registered before
        // the click.
        apptest::whenModalShows([&](QWidget *dialog) {
            caption = dialog->windowTitle();
            owner = dialog->parentWidget();
            QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("txtServer"))->text(), QString());
            QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("txtPort"))->text(), QString());
            answerSettingsDialog(dialog,
                                 QPair<QString, QString>{QStringLiteral("127.0.0.1"), QString::number(server.port())});
        });
        clickRefresh();

        QCOMPARE(caption, QStringLiteral("Set Tally Server Address & port"));
        QCOMPARE(owner, m_window.get());
        QCOMPARE(config(platform::settingServerAddress), QStringLiteral("127.0.0.1"));
        QCOMPARE(config(platform::settingPortNo), QString::number(server.port()));
        // The refresh is not repeated with what was entered.
        QVERIFY(server.requests().isEmpty());
        QCOMPARE(m_companies->count(), 0);
        QCOMPARE(m_window->panelText(QStringLiteral("msg")), QString());
        // No message box was raised.
        QVERIFY(m_prompter->boxes().isEmpty());

        // The next Refresh uses them.
        clickRefresh();
        QCOMPARE(entries(m_companies), QStringList{QStringLiteral("Acme")});
    }

    // Cancelling Options while nothing is saved shows the dialog a second time. The handler for
    // the second dialog is armed from inside the first handler, after the first dialog was
    // answered.
    void optionsCancelledWithoutSettingsAsksTwice()
    {
        int shown = 0;
        apptest::whenModalShows([&](QWidget *dialog) {
            answerSettingsDialog(dialog, std::nullopt, &shown);
            apptest::whenModalShows([&](QWidget *second) { answerSettingsDialog(second, std::nullopt, &shown); });
        });
        m_window->findChild<QAction *>(QStringLiteral("mnuOptions"))->trigger();
        // Exactly two showings, and both were cancelled, so no address was saved.
        QCOMPARE(shown, 2);
        QCOMPARE(config(platform::settingServerAddress), QString());
        QVERIFY(m_prompter->boxes().isEmpty());
        QVERIFY(!QApplication::activeModalWidget());
    }

    // Pressing OK in Options refreshes at once: both companies are listed and the open one is
    // selected.
    void optionsThenRefreshWithWhatWasSaved()
    {
        SimulatedServer server({{QStringLiteral("Acme"), QStringLiteral("Zenith")}, QStringLiteral("Zenith")});
        apptest::whenModalShows([&](QWidget *dialog) {
            answerSettingsDialog(dialog,
                                 QPair<QString, QString>{QStringLiteral("127.0.0.1"), QString::number(server.port())});
        });
        m_window->findChild<QAction *>(QStringLiteral("mnuOptions"))->trigger();
        QCOMPARE(entries(m_companies), (QStringList{QStringLiteral("Acme"), QStringLiteral("Zenith")}));
        QCOMPARE(m_window->companyListText(), QStringLiteral("Zenith"));
    }

    // A port that is no port, set in the options dialog: the window names it, as an unattended run does, instead of
    // saying that Tally is not running, and asks the server nothing.
    void portSetInTheOptionsThatIsNotValid_data()
    {
        // One row that is not a number and one just above the highest port number.
        QTest::addColumn<QString>("port");
        QTest::newRow("no number") << "abc";
        QTest::newRow("out of range") << "65536";
    }
    // The invalid port is named in a box and in the stat panel, and the server receives no
    // request.
    void portSetInTheOptionsThatIsNotValid()
    {
        QFETCH(QString, port);
        SimulatedServer server({{QStringLiteral("Acme")}, QStringLiteral("Acme")});
        apptest::whenModalShows([&](QWidget *dialog) {
            answerSettingsDialog(dialog, QPair<QString, QString>{QStringLiteral("127.0.0.1"), port});
        });
        m_window->findChild<QAction *>(QStringLiteral("mnuOptions"))->trigger();

        QCOMPARE(m_prompter->boxes().size(), 1);
        const ScriptedPrompter::Box &box = m_prompter->boxes().first();
        QCOMPARE(box.prompt,
                 QStringLiteral("The Tally server's port \"%1\" is not valid: it must be a number from 1 to "
                                "65535. Set it in Main > Options.")
                     .arg(port));
        QCOMPARE(box.title, QStringLiteral("Tally Search."));
        // statusLineText formats the expected stat panel text from the message.
        QCOMPARE(m_window->panelText(QStringLiteral("stat")),
                 sources::statusLineText(QStringLiteral("Port not valid.")));
        QVERIFY(server.requests().isEmpty());
        QCOMPARE(m_companies->count(), 0);
    }

    // The settings point at a server that was stopped, so its port is closed. The error box
    // appears, and the earlier combo entries and current company are kept.
    void serverDown()
    {
        SimulatedServer server({{QStringLiteral("Acme")}, QStringLiteral("Acme")});
        server.configureSettings();
        server.stop();
        m_companies->addItem(QStringLiteral("Earlier"));
        // currentCompany() is assigned through, so it returns a reference.
        m_window->currentCompany() = QStringLiteral("Earlier");

        clickRefresh();

        QCOMPARE(m_prompter->boxes().size(), 1);
        const ScriptedPrompter::Box &box = m_prompter->boxes().first();
        QCOMPARE(box.prompt, QStringLiteral("Tally is not running."));
        QCOMPARE(box.title, QStringLiteral("Tally Search."));
        QCOMPARE(box.style, platform::MsgBoxStyle::Critical | platform::MsgBoxStyle::OkOnly);
        // The stat panel shows the message followed by nine dots.
        QCOMPARE(m_window->panelText(QStringLiteral("stat")), QStringLiteral("Tally is not running."
                                                                             "........."));
        QCOMPARE(m_window->panelText(QStringLiteral("msg")), QStringLiteral("Initializing Tally Engine........."));
        QCOMPARE(entries(m_companies), QStringList{QStringLiteral("Earlier")});
        QCOMPARE(m_window->currentCompany(), QStringLiteral("Earlier"));
    }

    // Columns are the companies served, the open company, the expected combo entries and the
    // expected selected text. With no company at all, the combo holds a single empty entry.
    void companies_data()
    {
        QTest::addColumn<QStringList>("companies");
        QTest::addColumn<QString>("open");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("selected");

        QTest::newRow("one company") << strings({"Acme"}) << "Acme" << strings({"Acme"}) << "Acme";
        QTest::newRow("several companies") << strings({"Acme", "Jacks Stores", "Zenith & Co"}) << "Jacks Stores"
                                           << strings({"Acme", "Jacks Stores", "Zenith & Co"}) << "Jacks Stores";
        QTest::newRow("no company open") << strings({"Acme", "Zenith"}) << "" << strings({"Acme", "Zenith"}) << "";
        QTest::newRow("no company at all") << QStringList() << "" << strings({""}) << "";
        // A company whose name holds ERROR is listed like any other.
        QTest::newRow("company named ERROR") << strings({"Acme", "ERROR Traders"}) << "ERROR Traders"
                                             << strings({"Acme", "ERROR Traders"}) << "ERROR Traders";
    }

    void companies()
    {
        QFETCH(QStringList, companies);
        QFETCH(QString, open);
        QFETCH(QStringList, listed);
        QFETCH(QString, selected);

        SimulatedServer server({companies, open});
        server.configureSettings();
        // A prior entry shows that a refresh replaces the combo's entries and does not add to
        // them.
        m_companies->addItem(QStringLiteral("Earlier"));

        clickRefresh();

        QVERIFY(m_prompter->boxes().isEmpty());
        QCOMPARE(entries(m_companies), listed);
        QCOMPARE(m_window->companyListText(), selected);
        QCOMPARE(m_window->currentCompany(), open);
        QCOMPARE(m_window->panelText(QStringLiteral("msg")), QString());
        // The stat panel holds some text followed by the nine dots, hence more than nine
        // characters.
        QVERIFY(m_window->panelText(QStringLiteral("stat")).endsWith(QLatin1String(".........")));
        QVERIFY(m_window->panelText(QStringLiteral("stat")).size() > 9);
    }

    // A 200 reply whose body carries a LINEERROR gives the "could not find company" box under its
    // own title. The combo holds one empty entry with nothing selected.
    void replyWithoutCompaniesThatSaysError()
    {
        tallysim::Config setup;
        setup.mode = tallysim::Mode::HttpError;
        setup.errorStatus = 200;
        setup.errorBody =
            "<ENVELOPE><BODY><DATA><LINEERROR>Could not find Company</LINEERROR></DATA></BODY></ENVELOPE>";
        SimulatedServer server(setup);
        server.configureSettings();

        clickRefresh();

        QCOMPARE(m_prompter->boxes().size(), 1);
        const ScriptedPrompter::Box &box = m_prompter->boxes().first();
        QCOMPARE(box.prompt, QStringLiteral("Tally is running.\r\nBut, could not find company.\r\n\r\n"
                                            "Please Check the following settings.\r\n"
                                            "1. Company is Selected in Tally.\r\n"
                                            "2. Tally is showing some text as \"ODBC\" in the Calculator Window.\r\n"
                                            "3. You have specified correct Server Address and Port Number in Harlo "
                                            "menu Main > Options. \r\n"));
        QCOMPARE(box.title, QStringLiteral("Pelko 1.0"));
        QCOMPARE(box.style, platform::MsgBoxStyle::Critical | platform::MsgBoxStyle::OkOnly);
        QCOMPARE(m_window->panelText(QStringLiteral("msg")), QStringLiteral("Could not find company."
                                                                            "........."));
        QCOMPARE(entries(m_companies), QStringList{QString()});
        QCOMPARE(m_companies->currentIndex(), -1);
    }

    // A current company absent from the list selects nothing (index -1), yet currentCompany still
    // keeps the name the server gave.
    void currentCompanyMissingFromTheList()
    {
        QueryServer server;
        server.companyListReply = "<ENVELOPE><COMPANYNAME>Acme</COMPANYNAME><COMPANYNAME>Zenith</COMPANYNAME>"
                                  "</ENVELOPE>";
        server.currentCompanyReply = "<ENVELOPE><SVCURRENTCOMPANY>Ghost Ltd</SVCURRENTCOMPANY></ENVELOPE>";
        server.configureSettings();

        clickRefresh();

        QVERIFY(m_prompter->boxes().isEmpty());
        QCOMPARE(entries(m_companies), (QStringList{QStringLiteral("Acme"), QStringLiteral("Zenith")}));
        QCOMPARE(m_companies->currentIndex(), -1);
        QCOMPARE(m_window->currentCompany(), QStringLiteral("Ghost Ltd"));
        QCOMPARE(m_window->panelText(QStringLiteral("msg")), QString());
    }

    // The list entry is matched without regard to case. The selected text keeps the list's
    // spelling, while currentCompany keeps the server's.
    void currentCompanySelectedIgnoringCase()
    {
        QueryServer server;
        server.companyListReply = "<ENVELOPE><COMPANYNAME>Acme</COMPANYNAME></ENVELOPE>";
        server.currentCompanyReply = "<ENVELOPE><SVCURRENTCOMPANY>ACME</SVCURRENTCOMPANY></ENVELOPE>";
        server.configureSettings();

        clickRefresh();

        QCOMPARE(m_window->companyListText(), QStringLiteral("Acme"));
        QCOMPARE(m_window->currentCompany(), QStringLiteral("ACME"));
    }

    // An aborted version query raises no box: the stat panel is cleared, the msg panel stays at
    // the version check message, and the earlier combo entry is kept.
    void versionQueryFails()
    {
        QueryServer server;
        server.versionReply.clear();
        server.configureSettings();
        m_companies->addItem(QStringLiteral("Earlier"));
        // Puts "old" in the stat panel so the test can show that the refresh clears it.
        m_window->stat(QStringLiteral("old"), QStringLiteral("stat"));

        clickRefresh();

        QVERIFY(m_prompter->boxes().isEmpty());
        QCOMPARE(m_window->panelText(QStringLiteral("stat")), QString());
        QCOMPARE(m_window->panelText(QStringLiteral("msg")), QStringLiteral("Checking Tally Version........."));
        QCOMPARE(entries(m_companies), QStringList{QStringLiteral("Earlier")});
    }

    // Rows with blanks, punctuation, an empty pair, and quotes with a backslash show the dialog
    // saves text untrimmed and unchecked.
    void settingsDialogSavesExactlyWhatWasTyped_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("port");
        QTest::newRow("plain") << "127.0.0.1"
                               << "9000";
        QTest::newRow("blanks kept") << "  tally.local "
                                     << " 90 00 ";
        QTest::newRow("no number check") << "host,with;odd=chars"
                                         << "nine, thousand";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("quotes and backslash") << "\"q\"\\x"
                                              << "'9'";
    }

    // Settings written beforehand show that the dialog loads the saved values. After OK, both keys
    // hold exactly the typed text, and a fresh dialog reads that text back.
    void settingsDialogSavesExactlyWhatWasTyped()
    {
        QFETCH(QString, server);
        QFETCH(QString, port);
        platform::writeConfig(QLatin1String(platform::settingServerAddress), QStringLiteral("old-host"));
        platform::writeConfig(QLatin1String(platform::settingPortNo), QStringLiteral("1234"));

        app::dlgIPAddress dialog;
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("txtServer"))->text(), QStringLiteral("old-host"));
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("txtPort"))->text(), QStringLiteral("1234"));
        dialog.findChild<QLineEdit *>(QStringLiteral("txtServer"))->setText(server);
        dialog.findChild<QLineEdit *>(QStringLiteral("txtPort"))->setText(port);
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("OKButton")), Qt::LeftButton);

        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(config(platform::settingServerAddress), server);
        QCOMPARE(config(platform::settingPortNo), port);
        // A fresh dialog shows the same texts again.
        app::dlgIPAddress again;
        QCOMPARE(again.findChild<QLineEdit *>(QStringLiteral("txtServer"))->text(), server);
        QCOMPARE(again.findChild<QLineEdit *>(QStringLiteral("txtPort"))->text(), port);
    }

    // Cancel leaves the saved address as it was. The port, never written in this test, stays unset
    // and reads as empty.
    void settingsDialogCancelSavesNothing()
    {
        platform::writeConfig(QLatin1String(platform::settingServerAddress), QStringLiteral("old-host"));
        app::dlgIPAddress dialog;
        dialog.findChild<QLineEdit *>(QStringLiteral("txtServer"))->setText(QStringLiteral("new-host"));
        dialog.findChild<QLineEdit *>(QStringLiteral("txtPort"))->setText(QStringLiteral("9000"));
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("CancelButton")), Qt::LeftButton);

        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(config(platform::settingServerAddress), QStringLiteral("old-host"));
        QCOMPARE(config(platform::settingPortNo), QString());
    }

    // The hint is compared line by line, with its spelling and double blank kept as the dialog
    // shows them.
    void settingsDialogTexts()
    {
        app::dlgIPAddress dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Set Tally Server Address & port"));
        QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("OKButton"))->text(), QStringLiteral("OK"));
        QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("CancelButton"))->text(), QStringLiteral("Cancel"));
        const QString hint = dialog.findChild<QPlainTextEdit *>(QStringLiteral("Text3"))->toPlainText();
        QCOMPARE(hint.split(QLatin1Char('\n')),
                 (strings({"The Default values are  as follows", "-For Server Address running on local machince ",
                           "    Server Address: 127.0.0.1", "    Port Number: 9000",
                           "-For Server Address running on network machince ",
                           "    Server Address: 190.168.0.XXX or other", "    Port Number: 9000 or other"})));
    }

private:
    // Every test checks results right after this call, so the tests rely on the refresh having
    // finished before the click returns.
    void clickRefresh()
    {
        QTest::mouseClick(m_window->findChild<controls::ButtonWindow *>(QStringLiteral("cmdRefresh")), Qt::LeftButton);
    }

    // Set by init; it is the window's company combo box.
    QComboBox *m_companies = nullptr;
};

QTEST_MAIN(TestRefresh)
#include "testrefresh.moc"
