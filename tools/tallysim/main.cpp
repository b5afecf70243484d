// tallysim: a simulated Tally server on 127.0.0.1 for trying Pelko and for end-to-end tests.

#include "tallysim/simulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <optional>

namespace {

// Accepts text only as a whole decimal int within lowest..highest inclusive; with 0..65535,
// "65536", "abc" and empty text all give nullopt because the range check or toInt fails.
std::optional<int> number(const QString &text, int lowest, int highest)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

// Returns exit status 2 so that each check in main can end the program with one return fail(...).
int fail(const QString &message)
{
    QTextStream(stderr) << "tallysim: " << message << Qt::endl;
    return 2;
}

// Builds one log entry: a numbered separator, the method and target, each header as "name: value",
// a blank line, then the body; sequence 3 of a POST to / starts "--- request 3\nPOST /\n".
QByteArray logEntry(const tallysim::RecordedRequest &request, int sequence)
{
    QByteArray entry =
        "--- request " + QByteArray::number(sequence) + '\n' + request.method + ' ' + request.target + '\n';
    for (const auto &[name, value] : request.headers)
        entry += name + ": " + value + '\n';
    entry += '\n' + request.body + '\n';
    return entry;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tallysim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Answers on 127.0.0.1 as a Tally server does."));
    parser.addHelpOption();
    // The default "9000" means value() always has text, so only a bad --port value fails the check
    // below.
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port to listen on (default 9000; 0 takes any free port)."),
                                        QStringLiteral("N"), QStringLiteral("9000"));
    const QCommandLineOption companyOption(QStringLiteral("company"),
                                           QStringLiteral("A company the server holds (repeat for several)."),
                                           QStringLiteral("NAME"));
    const QCommandLineOption currentOption(QStringLiteral("current"),
                                           QStringLiteral("The company open in the server (none when left out)."),
                                           QStringLiteral("NAME"));
    const QCommandLineOption ledgerOption(
        QStringLiteral("ledger"), QStringLiteral("A ledger every company holds from the start (repeat for several)."),
        QStringLiteral("NAME"));
    const QCommandLineOption stockItemOption(
        QStringLiteral("stock-item"),
        QStringLiteral("A stock item every company holds from the start (repeat for several)."),
        QStringLiteral("NAME"));
    const QCommandLineOption slowOption(QStringLiteral("slow"), QStringLiteral("Answer every request after MS ms."),
                                        QStringLiteral("MS"));
    const QCommandLineOption errorOption(QStringLiteral("http-error"),
                                         QStringLiteral("Answer every request with this HTTP status (200-599)."),
                                         QStringLiteral("STATUS"));
    const QCommandLineOption errorBodyOption(
        QStringLiteral("error-body"), QStringLiteral("Body of the --http-error answers."), QStringLiteral("TEXT"));
    const QCommandLineOption garbageOption(QStringLiteral("garbage"),
                                           QStringLiteral("Answer every request with bytes that are no XML."));
    const QCommandLineOption silentOption(QStringLiteral("silent"),
                                          QStringLiteral("Read every request and never answer."));
    const QCommandLineOption hangUpOption(
        QStringLiteral("hang-up"), QStringLiteral("Read every request and close the connection without answering."));
    const QCommandLineOption exceptionsOption(
        QStringLiteral("exceptions"),
        QStringLiteral("Refuse a master or voucher as TallyPrime does: EXCEPTIONS 1, ERRORS 0."));
    const QCommandLineOption importsOnlyOption(
        QStringLiteral("imports-only"),
        QStringLiteral(
            "Fail only import requests as --http-error, --garbage, --silent or --hang-up say; answer the rest."));
    const QCommandLineOption logOption(QStringLiteral("log"), QStringLiteral("Append every request received to FILE."),
                                       QStringLiteral("FILE"));
    parser.addOptions({portOption, companyOption, currentOption, ledgerOption, stockItemOption, slowOption, errorOption,
                       errorBodyOption, garbageOption, silentOption, hangUpOption, exceptionsOption, importsOnlyOption,
                       logOption});
    parser.process(app);
    // Stray arguments stop the program instead of being ignored, naming the first one.
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument \"") + parser.positionalArguments().first() +
                    QStringLiteral("\"; see --help"));

    // Repeated options arrive in command-line order through values(); --current left out gives an
    // empty name.
    tallysim::Config config;
    config.companies = parser.values(companyOption);
    config.currentCompany = parser.value(currentOption);
    config.ledgers = parser.values(ledgerOption);
    config.stockItems = parser.values(stockItemOption);
    config.refuseWithExceptions = parser.isSet(exceptionsOption);
    config.failImportsOnly = parser.isSet(importsOnlyOption);

    // Port 0 passes this check; the port actually bound is printed later from simulator.port().
    const auto port = number(parser.value(portOption), 0, 65535);
    if (!port)
        return fail(QStringLiteral("--port needs a number from 0 to 65535"));
    // The failure options below are applied after this and overwrite config.mode, but delayMs
    // stays set, so --slow 500 --garbage answers garbage after 500 ms.
    if (parser.isSet(slowOption)) {
        const auto delay = number(parser.value(slowOption), 0, 24 * 3600 * 1000);
        if (!delay)
            return fail(QStringLiteral("--slow needs a number of milliseconds"));
        config.mode = tallysim::Mode::Slow;
        config.delayMs = *delay;
    }
    // Summing the set flags as ints lets the four failure modes be refused together in one check.
    const int failureModes = int(parser.isSet(errorOption)) + int(parser.isSet(garbageOption)) +
                             int(parser.isSet(silentOption)) + int(parser.isSet(hangUpOption));
    if (failureModes > 1)
        return fail(QStringLiteral("--http-error, --garbage, --silent and --hang-up exclude each other"));
    if (parser.isSet(errorOption)) {
        const auto status = number(parser.value(errorOption), 200, 599);
        if (!status)
            return fail(QStringLiteral("--http-error needs a status from 200 to 599"));
        config.mode = tallysim::Mode::HttpError;
        config.errorStatus = *status;
    }
    // The body is kept even without --http-error; handle uses errorBody only in HttpError mode.
    if (parser.isSet(errorBodyOption))
        config.errorBody = parser.value(errorBodyOption).toUtf8();
    if (parser.isSet(garbageOption))
        config.mode = tallysim::Mode::Garbage;
    if (parser.isSet(silentOption))
        config.mode = tallysim::Mode::Silent;
    if (parser.isSet(hangUpOption))
        config.mode = tallysim::Mode::HangUp;

    // The log is opened for appending, so entries from earlier runs stay; failing to open it ends
    // the program before it listens.
    QFile log;
    if (parser.isSet(logOption)) {
        log.setFileName(parser.value(logOption));
        if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
            return fail(QStringLiteral("cannot open the log ") + log.fileName() + QStringLiteral(": ") +
                        log.errorString());
    }

    tallysim::Simulator simulator(config);
    if (log.isOpen()) {
        // sequence lives in the mutable lambda and is incremented before use, so the first entry
        // is numbered 1. Each entry is flushed so the file stays current, and a write failure is
        // only reported while the server keeps answering.
        QObject::connect(&simulator, &tallysim::Simulator::requestReceived, &app,
                         [&log, sequence = 0](const tallysim::RecordedRequest &request) mutable {
                             if (log.write(logEntry(request, ++sequence)) < 0 || !log.flush())
                                 QTextStream(stderr)
                                     << "tallysim: cannot write the log: " << log.errorString() << Qt::endl;
                         });
    }
    // The range check above keeps the cast to quint16 lossless.
    if (!simulator.listen(static_cast<quint16>(*port)))
        return fail(QStringLiteral("cannot listen on 127.0.0.1:") + QString::number(*port) + QStringLiteral(": ") +
                    simulator.errorString());

    // Prints the bound port, which with --port 0 is the one the system chose.
    QTextStream(stdout) << "tallysim listening on 127.0.0.1:" << simulator.port() << Qt::endl;
    return app.exec();
}
