#include "scriptedhttpserver.h"

#include "errors/errortrap.h"
#include "platform/system.h"
#include "tally/httpclient.h"

#include <QByteArrayList>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSslKey>
#include <QSslSocket>
#include <QStringEncoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>
#include <future>
#include <optional>
#include <thread>

using namespace tally;
using tallytest::ScriptedHttpServer;
using Headers = QList<QPair<QByteArray, QByteArray>>;

namespace {

HttpRequest post(const QUrl &url, const QByteArray &body = "<A/>", const Headers &headers = {}, int timeoutMs = 5000)
{
    return HttpRequest{"POST", url, body, headers, timeoutMs};
}

// The number of the error the request raised, or nothing when it was answered.
std::optional<qint32> failureOf(const HttpRequest &request)
{
    try {
        sendHttpRequest(request);
        return std::nullopt;
    } catch (const errors::RuntimeError &error) {
        return error.number();
    }
}

// How a request failed: the number of its error (0 when it was answered) and whether it had gone out whole.
struct SendFailure
{
    qint32 number = 0;
    bool written = false;
};

SendFailure sendFailureOf(const HttpRequest &request)
{
    try {
        sendHttpRequest(request);
        return {};
    } catch (const HttpFailure &error) {
        return {error.number(), error.requestWritten()};
    } catch (const errors::RuntimeError &error) {
        return {error.number(), false};
    }
}

QList<int> connectionsOf(const ScriptedHttpServer &server)
{
    QList<int> connections;
    for (const auto &request : server.requests())
        connections.append(request.connection);
    return connections;
}

// A server on a thread of its own, for one request: it accepts one connection on 127.0.0.1, waits for the request,
// lets `answer` write to the socket and waits for the client to close.
class ThreadedServer final
{
public:
    explicit ThreadedServer(std::function<void(QTcpSocket &)> answer)
        : m_thread([this, answer = std::move(answer)] {
              QTcpServer listener;
              listener.listen(QHostAddress::LocalHost);
              m_port.set_value(listener.serverPort());
              if (!listener.waitForNewConnection(5000))
                  return;
              QTcpSocket *socket = listener.nextPendingConnection();
              socket->waitForReadyRead(5000);
              answer(*socket);
              socket->waitForDisconnected(5000);
          })
    {}
    ~ThreadedServer() { m_thread.join(); }
    Q_DISABLE_COPY_MOVE(ThreadedServer)

    // Once the server listens; to be asked once.
    QUrl url() { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_port.get_future().get())); }

private:
    std::promise<quint16> m_port; // before the thread, which sets it
    std::thread m_thread;
};

// Lets the other end's close of a connection reach this process without running any event loop, so that
// the client has not yet noticed it when it next sends.
void letTheNetworkSettle()
{
    QThread::msleep(50);
}

// A self-signed certificate for 127.0.0.1, valid from 2000 to 2100, and its key.
constexpr char testCertificate[] = "-----BEGIN CERTIFICATE-----\n"
                                   "MIIBWzCCAQKgAwIBAgIBATAKBggqhkjOPQQDAjAUMRIwEAYDVQQDDAkxMjcuMC4w\n"
                                   "LjEwIBcNMDAwMTAxMDAwMDAwWhgPMjEwMDAxMDEwMDAwMDBaMBQxEjAQBgNVBAMM\n"
                                   "CTEyNy4wLjAuMTBZMBMGByqGSM49AgEGCCqGSM49AwEHA0IABGCkEgYe3Y/0e1Uw\n"
                                   "5EoAFXgTS61kdROQvADdPucuIvkqVkPqkvi090Ly5jRloRS7CDNOYXSlrL1vS3Sa\n"
                                   "MYJe9eujQzBBMA8GA1UdEwEB/wQFMAMBAf8wDwYDVR0RBAgwBocEfwAAATAdBgNV\n"
                                   "HQ4EFgQU4/EBf25YAPFaqfyVc/geoMMMBc8wCgYIKoZIzj0EAwIDRwAwRAIgUEJP\n"
                                   "0Pi2xVHB+XsIeK0F0R/CyJOiBGq8i/XTinWvBcQCIE6djoPQD7pVZIAxrVt9xG9u\n"
                                   "BPebt/ynfLHTFY5mnB3Y\n"
                                   "-----END CERTIFICATE-----\n";
constexpr char testKey[] = "-----BEGIN PRIVATE KEY-----\n"
                           "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgJ27eEWBng3ZXk5Hs\n"
                           "C7Rpp6qJ480zu5J/hWm0CMlCopehRANCAARgpBIGHt2P9HtVMORKABV4E0utZHUT\n"
                           "kLwA3T7nLiL5KlZD6pL4tPdC8uY0ZaEUuwgzTmF0pay9b0t0mjGCXvXr\n"
                           "-----END PRIVATE KEY-----\n";
} // namespace

class TestHttpClient final : public QObject
{
    Q_OBJECT

private slots:
    void requestOnTheWire_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Headers>("headers");
        QTest::addColumn<QByteArray>("expected"); // %PORT% stands for the server's port

        QTest::newRow("POST with headers")
            << QByteArray("POST") << "/" << QByteArray("<A>\xc3\xa4</A>")
            << Headers{{"Content-Type", "text/xml"}, {"Connection", "close"}}
            << QByteArray("POST / HTTP/1.1\r\nHost: 127.0.0.1:%PORT%\r\nContent-Type: text/xml\r\n"
                          "Connection: close\r\nContent-Length: 9\r\n\r\n<A>\xc3\xa4</A>");
        QTest::newRow("empty POST") << QByteArray("POST") << "" << QByteArray() << Headers()
                                    << QByteArray("POST / HTTP/1.1\r\nHost: 127.0.0.1:%PORT%\r\n"
                                                  "Content-Length: 0\r\n\r\n");
        QTest::newRow("GET") << QByteArray("GET") << "/" << QByteArray() << Headers()
                             << QByteArray("GET / HTTP/1.1\r\nHost: 127.0.0.1:%PORT%\r\n\r\n");
        QTest::newRow("path and query") << QByteArray("GET") << "/a%20b/c?x=1&y" << QByteArray() << Headers()
                                        << QByteArray("GET /a%20b/c?x=1&y HTTP/1.1\r\nHost: 127.0.0.1:%PORT%\r\n\r\n");
    }
    void requestOnTheWire()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(Headers, headers);
        QFETCH(QByteArray, expected);

        ScriptedHttpServer server;
        const HttpResponse response = sendHttpRequest(HttpRequest{method, server.url(path), body, headers, 5000});
        QCOMPARE(response.status, 200);
        QCOMPARE(response.body, QByteArray("<RESPONSE>1</RESPONSE>"));
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().first().head + server.requests().first().body,
                 expected.replace("%PORT%", QByteArray::number(server.port())));
    }

    void readsTheReply_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("serverCloses");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");

        QTest::newRow("length") << ScriptedHttpServer::reply(200, "<R>\xe2\x82\xac</R>") << false << 200
                                << QByteArray("<R>\xe2\x82\xac</R>");
        QTest::newRow("error status is an answer") << ScriptedHttpServer::reply(500, "Internal Server Error") << false
                                                   << 500 << QByteArray("Internal Server Error");
        QTest::newRow("chunks") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                              "3\r\n<R>\r\n4\r\n</R>\r\n0\r\n\r\n")
                                << false << 200 << QByteArray("<R></R>");
        QTest::newRow("until the close") << QByteArray("HTTP/1.0 200 OK\r\n\r\n<R>all</R>") << true << 200
                                         << QByteArray("<R>all</R>");
        const auto utf16 = [](QStringConverter::Encoding encoding, const QString &text) {
            return QByteArray(QStringEncoder(encoding)(text));
        };
        const QString euro = QStringLiteral("<R>\u20ac</R>");
        const QByteArray inUtf8("<R>\xe2\x82\xac</R>");
        const auto withType = [](const QByteArray &type, const QByteArray &body) -> QByteArray {
            return "HTTP/1.1 200 OK\r\nContent-Type: " + type +
                   "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        };
        QTest::newRow("UTF-16LE marked, named UTF-8")
            << withType("text/xml; charset=utf-8", "\xFF\xFE" + utf16(QStringConverter::Utf16LE, euro)) << false << 200
            << inUtf8;
        QTest::newRow("UTF-16BE marked, no type")
            << ScriptedHttpServer::reply(200, "\xFE\xFF" + utf16(QStringConverter::Utf16BE, euro)) << false << 200
            << inUtf8;
        QTest::newRow("charset UTF-16, unmarked little-endian")
            << withType("text/xml;Charset=\"UTF-16\"", utf16(QStringConverter::Utf16LE, euro)) << false << 200
            << inUtf8;
        QTest::newRow("charset UTF-16, unmarked big-endian")
            << withType("text/xml; charset=utf-16", utf16(QStringConverter::Utf16BE, euro)) << false << 200 << inUtf8;
        QTest::newRow("charset UTF-16BE")
            << withType("text/xml; charset=UTF-16BE", utf16(QStringConverter::Utf16BE, euro)) << false << 200 << inUtf8;
    }
    void readsTheReply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, serverCloses);
        ScriptedHttpServer server([&](QTcpSocket &socket, const ScriptedHttpServer::Request &) {
            socket.write(reply);
            if (serverCloses)
                socket.disconnectFromHost();
        });
        const HttpResponse response = sendHttpRequest(post(server.url()));
        QTEST(response.status, "status");
        QTEST(response.body, "body");
    }

    void keepsTheConnectionWhenBothSidesAllow_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("requestCloses");
        QTest::addColumn<bool>("kept");

        QTest::newRow("HTTP/1.1") << ScriptedHttpServer::reply(200, "ok") << false << true;
        QTest::newRow("request asks to close") << ScriptedHttpServer::reply(200, "ok") << true << false;
        QTest::newRow("reply asks to close")
            << ScriptedHttpServer::reply(200, "ok", "Connection: close\r\n") << false << false;
        QTest::newRow("HTTP/1.0") << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok") << false << false;
        QTest::newRow("HTTP/1.0 keep-alive")
            << QByteArray("HTTP/1.0 200 OK\r\nConnection: keep-alive\r\nContent-Length: 2\r\n\r\nok") << false << true;
        QTest::newRow("more than the reply") << ScriptedHttpServer::reply(200, "ok") + "HTTP/1.1 200 OK\r\n"
                                             << false << false;
    }
    void keepsTheConnectionWhenBothSidesAllow()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, requestCloses);
        QFETCH(bool, kept);

        // The server itself never closes: whether a connection ends is the client's doing.
        ScriptedHttpServer server(
            [&](QTcpSocket &socket, const ScriptedHttpServer::Request &) { socket.write(reply); });
        const Headers headers = requestCloses ? Headers{{"Connection", "close"}} : Headers();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(sendHttpRequest(post(server.url(), "<A/>", headers)).body, QByteArray("ok"));

        QCOMPARE(connectionsOf(server), kept ? (QList<int>{0, 0, 0}) : (QList<int>{0, 1, 2}));
        if (!kept) {
            QTRY_VERIFY(!server.isOpen(0));
            QTRY_VERIFY(!server.isOpen(2));
        }
    }

    void replacesAConnectionClosedWhileIdle_data()
    {
        QTest::addColumn<bool>("eventsRan");
        QTest::newRow("close seen by the event loop") << true;
        QTest::newRow("close not yet seen") << false;
    }
    void replacesAConnectionClosedWhileIdle()
    {
        QFETCH(bool, eventsRan);
        ScriptedHttpServer server;
        sendHttpRequest(post(server.url(), "first"));
        server.closeNow(0);
        if (eventsRan)
            QTest::qWait(50);
        else
            letTheNetworkSettle();

        QCOMPARE(failureOf(post(server.url(), "second")).value_or(0), 0);
        QCOMPARE(connectionsOf(server), (QList<int>{0, 1}));
        QCOMPARE(server.requests().at(1).body, QByteArray("second"));
    }

    // Once a request has gone out, nobody can tell whether the server acted on it: an import sent twice would
    // post a voucher twice. A failure after the write is the request's error, never a reason to send again.
    void neverSendsARequestTwice_data()
    {
        QTest::addColumn<bool>("reused");
        QTest::addColumn<QByteArray>("partialReply"); // sent before the server drops the connection
        QTest::addColumn<qint32>("number");

        const QByteArray half = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n<RESPONSE>";
        QTest::newRow("fresh, no answer") << false << QByteArray() << errors::ErrNo::HttpConnectionReset;
        QTest::newRow("reused, no answer") << true << QByteArray() << errors::ErrNo::HttpConnectionReset;
        QTest::newRow("reused, half an answer") << true << half << errors::ErrNo::HttpConnectionReset;
        QTest::newRow("reused, not HTTP") << true << QByteArray("<RESPONSE>") << HttpInvalidServerResponse;
    }
    void neverSendsARequestTwice()
    {
        QFETCH(bool, reused);
        QFETCH(QByteArray, partialReply);

        ScriptedHttpServer server;
        if (reused)
            sendHttpRequest(post(server.url(), "warm-up"));
        server.setHandler([&](QTcpSocket &socket, const ScriptedHttpServer::Request &) {
            socket.write(partialReply);
            socket.flush();
            socket.abort();
        });
        QTEST(failureOf(post(server.url(), "voucher")).value_or(0), "number");
        QTest::qWait(100);

        server.setHandler(ScriptedHttpServer::answerOk());
        QCOMPARE(sendHttpRequest(post(server.url(), "next")).status, 200);
        QByteArrayList bodies;
        for (const auto &request : server.requests())
            bodies.append(request.body);
        QCOMPARE(bodies, reused ? (QByteArrayList{"warm-up", "voucher", "next"}) : (QByteArrayList{"voucher", "next"}));
        QCOMPARE(connectionsOf(server), reused ? (QList<int>{0, 0, 1}) : (QList<int>{0, 1}));
    }

    // An event handler may run an event loop of its own while a request waits for its answer: the answer, and the
    // server's close after it, then reach the socket through Qt rather than through the wait.
    void takesTheAnswerThatArrivedWhileEventsRan_data()
    {
        QTest::addColumn<bool>("serverCloses");
        QTest::newRow("kept open") << false;
        QTest::newRow("closed after the answer") << true;
    }
    void takesTheAnswerThatArrivedWhileEventsRan()
    {
        QFETCH(bool, serverCloses);
        ScriptedHttpServer server([&](QTcpSocket &socket, const ScriptedHttpServer::Request &) {
            QTimer::singleShot(50, &socket, [&socket, serverCloses] {
                if (!serverCloses) {
                    socket.write(ScriptedHttpServer::reply(200, "late"));
                    return;
                }
                socket.write("HTTP/1.0 200 OK\r\n\r\nlate");
                socket.disconnectFromHost();
            });
        });
        QTimer::singleShot(20, this, [] { QTest::qWait(200); });
        QCOMPARE(sendHttpRequest(post(server.url(), "first")).body, QByteArray("late"));
        QCOMPARE(sendHttpRequest(post(server.url(), "second")).body, QByteArray("late"));
        QCOMPARE(connectionsOf(server), serverCloses ? (QList<int>{0, 1}) : (QList<int>{0, 0}));
    }

    void timeOutDropsTheConnection()
    {
        ScriptedHttpServer server([](QTcpSocket &, const ScriptedHttpServer::Request &) {});
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(failureOf(post(server.url(), "slow", {}, 200)).value_or(0), errors::ErrNo::HttpTimeout);
        QVERIFY(clock.elapsed() < 3000);
        QTRY_VERIFY(!server.isOpen(0));

        // The answer to the timed-out request must not be taken for the answer to the next one.
        server.setHandler(ScriptedHttpServer::answerOk("fresh"));
        QCOMPARE(sendHttpRequest(post(server.url(), "next")).body, QByteArray("fresh"));
        QCOMPARE(connectionsOf(server), (QList<int>{0, 1}));
    }

    // While a long answer streams in from a server on another thread, so that no wait ever passes idle, the
    // application's events still run: a window stays painted.
    void eventsRunWhileTheAnswerStreams()
    {
        constexpr int chunks = 4000;
        const QByteArray chunk(64, 'x');
        ThreadedServer server([&](QTcpSocket &socket) {
            socket.write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(chunks * chunk.size()) +
                         "\r\n\r\n");
            for (int i = 0; i < chunks && socket.state() == QAbstractSocket::ConnectedState; ++i) {
                socket.write(chunk);
                socket.waitForBytesWritten(100);
                QThread::usleep(50);
            }
        });

        bool eventsRan = false;
        QTimer::singleShot(20, this, [&] { eventsRan = true; });
        HttpRequest request = post(server.url(), "<A/>", {{"Connection", "close"}});
        QCOMPARE(sendHttpRequest(request).body.size(), chunks * chunk.size());
        QVERIFY(eventsRan);
    }

    // Every way a request can fail, and whether it says that the whole request had been written: after that the
    // server may have acted on it, before that it cannot have. A body far larger than what the system buffers of
    // both ends hold cannot go out whole to a server that stops reading.
    void failures_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<qint32>("number");
        QTest::addColumn<bool>("written");
        const qint32 reset = errors::ErrNo::HttpConnectionReset;
        const qint32 timeOut = errors::ErrNo::HttpTimeout;
        QTest::newRow("nothing listens") << "refused" << errors::ErrNo::HttpCannotConnect << false;
        QTest::newRow("unknown host") << "unknown host" << errors::ErrNo::HttpNameNotResolved << false;
        QTest::newRow("reset before the request is whole") << "reset early" << reset << false;
        QTest::newRow("time-out before the request is whole") << "unread" << timeOut << false;
        QTest::newRow("answer is not HTTP") << "not HTTP" << HttpInvalidServerResponse << true;
        QTest::newRow("reset after the request") << "reset" << reset << true;
        QTest::newRow("closed after the request") << "hang up" << reset << true;
        QTest::newRow("answer cut off") << "cut off" << reset << true;
        QTest::newRow("time-out after the request") << "silent" << timeOut << true;
        QTest::newRow("line break in a header") << "header" << errors::ErrNo::InvalidProcedureCall << false;
    }
    void failures()
    {
        QFETCH(QString, failure);
        QFETCH(bool, written);
        ScriptedHttpServer server;
        HttpRequest request = post(server.url());
        QTcpServer early; // for the failures before the request is whole
        if (failure == QLatin1String("refused")) {
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            request.url.setPort(closed.serverPort());
            closed.close();
        } else if (failure == QLatin1String("unknown host")) {
            request.url = QUrl(QStringLiteral("http://pelko-test.invalid:9000/"));
        } else if (failure == QLatin1String("reset early") || failure == QLatin1String("unread")) {
            QVERIFY(early.listen(QHostAddress::LocalHost));
            request.url.setPort(early.serverPort());
            request.body = QByteArray(32 * 1024 * 1024, 'x');
            if (failure == QLatin1String("unread")) {
                // The system completes the connection, and no byte is ever taken from it.
                early.pauseAccepting();
                request.timeoutMs = 300;
            } else {
                // The server drops the connection as soon as the request starts to arrive.
                connect(&early, &QTcpServer::newConnection, this, [&early] {
                    QTcpSocket *socket = early.nextPendingConnection();
                    connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->abort(); });
                });
            }
        } else if (failure == QLatin1String("not HTTP")) {
            // Kept open: the client must see at once that this is no HTTP, not wait for the time-out.
            server.setHandler([](QTcpSocket &socket, const ScriptedHttpServer::Request &) {
                socket.write("<RESPONSE>Server busy</RESPONSE>\r\n\r\n");
            });
        } else if (failure == QLatin1String("reset")) {
            server.setHandler([](QTcpSocket &socket, const ScriptedHttpServer::Request &) { socket.abort(); });
        } else if (failure == QLatin1String("hang up")) {
            server.setHandler(
                [](QTcpSocket &socket, const ScriptedHttpServer::Request &) { socket.disconnectFromHost(); });
        } else if (failure == QLatin1String("cut off")) {
            server.setHandler([](QTcpSocket &socket, const ScriptedHttpServer::Request &) {
                socket.write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n<RESPONSE>");
                socket.disconnectFromHost();
            });
        } else if (failure == QLatin1String("silent")) {
            server.setHandler([](QTcpSocket &, const ScriptedHttpServer::Request &) {});
            request.timeoutMs = 300;
        } else {
            request.headers = {{"X-Company", "A\r\nContent-Length: 0\r\n\r\nPOST / HTTP/1.1"}};
        }

        QElapsedTimer clock;
        clock.start();
        const auto [number, requestWritten] = sendFailureOf(request);
        if (failure == QLatin1String("unknown host") && number == errors::ErrNo::HttpTimeout)
            QSKIP("the name resolver did not answer in time");
        QTEST(number, "number");
        QCOMPARE(requestWritten, written);
        QVERIFY(clock.elapsed() < 3000);
        if (failure == QLatin1String("header")) {
            QTest::qWait(50);
            QCOMPARE(server.connectionCount(), 0);
        }
    }

    // A query that ends on a stop gives up its wait as soon as the program is told to stop, and one told before it
    // starts sends nothing; an import is awaited whatever happens, as the server may be taking it in. A wait that
    // QCoreApplication::exit ends fails as given up too, saying whether the request went out whole.
    void givingUp_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("endsOnStop");
        QTest::addColumn<qint32>("number");
        QTest::addColumn<bool>("written");
        QTest::addColumn<int>("connections");
        const qint32 givenUp = HttpOperationCancelled;
        QTest::newRow("query, stop while it waits") << "stop" << true << givenUp << true << 1;
        QTest::newRow("query, stop before it starts") << "stop first" << true << givenUp << false << 0;
        QTest::newRow("import, stop while it waits") << "stop" << false << errors::ErrNo::HttpTimeout << true << 1;
        QTest::newRow("every loop ended") << "exit" << false << givenUp << true << 1;
    }
    void givingUp()
    {
        QFETCH(QString, how);
        QFETCH(bool, endsOnStop);
        QFETCH(int, connections);
        const auto clearStop = qScopeGuard([] { platform::setStopRequested(false); });
        ScriptedHttpServer server([](QTcpSocket &, const ScriptedHttpServer::Request &) {});
        HttpRequest request = post(server.url(), "<A/>", {}, 1500);
        request.endsOnStop = endsOnStop;
        if (how == QLatin1String("stop first"))
            platform::setStopRequested(true);
        else if (how == QLatin1String("stop"))
            QTimer::singleShot(100, this, [] { platform::setStopRequested(true); });
        else
            QTimer::singleShot(100, this, [] { QCoreApplication::exit(0); });
        // An exit with no application loop running leaves every later loop ending at once, until one runs.
        const auto resumeLoops = qScopeGuard([&] {
            if (how == QLatin1String("exit")) {
                QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
                QCoreApplication::exec();
            }
        });

        QElapsedTimer clock;
        clock.start();
        const auto [number, requestWritten] = sendFailureOf(request);
        QTEST(number, "number");
        QTEST(requestWritten, "written");
        if (number == HttpOperationCancelled)
            QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QTest::qWait(50);
        QCOMPARE(server.connectionCount(), connections);
    }

    void requestFromAnEventGetsAConnectionOfItsOwn()
    {
        // The first request is answered late; while its client waits, a timer sends another request.
        ScriptedHttpServer server([](QTcpSocket &socket, const ScriptedHttpServer::Request &request) {
            if (request.body == "outer")
                QTimer::singleShot(150, &socket, [&socket] { socket.write(ScriptedHttpServer::reply(200, "late")); });
            else
                socket.write(ScriptedHttpServer::reply(200, "inner"));
        });
        sendHttpRequest(post(server.url(), "warm-up"));

        QByteArray inner;
        QTimer::singleShot(30, this, [&] {
            try {
                inner = sendHttpRequest(post(server.url(), "inner")).body;
            } catch (const errors::RuntimeError &error) {
                inner = error.what();
            }
        });
        QCOMPARE(sendHttpRequest(post(server.url(), "outer")).body, QByteArray("late"));
        QCOMPARE(inner, QByteArray("inner"));
        QCOMPARE(connectionsOf(server), (QList<int>{0, 0, 1}));
    }

    void followsTheUrlToAnotherServer()
    {
        ScriptedHttpServer first(ScriptedHttpServer::answerOk("first"));
        ScriptedHttpServer second(ScriptedHttpServer::answerOk("second"));
        QCOMPARE(sendHttpRequest(post(first.url())).body, QByteArray("first"));
        QCOMPARE(sendHttpRequest(post(second.url())).body, QByteArray("second"));
        QCOMPARE(sendHttpRequest(post(first.url())).body, QByteArray("first"));
        QCOMPARE(first.requests().size(), 2);
        QCOMPARE(second.requests().size(), 1);
    }

    void speaksHttps_data()
    {
        QTest::addColumn<bool>("trusted");
        QTest::newRow("trusted certificate") << true;
        QTest::newRow("unknown certificate") << false;
    }
    void speaksHttps()
    {
        QFETCH(bool, trusted);
        if (!QSslSocket::supportsSsl())
            QSKIP("no TLS backend");
        const QSslCertificate certificate{QByteArray(testCertificate)};
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(certificate);
        tls.setPrivateKey(QSslKey(QByteArray(testKey), QSsl::Ec));
        ScriptedHttpServer server(tls, ScriptedHttpServer::answerOk("secure"));

        const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
        const auto restore = qScopeGuard([&] { QSslConfiguration::setDefaultConfiguration(original); });
        if (trusted) {
            QSslConfiguration client = original;
            client.addCaCertificate(certificate);
            QSslConfiguration::setDefaultConfiguration(client);
            QCOMPARE(sendHttpRequest(post(server.url())).body, QByteArray("secure"));
            QCOMPARE(sendHttpRequest(post(server.url())).body, QByteArray("secure"));
            QCOMPARE(connectionsOf(server), (QList<int>{0, 0}));
        } else {
            QCOMPARE(failureOf(post(server.url())).value_or(0), errors::ErrNo::HttpCannotConnect);
            QVERIFY(server.requests().isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TestHttpClient)
#include "testhttpclient.moc"
