/*
 * Runs the tallysim program as its own process and talks to it over raw TCP. startProgram launches
 * it, usually with --port 0, and reads the chosen port from the first line it prints. exchange
 * sends a hand-written HTTP request and collects the answer until the server closes. stopProgram
 * ends the process. The tests check replies, the request log, the chosen failure modes, refused
 * options and a port already in use. Logs are read only after stopProgram has returned.
 */
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Starts the program and reads the port from its first line; 0 when it did not come up.
quint16 startProgram(QProcess &process, const QStringList &arguments)
{
    // Waiting for the first output and then for a whole line keeps a partly printed line from
    // being parsed. Any line that is not exactly the listening message yields 0, and the tests
    // then show the program's stderr.
    process.start(QStringLiteral(TALLYSIM_PROGRAM), arguments);
    if (!process.waitForStarted(5000) || !process.waitForReadyRead(10000))
        return 0;
    while (!process.canReadLine() && process.waitForReadyRead(5000)) {
    }
    const QString line = QString::fromUtf8(process.readLine()).trimmed();
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^tallysim listening on 127\\.0\\.0\\.1:(\\d+)$")).match(line);
    return match.hasMatch() ? static_cast<quint16>(match.captured(1).toUInt()) : 0;
}

QByteArray exchange(quint16 port, const QByteArray &request)
{
    QTcpSocket socket;
    // An empty result means no connection was made within 5 s.
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(5000))
        return {};
    socket.write(request);
    QByteArray reply;
    // Every request here asks for the connection to be closed after the answer.
    while (socket.waitForReadyRead(5000))
        reply += socket.readAll();
    return reply + socket.readAll();
}

void stopProgram(QProcess &process)
{
    // A process that ignores terminate for 5 s is killed, and the second wait lets the kill
    // finish.
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished(5000);
}

} // namespace

class TestTallysimProgram final : public QObject
{
    Q_OBJECT

private slots:
    void servesAndLogsEveryRequest()
    {
        QTemporaryDir folder;
        const QString logPath = folder.filePath(QStringLiteral("requests.log"));
        QProcess process;
        // Two companies are given and the second is made current; the list of companies must still
        // name both, with the ampersand escaped as &amp;.
        const quint16 port = startProgram(
            process, {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--company"),
                      QStringLiteral("A & B"), QStringLiteral("--company"), QStringLiteral("Other"),
                      QStringLiteral("--current"), QStringLiteral("Other"), QStringLiteral("--log"), logPath});
        QVERIFY2(port != 0, process.readAllStandardError().constData());

        const QByteArray body = "<ENVELOPE><HEADER><TALLYREQUEST>Export Data</TALLYREQUEST></HEADER><BODY>"
                                "<EXPORTDATA><REQUESTDESC><REPORTNAME>List of Companies</REPORTNAME></REQUESTDESC>"
                                "</EXPORTDATA></BODY></ENVELOPE>";
        const QByteArray reply = exchange(port, "POST / HTTP/1.1\r\nConnection: close\r\nContent-Length: " +
                                                    QByteArray::number(body.size()) + "\r\n\r\n" + body);
        QVERIFY2(reply.startsWith("HTTP/1.1 200 OK\r\n"), reply.constData());
        QVERIFY(reply.contains("<COMPANYNAME>A &amp; B</COMPANYNAME>"));
        QVERIFY(reply.contains("<COMPANYNAME>Other</COMPANYNAME>"));
        // The probe is a second connection, so the log holds two requests.
        QVERIFY(exchange(port, "GET /probe HTTP/1.0\r\n\r\n").endsWith("TallyPrime Server is Running</RESPONSE>"));
        stopProgram(process);

        QFile log(logPath);
        QVERIFY(log.open(QIODevice::ReadOnly));
        // Each log entry is "--- request N", then the method and target, then the headers, a blank
        // line, the body and a newline. The GET has no headers and no body, so three newlines end
        // the log.
        QCOMPARE(log.readAll(),
                 "--- request 1\nPOST /\nConnection: close\nContent-Length: " + QByteArray::number(body.size()) +
                     "\n\n" + body + "\n--- request 2\nGET /probe\n\n\n");
    }

    // Ledgers and stock items given at start are held by every company: a voucher naming them is taken, one
    // naming anything else is refused.
    void holdsTheLedgersAndItemsItIsGiven()
    {
        QProcess process;
        const quint16 port =
            startProgram(process, {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--current"),
                                   QStringLiteral("Demo"), QStringLiteral("--ledger"), QStringLiteral("Sales"),
                                   QStringLiteral("--ledger"), QStringLiteral("Sundry Debtor"),
                                   QStringLiteral("--stock-item"), QStringLiteral("Widget")});
        QVERIFY2(port != 0, process.readAllStandardError().constData());
        // Sundry Debtor and Widget are given at start in every voucher; only the ledger in the
        // accounting allocation varies.
        auto voucher = [&](const QByteArray &ledger) {
            const QByteArray body =
                "<ENVELOPE><HEADER><TALLYREQUEST>Import Data</TALLYREQUEST></HEADER><BODY><IMPORTDATA><REQUESTDATA>"
                "<TALLYMESSAGE><VOUCHER VCHTYPE=\"Sales\"><LEDGERENTRIES.LIST><LEDGERNAME>Sundry Debtor</LEDGERNAME>"
                "</LEDGERENTRIES.LIST><ALLINVENTORYENTRIES.LIST><STOCKITEMNAME>Widget</STOCKITEMNAME>"
                "<ACCOUNTINGALLOCATIONS.LIST><LEDGERNAME>" +
                ledger +
                "</LEDGERNAME></ACCOUNTINGALLOCATIONS.LIST></ALLINVENTORYENTRIES.LIST></VOUCHER></TALLYMESSAGE>"
                "</REQUESTDATA></IMPORTDATA></BODY></ENVELOPE>";
            return exchange(port, "POST / HTTP/1.1\r\nConnection: close\r\nContent-Length: " +
                                      QByteArray::number(body.size()) + "\r\n\r\n" + body);
        };
        // Both vouchers are sent before the program stops; their replies are checked afterwards.
        const QByteArray taken = voucher("Sales");
        const QByteArray refused = voucher("Export Sales");
        stopProgram(process);
        QVERIFY2(taken.contains("<CREATED>1</CREATED>") && taken.contains("<ERRORS>0</ERRORS>"), taken.constData());
        // The refused voucher's error line names the missing ledger.
        QVERIFY2(refused.contains("<LINEERROR>Ledger 'Export Sales' does not exist!</LINEERROR>"), refused.constData());
    }

    void answersWithTheChosenFailure_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("replyStart");
        QTest::addColumn<QByteArray>("replyEnd");
        // An HTTP error answers with the chosen status and reason, then the given body after the
        // headers, untouched.
        QTest::newRow("http error") << QStringList{QStringLiteral("--http-error"), QStringLiteral("502"),
                                                   QStringLiteral("--error-body"), QStringLiteral("gateway <down>")}
                                    << QByteArray("HTTP/1.1 502 Bad Gateway\r\n")
                                    << QByteArray("\r\n\r\ngateway <down>");
        // The garbage reply still has status 200; only its body is not XML.
        QTest::newRow("garbage") << QStringList{QStringLiteral("--garbage")} << QByteArray("HTTP/1.1 200 OK\r\n")
                                 << QByteArray("<<not xml>> &\x80\x81");
        // A 10 ms delay still ends in the ordinary probe answer.
        QTest::newRow("slow") << QStringList{QStringLiteral("--slow"), QStringLiteral("10")}
                              << QByteArray("HTTP/1.1 200 OK\r\n") << QByteArray("Server is Running</RESPONSE>");
        // Empty expectations accept any reply, even none, so this row checks only that the program
        // starts and the exchange ends.
        QTest::newRow("silent") << QStringList{QStringLiteral("--silent")} << QByteArray() << QByteArray();
    }
    void answersWithTheChosenFailure()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, replyStart);
        QFETCH(QByteArray, replyEnd);
        QProcess process;
        const quint16 port =
            startProgram(process, QStringList{QStringLiteral("--port"), QStringLiteral("0")} + arguments);
        QVERIFY2(port != 0, process.readAllStandardError().constData());
        // A plain GET to "/" is answered, unless a failure is chosen, with the same "Server is
        // Running" text as the probe.
        const QByteArray reply = exchange(port, "GET / HTTP/1.1\r\nConnection: close\r\n\r\n");
        stopProgram(process);
        QVERIFY2(reply.startsWith(replyStart), reply.constData());
        QVERIFY2(reply.endsWith(replyEnd), reply.constData());
    }

    // A server that hangs up reads the whole request, logs it and closes the connection without a byte of answer;
    // with --imports-only the probe is answered still.
    void hangsUpAfterReadingTheRequest()
    {
        QTemporaryDir folder;
        const QString logPath = folder.filePath(QStringLiteral("requests.log"));
        QProcess process;
        const quint16 port =
            startProgram(process, {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--hang-up"),
                                   QStringLiteral("--imports-only"), QStringLiteral("--log"), logPath});
        QVERIFY2(port != 0, process.readAllStandardError().constData());
        // Even with --hang-up, this GET is answered, and it becomes request 1 in the log.
        QVERIFY(exchange(port, "GET / HTTP/1.1\r\nConnection: close\r\n\r\n").endsWith("Server is Running</RESPONSE>"));

        const QByteArray body = "<ENVELOPE><HEADER><TALLYREQUEST>Import Data</TALLYREQUEST></HEADER></ENVELOPE>";
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        QVERIFY(socket.waitForConnected(5000));
        // Kept alive as a client asks: the close is the server's own.
        socket.write("POST / HTTP/1.1\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        // The server closes the connection itself after reading the whole request, and not one
        // byte of answer arrives.
        QVERIFY(socket.waitForDisconnected(5000));
        QCOMPARE(socket.readAll(), QByteArray());
        stopProgram(process);

        QFile log(logPath);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray logged = log.readAll();
        const QByteArray import =
            "--- request 2\nPOST /\nContent-Length: " + QByteArray::number(body.size()) + "\n\n" + body + "\n";
        // Only the end of the log is compared, since request 1, the answered GET, comes before it.
        QVERIFY2(logged.endsWith(import), logged.constData());
    }

    void refusesBadOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        // 70000 is above the largest port number, 65535.
        QTest::newRow("port") << QStringList{QStringLiteral("--port"), QStringLiteral("70000")}
                              << QStringLiteral("--port needs a number from 0 to 65535");
        QTest::newRow("slow") << QStringList{QStringLiteral("--slow"), QStringLiteral("soon")}
                              << QStringLiteral("--slow needs a number of milliseconds");
        // 99 is below the lowest accepted status, 200.
        QTest::newRow("status") << QStringList{QStringLiteral("--http-error"), QStringLiteral("99")}
                                << QStringLiteral("--http-error needs a status from 200 to 599");
        const QString exclusive = QStringLiteral("--http-error, --garbage, --silent and --hang-up exclude each other");
        // Any two of the failure modes are refused together, each pair with the same message.
        QTest::newRow("two failures") << QStringList{QStringLiteral("--garbage"), QStringLiteral("--silent")}
                                      << exclusive;
        QTest::newRow("hang-up and silent")
            << QStringList{QStringLiteral("--hang-up"), QStringLiteral("--silent")} << exclusive;
    }
    void refusesBadOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QProcess process;
        // The program is started directly, not through startProgram, since it must exit without
        // ever listening.
        process.start(QStringLiteral(TALLYSIM_PROGRAM), arguments);
        QVERIFY(process.waitForFinished(10000));
        // Every bad option ends the program with exit code 2, prints nothing on stdout and prints
        // one line on stderr, prefixed "tallysim: ".
        QCOMPARE(process.exitCode(), 2);
        QVERIFY(process.readAllStandardOutput().isEmpty());
        QCOMPARE(QString::fromUtf8(process.readAllStandardError()).trimmed(), QStringLiteral("tallysim: ") + message);
    }

    void reportsAPortInUse()
    {
        QProcess first;
        const quint16 port = startProgram(first, {QStringLiteral("--port"), QStringLiteral("0")});
        QVERIFY(port != 0);
        QProcess second;
        // The second instance asks for the port the first is holding.
        second.start(QStringLiteral(TALLYSIM_PROGRAM), {QStringLiteral("--port"), QString::number(port)});
        QVERIFY(second.waitForFinished(10000));
        // The first instance is stopped only after the second has exited, so the port stays taken
        // throughout.
        stopProgram(first);
        QCOMPARE(second.exitCode(), 2);
        const QByteArray expected = "tallysim: cannot listen on 127.0.0.1:" + QByteArray::number(port);
        // Only the start of the message is compared; more text may follow the address.
        QVERIFY(second.readAllStandardError().startsWith(expected));
    }
};

QTEST_GUILESS_MAIN(TestTallysimProgram)
#include "testtallysimprogram.moc"
