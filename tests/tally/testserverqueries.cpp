/*
 * Runs the four server queries against a local simulated server and checks both what they send and
 * what they make of each kind of answer. Captured requests are compared by method, by body against
 * golden files, and by the exact list of headers. The state rows switch the simulator to stopped,
 * silent, failing or garbage modes, and each query must fall back to a fixed result instead of
 * failing. Further tests bound the time and size of company lists built from extreme replies, and
 * they also try malformed URLs. The silent row shortens the client's timeouts, and cleanup puts
 * the defaults back before the bed stops, so no later test inherits them.
 */
#include "support/golden.h"
#include "support/simulatedserver.h"
#include "support/testbed.h"
#include "tally/httpclient.h"
#include "tally/responsesummary.h"
#include "tally/serverqueries.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <memory>

using namespace tally;
using testsupport::SimulatedServer;

namespace {

// Reads the expected bytes of a golden file kept under tally/.
QByteArray golden(const char *name)
{
    return testsupport::goldenBytes(QStringLiteral("tally/") + QLatin1String(name));
}

using Headers = QList<QPair<QByteArray, QByteArray>>;

// Selects which export request exportRequests issues; the data table stores it as an int.
enum Query
{
    Version,
    CurrentCompany,
    CompanyList
};

} // namespace

class TestServerQueries final : public testsupport::TestBed<>
{
    Q_OBJECT

private slots:
    void init() { startBed(); }
    void cleanup()
    {
        // Restores the default timeouts, which serverStates shortens for its silent row and which
        // would otherwise carry into later tests.
        setHttpTimeouts(HttpTimeouts{});
        stopBed();
    }

    void exportRequests_data()
    {
        QTest::addColumn<int>("query");
        QTest::addColumn<QByteArray>("body");
        // The version query posts an empty body, while the company queries post their golden XML.
        QTest::newRow("version") << int(Version) << QByteArray();
        QTest::newRow("current company") << int(CurrentCompany) << golden("currentcompany-request.xml");
        QTest::newRow("company list") << int(CompanyList) << golden("companylist-request.xml");
    }
    void exportRequests()
    {
        QFETCH(int, query);
        QFETCH(QByteArray, body);
        SimulatedServer server;
        switch (query) {
        case Version:
            GetTallyVersion(server.url());
            break;
        case CurrentCompany:
            GetCurrentCompany(server.url());
            break;
        // Any value other than the first two issues the company list query.
        default:
            GetCompanyList(server.url());
        }
        const auto requests = server.requests();
        // Each query sends exactly one request, with no retry or second connection.
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().method, QByteArrayLiteral("POST"));
        QCOMPARE(requests.first().body, body);
        // The query's own two headers in their order, between the host and the length the client adds.
        const QByteArray host = "127.0.0.1:" + QByteArray::number(server.port());
        QCOMPARE(requests.first().headers, (Headers{{"Host", host},
                                                    {"Content-Type", "text/xml"},
                                                    {"Connection", "close"},
                                                    {"Content-Length", QByteArray::number(body.size())}}));
    }

    // The running probe is a GET with no body and only a Host header, unlike the POSTed export
    // queries, and the default simulator counts as running.
    void probeIsAGet()
    {
        SimulatedServer server;
        QVERIFY(IsTallyRunning(server.url()));
        const auto requests = server.requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().method, QByteArrayLiteral("GET"));
        QCOMPARE(requests.first().body, QByteArray());
        QCOMPARE(requests.first().headers, (Headers{{"Host", "127.0.0.1:" + QByteArray::number(server.port())}}));
    }

    // Every query swallows its failures: the refresh turns the results into what the user sees.
    void serverStates_data()
    {
        QTest::addColumn<QStringList>("companies");
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("state"); // a mode of the simulator, or "down"
        QTest::addColumn<QByteArray>("errorBody");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("currentCompany");
        QTest::addColumn<QStringList>("companyList");

        // The names hold XML special characters, and the company list must give them back exactly
        // as written.
        const QStringList three{QStringLiteral("Alpha"), QStringLiteral("Beta & <Co>"), QStringLiteral("Gamma's")};
        const QString running = QStringLiteral("TallyPrime Server is Running");
        const QString noResponse = QStringLiteral("Tally ees 6.3 Server is Running.");
        // What the list query gives when no answer arrives: a fixed no-company line and an empty
        // entry; the other queries give false and empty strings.
        const QStringList notAsked{QStringLiteral("No Company Found."), QString()};
        const QByteArray busy = "<RESPONSE>Server busy</RESPONSE>";
        const QByteArray wordOnly = "SVCURRENTCOMPANY is not available";

        // A successful list ends with an empty entry after the names, and the open company appears
        // both as current company and as a list member.
        QTest::newRow("three companies, one open")
            << three << three.at(1) << "normal" << QByteArray() << true << running << three.at(1)
            << QStringList{three.at(0), three.at(1), three.at(2), QString()};
        QTest::newRow("one company, none open")
            << QStringList{QStringLiteral("Alpha")} << QString() << "normal" << QByteArray() << true << running
            << QString() << QStringList{QStringLiteral("Alpha"), QString()};
        // The URL is taken before the server stops, so the queries aim at a closed port.
        QTest::newRow("server down") << three << three.at(0) << "down" << QByteArray() << false << QString()
                                     << QString() << notAsked;
        QTest::newRow("time-out") << three << three.at(0) << "silent" << QByteArray() << false << QString() << QString()
                                  << notAsked;
        // Any HTTP answer makes the probe report running, the version falls back to a fixed text,
        // and the list holds an empty entry followed by the reply body itself.
        QTest::newRow("HTTP error") << three << three.at(0) << "error" << QByteArray("Internal Server Error") << true
                                    << noResponse << QString()
                                    << QStringList{QString(), QStringLiteral("Internal Server Error")};
        // A RESPONSE in the error body supplies the version text, while the list still carries the
        // raw body rather than its summary.
        QTest::newRow("HTTP error with RESPONSE")
            << three << three.at(0) << "error" << busy << true << QStringLiteral("Server busy") << QString()
            << QStringList{QString(), QString::fromUtf8(busy)};
        // The word alone in the body is not enough; the version comes from the element only.
        QTest::newRow("the word without the element")
            << three << three.at(0) << "error" << wordOnly << true << noResponse << QString()
            << QStringList{QString(), QString::fromUtf8(wordOnly)};
        // The garbage body is the one the simulator's defaultGarbageBody provides.
        QTest::newRow("garbage") << three << three.at(0) << "garbage" << QByteArray() << true << noResponse << QString()
                                 << QStringList{QString(), QString::fromUtf8(tallysim::defaultGarbageBody())};
    }
    void serverStates()
    {
        QFETCH(QStringList, companies);
        QFETCH(QString, open);
        QFETCH(QString, state);
        QFETCH(QByteArray, errorBody);

        tallysim::Config config;
        config.companies = companies;
        config.currentCompany = open;
        config.errorBody = errorBody;
        SimulatedServer server(config);
        const QString url = server.url();
        // The silent mode is paired with shortened timeouts so that the four queries can finish
        // within the 5000 ms bound below.
        if (state == QLatin1String("down")) {
            server.stop();
        } else if (state == QLatin1String("silent")) {
            server.setMode(tallysim::Mode::Silent);
            setHttpTimeouts(HttpTimeouts{200, 300});
        } else if (state == QLatin1String("error"))
            server.setMode(tallysim::Mode::HttpError);
        else if (state == QLatin1String("garbage"))
            server.setMode(tallysim::Mode::Garbage);

        QElapsedTimer clock;
        clock.start();
        // Each QTEST takes its expected value from the column of the same name.
        QTEST(IsTallyRunning(url), "running");
        QTEST(GetTallyVersion(url), "version");
        QTEST(GetCurrentCompany(url), "currentCompany");
        QTEST(GetCompanyList(url), "companyList");
        // All four queries together, waits for time-outs included, must end within five seconds.
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY(m_prompter->boxes().isEmpty());
    }

    // With the simulator's default setup, the list has the two-entry shape of a failure: an empty
    // entry, then a text beginning with the reply's ENVELOPE.
    void companyListWithoutCompanies()
    {
        SimulatedServer server;
        const QStringList list = GetCompanyList(server.url());
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0), QString());
        QVERIFY2(list.at(1).startsWith(QLatin1String("<ENVELOPE>")), qPrintable(list.at(1)));
    }

    // A name is its own element's text, so that a reply that nests or stretches its names costs no more than its
    // own length: with the text of everything inside each element, 20,000 nested names built 200 million
    // characters and took seconds.
    void namesCostNoMoreThanTheReply_data()
    {
        QTest::addColumn<QByteArray>("names"); // what stands inside the ENVELOPE
        QTest::addColumn<QStringList>("companyList");

        const qsizetype nested = 20000;
        // Each nested name contributes only its own a, giving 20,000 one-letter names plus the
        // closing empty entry instead of ever longer texts.
        QTest::newRow("20,000 nested names")
            << QByteArray("<COMPANYNAME>a").repeated(nested) + QByteArray("</COMPANYNAME>").repeated(nested)
            << QStringList(nested, QStringLiteral("a")) + QStringList{QString()};
        // The outer name joins its text from before and after the inner element, and it comes
        // first because it opens first.
        QTest::newRow("a name around another")
            << QByteArray("<COMPANYNAME>Outer<COMPANYNAME>Inner</COMPANYNAME> Ltd</COMPANYNAME>")
            << QStringList{QStringLiteral("Outer Ltd"), QStringLiteral("Inner"), QString()};
        // The comment adds nothing, and the CDATA section adds its characters literally.
        QTest::newRow("a name in pieces") << QByteArray("<COMPANYNAME>Beta <!-- x --><![CDATA[& <Co>]]></COMPANYNAME>")
                                          << QStringList{QStringLiteral("Beta & <Co>"), QString()};
        // A name over maxReplySummaryLength keeps its first maxReplySummaryLength - 3 characters
        // and gains three dots, the same cut that reply summaries get.
        const QString cut = QString(maxReplySummaryLength - 3, QLatin1Char('x')) + QStringLiteral("...");
        QTest::newRow("a name longer than a row shows")
            << "<COMPANYNAME>" + QByteArray(100000, 'x') + "</COMPANYNAME><COMPANYNAME>Alpha</COMPANYNAME>"
            << QStringList{cut, QStringLiteral("Alpha"), QString()};
        // Length is counted after the comments are dropped, so maxReplySummaryLength + 1 x
        // characters are one too many.
        QTest::newRow("a name longer than a row shows, in pieces")
            << "<COMPANYNAME>" + QByteArray("x<!-- -->").repeated(maxReplySummaryLength + 1) + "</COMPANYNAME>"
            << QStringList{cut, QString()};
        // A name of exactly maxReplySummaryLength characters is kept whole.
        QTest::newRow("a name as long as a row shows")
            << "<COMPANYNAME>" + QByteArray(maxReplySummaryLength, 'x') + "</COMPANYNAME>"
            << QStringList{QString(maxReplySummaryLength, QLatin1Char('x')), QString()};
    }
    void namesCostNoMoreThanTheReply()
    {
        QFETCH(QByteArray, names);
        tallysim::Config config;
        // Pairing HttpError mode with status 200 makes the simulator send the configured ENVELOPE
        // as a successful company list reply.
        config.errorStatus = 200;
        config.errorBody = "<ENVELOPE>" + names + "</ENVELOPE>";
        SimulatedServer server(config);
        server.setMode(tallysim::Mode::HttpError);

        QElapsedTimer clock;
        clock.start();
        const QStringList list = GetCompanyList(server.url());
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QTEST(list, "companyList");
        qsizetype characters = 0;
        // All the names together may not hold more characters than the body that carried them.
        for (const QString &name : list)
            characters += name.size();
        QVERIFY(characters <= config.errorBody.size());
        QVERIFY(m_prompter->boxes().isEmpty());
    }

    void badUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("no host or port") << "http://:";
        QTest::newRow("port not a number") << "http://127.0.0.1:port";
        QTest::newRow("not HTTP") << "ftp://127.0.0.1:21";
    }
    void badUrl()
    {
        QFETCH(QString, url);
        // Unusable URLs give the same results as a stopped server and raise no box.
        QVERIFY(!IsTallyRunning(url));
        QCOMPARE(GetTallyVersion(url), QString());
        QCOMPARE(GetCurrentCompany(url), QString());
        QCOMPARE(GetCompanyList(url), (QStringList{QStringLiteral("No Company Found."), QString()}));
        QVERIFY(m_prompter->boxes().isEmpty());
    }
};

// Runs the tests under a core application without a GUI.
QTEST_GUILESS_MAIN(TestServerQueries)
#include "testserverqueries.moc"
