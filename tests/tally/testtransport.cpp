/*
 * Tests the transport that posts an import request to Tally over HTTP. ImportRequestWriter builds
 * a ledger request, and SendTallyRequest posts it to a simulated server that each test points the
 * settings at. The tests then check the bytes the server received, and the reply's summary and
 * delivery state. They also check the errors reported to the scripted prompter and whether the
 * request reached the server at all. Settings are either read afresh for each post or read once
 * and kept for a run, and both are tested. Timeouts shortened by a test are put back in cleanup,
 * so no later test inherits them.
 */
#include "support/golden.h"
#include "support/reportederrors.h"
#include "support/scriptedprompter.h"
#include "support/simulatedserver.h"
#include "support/testbed.h"
#include "support/testenvironment.h"
#include "tally/envelope.h"
#include "tally/httpclient.h"
#include "tally/tallyconstants.h"
#include "tally/transport.h"
#include "tally/xmldocument.h"
#include "tallysim/tallyresponder.h"

#include "errors/errortrap.h"
#include "platform/settings.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringEncoder>
#include <QTcpServer>
#include <QTest>

using namespace tally;
using testsupport::reportedError;
using testsupport::reportedErrors;
using testsupport::SimulatedServer;

namespace {

// An apostrophe, an ampersand, angle brackets and double quotes all appear in the name, so the
// request must escape every XML special character; postsTheRequest reads it back to prove the
// escaping round-trips.
const QString company = QStringLiteral("Jack's & Sons <Traders> \"Pvt\"");

// Golden files for these tests live under "tally/"; the bytes are used here only for their size,
// as the expected Content-Length.
QByteArray golden(const char *name)
{
    return testsupport::goldenBytes(QStringLiteral("tally/") + QLatin1String(name));
}

// A ledger as a master builder writes it: the envelope, one message, its children.
QByteArray ledgerRequest()
{
    // The calls run in order: startMessage first, then the message's attributes, then its child
    // elements, then finish; NAME.LIST is opened and closed around its one NAME.
    ImportRequestWriter writer;
    writer.startMessage(company, "LEDGER");
    writer.attribute("NAME", QStringLiteral("Cash & Bank"));
    writer.attribute("ACTION", QStringLiteral("Create"));
    writer.open("NAME.LIST");
    writer.element("NAME", QStringLiteral("Cash & Bank"));
    writer.close();
    writer.elementIfValue("PARENT", QStringLiteral("Bank Accounts"));
    // ALIAS gets an empty value through elementIfValue and OPENINGBALANCE gets one through
    // element, so the golden request fixes how each of the two treats an empty value.
    writer.elementIfValue("ALIAS", {});
    writer.element("OPENINGBALANCE", {});
    // The bytes returned are exactly what is posted; postsTheRequest compares them with
    // ledger-request.xml byte for byte.
    return writer.finish();
}

// The simulated server knows only the company the request names, so the import is accepted rather
// than refused for an unknown company.
tallysim::Config serverConfig()
{
    tallysim::Config config;
    config.companies = QStringList{company};
    return config;
}

// Both values are written exactly as given, with no trimming or checking, which lets tests store
// empty, spaced or non-numeric settings.
void writeSettings(const QString &address, const QString &port)
{
    platform::writeConfig(QString::fromLatin1(platform::settingServerAddress), address);
    platform::writeConfig(QString::fromLatin1(platform::settingPortNo), port);
}

} // namespace

class TestTransport final : public testsupport::TestBed<>
{
    Q_OBJECT

private slots:
    void init() { startBed(); }
    void cleanup()
    {
        // Default timeouts are restored before the bed stops, because replies and
        // aRequestThatNeverWentOutWholeWasNotImported shorten both to 300.
        setHttpTimeouts(HttpTimeouts{});
        stopBed();
    }

    void serverUrl_data()
    {
        QTest::addColumn<QStringList>("settings"); // address and port, when written
        QTest::addColumn<QString>("url");
        QTest::newRow("address and port")
            << QStringList{QStringLiteral("192.168.1.20"), QStringLiteral("9000")} << "http://192.168.1.20:9000";
        QTest::newRow("never written") << QStringList() << "http://:";
        QTest::newRow("written empty") << QStringList{QString(), QString()} << "http://:";
        QTest::newRow("used unchanged") << QStringList{QStringLiteral(" tally.local"), QStringLiteral("90 00")}
                                        << "http:// tally.local:90 00";
        QTest::newRow("IPv6 address bracketed")
            << QStringList{QStringLiteral("::1"), QStringLiteral("9000")} << "http://[::1]:9000";
        QTest::newRow("IPv6 address written in brackets")
            << QStringList{QStringLiteral("[fe80::1]"), QStringLiteral("9000")} << "http://[fe80::1]:9000";
    }
    void serverUrl()
    {
        QFETCH(QStringList, settings);
        QFETCH(QString, url);
        // The "never written" row writes nothing, so the URL comes from the settings as they stand
        // after startBed.
        if (!settings.isEmpty())
            writeSettings(settings.at(0), settings.at(1));
        // The URL is built from a fresh read of the settings, so it reflects what this row just
        // wrote.
        QCOMPARE(TallyServerUrl(platform::readServerSettings()), url);
    }

    void postsTheRequest()
    {
        // One server serves both posts, and it keeps the ledger between them: the first post
        // creates it and the second, identical post alters it.
        SimulatedServer server(serverConfig());
        server.configureSettings();

        QCOMPARE(SendTallyRequest(platform::readServerSettings(), ledgerRequest()).summary, QStringLiteral("CREATED"));
        QCOMPARE(SendTallyRequest(platform::readServerSettings(), ledgerRequest()).summary, QStringLiteral("ALTERED"));
        // A post that succeeds shows no message box.
        QVERIFY(m_prompter->boxes().isEmpty());

        const auto requests = server.requests();
        QCOMPARE(requests.size(), 2);
        for (const tallysim::RecordedRequest &request : requests) {
            QCOMPARE(request.method, QByteArrayLiteral("POST"));
            QCOMPARE(request.target, QByteArrayLiteral("/"));
            // Headers are compared as an ordered list, so any extra, missing or reordered header
            // fails. Host carries the simulated server's port and Content-Length the golden body's
            // size.
            QCOMPARE(request.headers,
                     (QList<QPair<QByteArray, QByteArray>>{
                         {"Host", "127.0.0.1:" + QByteArray::number(server.port())},
                         {"Content-Type", "text/xml;charset=UTF-8"},
                         {"Content-Length", QByteArray::number(golden("ledger-request.xml").size())}}));
            testsupport::compareWithGolden(request.body, QStringLiteral("tally/ledger-request.xml"));
        }

        // The company's name reaches the server escaped and reads back unchanged.
        pugi::xml_document received;
        // The received body is parsed as XML so the company can be read as text, undoing the
        // escaping seen in the raw bytes.
        QVERIFY(loadXml(received, QByteArrayView(requests.first().body)));
        QCOMPARE(textContent(elementsNamed(received, QStringLiteral("SVCURRENTCOMPANY")).front()), company);
    }

    // The settings are read for every request: pointed elsewhere, the very next import goes there, not down the
    // connection kept open to the server before.
    void followsASettingsChangeAtOnce()
    {
        // Traced: first gets the create, second creates its own copy, and the post back to first
        // alters, leaving first with 2 requests and second with 1.
        SimulatedServer first(serverConfig());
        SimulatedServer second(serverConfig());
        first.configureSettings();
        QCOMPARE(SendTallyRequest(platform::readServerSettings(), ledgerRequest()).summary, QStringLiteral("CREATED"));
        second.configureSettings();
        QCOMPARE(SendTallyRequest(platform::readServerSettings(), ledgerRequest()).summary, QStringLiteral("CREATED"));
        first.configureSettings();
        QCOMPARE(SendTallyRequest(platform::readServerSettings(), ledgerRequest()).summary, QStringLiteral("ALTERED"));
        QCOMPARE(first.requests().size(), 2);
        QCOMPARE(second.requests().size(), 1);
        QVERIFY(m_prompter->boxes().isEmpty());
    }

    // A run posts to the server it read when it started, whatever the settings say meanwhile.
    void aRunKeepsItsServer()
    {
        SimulatedServer first(serverConfig());
        SimulatedServer second(serverConfig());
        first.configureSettings();
        // The settings are read once here, before second takes them over, and both of the run's
        // posts use this copy.
        const platform::ServerSettings run = platform::readServerSettings();
        second.configureSettings();
        QCOMPARE(SendTallyRequest(run, ledgerRequest()).summary, QStringLiteral("CREATED"));
        QCOMPARE(SendTallyRequest(run, ledgerRequest()).summary, QStringLiteral("ALTERED"));
        // A fresh read now points at second, which has never seen the ledger, hence CREATED rather
        // than ALTERED.
        QCOMPARE(SendTallyRequest(platform::readServerSettings(), ledgerRequest()).summary, QStringLiteral("CREATED"));
        QCOMPARE(first.requests().size(), 2);
        QCOMPARE(second.requests().size(), 1);
        QVERIFY(m_prompter->boxes().isEmpty());
    }

    // What comes back, or does not: a Tally reply that counts something is summarised, a refusal included; an HTTP
    // error status, a body that is no Tally reply and a Tally reply that imported nothing are failed posts, and no
    // answer at all is one too; each failure is reported once and says in its summary what happened. A post whose
    // request went out whole and got no answer (a time-out, a hang-up) may have been imported, and its row says so;
    // one that never went out says it was not imported.
    void replies_data()
    {
        // The failure column chooses how the server misbehaves. Status and body are used only by
        // "status" rows, which configure an HTTP error reply. A number of 0 means no error may be
        // reported. reachesServer says whether the server must record the request.
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<int>("delivery");
        QTest::addColumn<qint32>("number");
        QTest::addColumn<bool>("reachesServer");
        const int answered = int(Delivery::Answered);
        const int failed = int(Delivery::Failed);
        const int noAnswer = int(Delivery::NoAnswer);
        // Every post that got a reply but counted nothing is reported with this one error number.
        const qint32 invalid = HttpInvalidServerResponse;
        // The server waits 200 ms before answering, well within the default timeouts, so the post
        // is answered and nothing is reported.
        QTest::newRow("slow") << "slow" << 0 << QByteArray() << "CREATED" << answered << 0 << true;
        // Every row for a reply that imported nothing begins with this prefix and then says what
        // the reply held.
        const QString nothing = QStringLiteral("ERROR: Tally imported nothing; ");
        QTest::newRow("unknown request") << "status" << 200 << QByteArray(tallysim::unknownRequestReply)
                                         << nothing +
                                                QStringLiteral("it answered \"Unknown Request, cannot be processed\"")
                                         << failed << invalid << true;
        const QString zeroCounts =
            nothing + QStringLiteral("its reply counts nothing created, altered, combined or refused");
        QTest::newRow("every counter 0")
            << "status" << 200
            << QByteArray("<RESPONSE><CREATED>0</CREATED><ALTERED>0</ALTERED><DELETED>0</DELETED><LASTVCHID>1"
                          "</LASTVCHID><COMBINED>0</COMBINED><IGNORED>0</IGNORED><ERRORS>0</ERRORS>"
                          "<EXCEPTIONS>0</EXCEPTIONS></RESPONSE>")
            << zeroCounts << failed << invalid << true;
        // A counter whose text is not a number counts as zero, giving the same summary as all
        // counters at 0.
        QTest::newRow("counters of no number")
            << "status" << 200 << QByteArray("<RESPONSE><CREATED>yes</CREATED></RESPONSE>") << zeroCounts << failed
            << invalid << true;
        // Each counter's text is the text of all below it; read anew for each, they cost the square of the reply.
        QTest::newRow("nested counters") << "status" << 200
                                         << QByteArray("<RESPONSE>") + QByteArray("<CREATED>").repeated(50000) + "0" +
                                                QByteArray("</CREATED>").repeated(50000) + "</RESPONSE>"
                                         << zeroCounts << failed << invalid << true;
        // With no counter and no error line to go on, the summary quotes the reply itself.
        QTest::newRow("empty RESPONSE") << "status" << 200 << QByteArray("<RESPONSE></RESPONSE>")
                                        << nothing + QStringLiteral("it answered \"<RESPONSE></RESPONSE>\"") << failed
                                        << invalid << true;
        QTest::newRow("an error line without counters")
            << "status" << 200 << QByteArray("<RESPONSE><LINEERROR>Could not set company</LINEERROR></RESPONSE>")
            << nothing + QStringLiteral("it answered \"Could not set companyCould not set company -\"") << failed
            << invalid << true;
        // A reply counting one error is an answer, not a failure. The summary names the counter
        // and carries the error line's text, and no error is reported.
        QTest::newRow("a refusal counts") << "status" << 200
                                          << QByteArray("<RESPONSE><CREATED>0</CREATED><ERRORS>1</ERRORS>"
                                                        "<LINEERROR>Bad</LINEERROR></RESPONSE>")
                                          << "ERRORSBad - " << answered << 0 << true;
        QTest::newRow("an exception counts")
            << "status" << 200 << QByteArray("<RESPONSE><CREATED>0</CREATED><EXCEPTIONS>1</EXCEPTIONS></RESPONSE>")
            << "EXCEPTIONS" << answered << 0 << true;
        QTest::newRow("combined counts") << "status" << 200
                                         << QByteArray(
                                                "<RESPONSE><CREATED>0</CREATED><COMBINED>1</COMBINED></RESPONSE>")
                                         << "COMBINED" << answered << 0 << true;
        // A little-endian UTF-16 body led by its byte-order mark and declaring UTF-16 is still
        // read as a Tally reply.
        QTest::newRow("UTF-16 with its mark")
            << "status" << 200
            << QByteArray("\xFF\xFE" + QByteArray(QStringEncoder(QStringConverter::Utf16LE)(
                                           u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><RESPONSE><CREATED>1</CREATED>"
                                           u"</RESPONSE>")))
            << "CREATED" << answered << 0 << true;
        QTest::newRow("HTTP 500") << "status" << 500 << QByteArray("Internal Server Error")
                                  << "ERROR: HTTP status 500 from the server, no Tally reply" << failed << invalid
                                  << true;
        // Any status other than 200 fails the post, even when the body is a valid Tally reply that
        // counts a creation.
        QTest::newRow("HTTP 404 with a Tally body")
            << "status" << 404 << QByteArray("<RESPONSE><CREATED>1</CREATED></RESPONSE>")
            << "ERROR: HTTP status 404 from the server, no Tally reply" << failed << invalid << true;
        QTest::newRow("a web page") << "status" << 200 << QByteArray("<html><body>Router login</body></html>")
                                    << "ERROR: no Tally reply from the server" << failed << invalid << true;
        QTest::newRow("empty body") << "status" << 200 << QByteArray() << "ERROR: no Tally reply from the server"
                                    << failed << invalid << true;
        // Garbage mode is set on the server after it starts, unlike the "status" rows, so status
        // and body are unused here.
        QTest::newRow("garbage") << "garbage" << 0 << QByteArray() << "ERROR: no Tally reply from the server" << failed
                                 << invalid << true;
        const QString mayBeImported =
            QStringLiteral("; it may have been imported all the same, and posting it again is safe (it alters)");
        const QString notImported = QStringLiteral("; it was not imported: the request never reached the server whole");
        // A body that begins as Tally's envelope and breaks off was cut short, though its length said it was whole;
        // one that begins otherwise is no Tally reply.
        const QString cutOff = QStringLiteral("ERROR: no answer from Tally (The reply was cut off before its "
                                              "</ENVELOPE>)") +
                               mayBeImported;
        // The envelope breaks off inside a counter, so the post counts as unanswered rather than
        // failed, and its row says it may have been imported.
        QTest::newRow("an envelope cut off")
            << "status" << 200
            << QByteArray("<ENVELOPE><HEADER><VERSION>1</VERSION></HEADER><BODY><DATA><RESPONSE><CREATED>1</CREA")
            << cutOff << noAnswer << invalid << true;
        // Line breaks before the start tag still count as beginning with the envelope.
        QTest::newRow("an envelope cut after its start tag")
            << "status" << 200 << QByteArray("\r\n<ENVELOPE>") << cutOff << noAnswer << invalid << true;
        QTest::newRow("an envelope cut by the server")
            << "cut" << 0 << QByteArray() << cutOff << noAnswer << invalid << true;
        // A cut-off RESPONSE or other element without the envelope is treated as a body that is no
        // Tally reply, and it is Failed, not NoAnswer.
        QTest::newRow("a RESPONSE cut off") << "status" << 200 << QByteArray("<RESPONSE><CREATED>1</CREA")
                                            << "ERROR: no Tally reply from the server" << failed << invalid << true;
        QTest::newRow("another element cut off")
            << "status" << 200 << QByteArray("<ENVELOPES><CREATED>1</CREA") << "ERROR: no Tally reply from the server"
            << failed << invalid << true;
        // With the server stopped, no connection is made, so nothing reaches it and the row says
        // it was not imported.
        QTest::newRow("server down")
            << "down" << 0 << QByteArray()
            << QStringLiteral("ERROR: no answer from Tally (A connection with the server could not be established)") +
                   notImported
            << noAnswer << errors::ErrNo::HttpCannotConnect << false;
        // The server takes the whole request and says nothing; once the 300 ms timeouts run out,
        // the post may have been imported.
        QTest::newRow("time-out") << "silent" << 0 << QByteArray()
                                  << QStringLiteral("ERROR: no answer from Tally (The operation timed out)") +
                                         mayBeImported
                                  << noAnswer << errors::ErrNo::HttpTimeout << true;
        QTest::newRow("hang-up") << "hang up" << 0 << QByteArray()
                                 << QStringLiteral(
                                        "ERROR: no answer from Tally (The connection with the server was reset)") +
                                        mayBeImported
                                 << noAnswer << errors::ErrNo::HttpConnectionReset << true;
        QTest::newRow("no settings") << "no settings" << 0 << QByteArray()
                                     << QStringLiteral("ERROR: no answer from Tally (The URL is invalid)") + notImported
                                     << noAnswer << errors::ErrNo::HttpInvalidUrl << false;
        // A port that is not a number makes the URL invalid, so nothing reaches the server.
        QTest::newRow("port not a number")
            << "bad port" << 0 << QByteArray()
            << QStringLiteral("ERROR: no answer from Tally (The URL is invalid)") + notImported << noAnswer
            << errors::ErrNo::HttpInvalidUrl << false;
    }
    void replies()
    {
        QFETCH(QString, failure);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, summary);
        QFETCH(int, delivery);
        QFETCH(qint32, number);
        QFETCH(bool, reachesServer);

        tallysim::Config config = serverConfig();
        // HTTP error replies are set in the config before the server is built; every other failure
        // is applied to the running server below.
        if (failure == QLatin1String("status")) {
            config.mode = tallysim::Mode::HttpError;
            config.errorStatus = status;
            config.errorBody = body;
        }
        SimulatedServer server(config);
        server.configureSettings();
        const QByteArray request = ledgerRequest();
        if (failure == QLatin1String("slow")) {
            server.setMode(tallysim::Mode::Slow, 200);
        } else if (failure == QLatin1String("garbage")) {
            server.setMode(tallysim::Mode::Garbage);
        } else if (failure == QLatin1String("down")) {
            server.stop();
        } else if (failure == QLatin1String("silent")) {
            server.setMode(tallysim::Mode::Silent);
            // Shortened timeouts keep the time-out row well under the 5 s limit; cleanup restores
            // the defaults.
            setHttpTimeouts(HttpTimeouts{300, 300});
        } else if (failure == QLatin1String("hang up")) {
            server.setMode(tallysim::Mode::HangUp);
        } else if (failure == QLatin1String("cut")) {
            server.setMode(tallysim::Mode::CutReply);
        } else if (failure == QLatin1String("no settings")) {
            writeSettings(QString(), QString());
        } else if (failure == QLatin1String("bad port")) {
            writeSettings(QStringLiteral("127.0.0.1"), QStringLiteral("port"));
        }

        QElapsedTimer clock;
        clock.start();
        const TallyReply reply = SendTallyRequest(platform::readServerSettings(), request);
        // The limit holds for every row, so both a hanging failure and a slow reading of a large
        // reply fail the test.
        QVERIFY2(clock.elapsed() < 5000, "a failed request must not hold the program up");
        QCOMPARE(reply.summary, summary);
        QCOMPARE(int(reply.delivery), delivery);
        // Either no error is reported at all, or exactly one, at locationSendTallyRequest with the
        // row's number.
        QCOMPARE(reportedErrors(*m_prompter),
                 number == 0 ? QStringList() : QStringList{reportedError(locationSendTallyRequest, number)});
        QCOMPARE(server.requests().size(), reachesServer ? 1 : 0);
    }

    // A reply cut off after the server took the request: the row says it may have been imported, and it was, as
    // posting it again alters what the first post made.
    void aCutReplyMayHaveBeenImported()
    {
        SimulatedServer server(serverConfig());
        server.configureSettings();
        server.setMode(tallysim::Mode::CutReply);
        // The server takes the request and cuts its reply, so the post counts as unanswered.
        QCOMPARE(SendTallyRequest(platform::readServerSettings(), ledgerRequest()).delivery, Delivery::NoAnswer);
        server.setMode(tallysim::Mode::Normal);
        // Back in normal mode, the same request is answered ALTERED, which proves the first,
        // unanswered post was imported.
        QCOMPARE(SendTallyRequest(platform::readServerSettings(), ledgerRequest()).summary, QStringLiteral("ALTERED"));
    }

    // A request that never went out whole cannot have been imported, though the time ran out as for a server that
    // took it and said nothing: a server that takes no byte of a request far larger than the system buffers hold.
    void aRequestThatNeverWentOutWholeWasNotImported()
    {
        // The listener accepts no connection, so nothing reads the request's bytes and the
        // client's writes stall once the system buffers fill.
        QTcpServer unread;
        QVERIFY(unread.listen(QHostAddress::LocalHost));
        unread.pauseAccepting();
        writeSettings(QStringLiteral("127.0.0.1"), QString::number(unread.serverPort()));
        // Short timeouts make the stalled write give up within the test's time.
        setHttpTimeouts(HttpTimeouts{300, 300});

        // At 32 MiB the body is too large for the buffers to take in whole. The time-out then
        // comes while sending, which is what makes the summary say "not imported" where the
        // time-out row says "may have been imported".
        const TallyReply reply = SendTallyRequest(platform::readServerSettings(), QByteArray(32 * 1024 * 1024, ' '));
        QCOMPARE(reply.summary, QStringLiteral("ERROR: no answer from Tally (The operation timed out); it was not "
                                               "imported: the request never reached the server whole"));
        QCOMPARE(reply.delivery, Delivery::NoAnswer);
        QCOMPARE(reportedErrors(*m_prompter),
                 QStringList{reportedError(locationSendTallyRequest, errors::ErrNo::HttpTimeout)});
    }
};

QTEST_GUILESS_MAIN(TestTransport)
#include "testtransport.moc"
