#include "errors/errortrap.h"
#include "platform/system.h"
#include "readers/isolatedreader.h"
#include "readers/readerprotocol.h"
#include "readers/readwatch.h"
#include "readers/sourceerror.h"
#include "support/stoppedread.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QtEndian>

#include <bit>
#include <cmath>
#include <limits>

#include <unistd.h>

using namespace std::chrono_literals;
using sources::Table;
using sources::Value;

namespace {

// A read of the stand-in reader, which fails as its location says (see misbehavingreader.cpp).
sources::IsolatedReader misbehaving(const QString &how, std::chrono::milliseconds silence = 90s)
{
    sources::ReaderLimits limits;
    limits.program = QStringLiteral(PELKO_MISBEHAVING_READER);
    limits.silence = silence;
    limits.memoryBytes = quint64(256) << 20;
    return sources::IsolatedReader({sources::SourceKind::Odbc, how, QString(), QString()}, limits);
}

// The processes whose parent is this one: a reader left running or unreaped shows up here.
QStringList childProcesses()
{
    QStringList children;
    const QString self = QString::number(::getpid());
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // pid (name) state ppid ...: the name may hold blanks and brackets, so the fields are counted after its end.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1) == self.toLatin1())
            children.append(QString::fromLatin1(line.left(line.lastIndexOf(')') + 1)));
    }
    return children;
}

qsizetype openDescriptors()
{
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System).size();
}

QList<QByteArray> framesOf(const std::function<void(const std::function<void(const QByteArray &)> &)> &encode)
{
    QList<QByteArray> frames;
    encode([&frames](const QByteArray &payload) { frames.append(payload); });
    return frames;
}

// Feeds the frames to the assembler through the splitter, a few bytes at a time as a pipe may hand them over.
bool assemble(const QList<QByteArray> &frames, sources::TableAssembler &table)
{
    QByteArray stream;
    for (const QByteArray &payload : frames)
        stream += sources::frame(payload);
    sources::FrameSplitter splitter;
    for (qsizetype at = 0; at < stream.size(); at += 7) {
        splitter.append(QByteArrayView(stream).sliced(at, std::min<qsizetype>(7, stream.size() - at)));
        while (const std::optional<QByteArray> payload = splitter.next()) {
            if (!table.take(*payload))
                return false;
        }
    }
    return !splitter.malformed() && !splitter.holdsPart();
}

} // namespace

class TestIsolatedReader final : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_descriptors = openDescriptors();
        QCOMPARE(childProcesses(), QStringList());
    }

    // Every read ends its process and gives back what it opened, whatever way it ends.
    void cleanup()
    {
        platform::setStopRequested(false);
        QCOMPARE(childProcesses(), QStringList());
        QCOMPARE(openDescriptors(), m_descriptors);
    }

    // What a reader hands over arrives as it left: every kind of value with its bits, the field names, the records
    // in order, and the kinds of the tables listed.
    void carriesEveryValue()
    {
        const QList<Value> values = {
            Value(),
            Value::number(1500.5),
            Value::number(-0.0),
            Value::number(std::numeric_limits<double>::quiet_NaN()),
            Value::number(-std::numeric_limits<double>::infinity()),
            Value::exactNumber(QStringLiteral("-12345678901234.567")),
            Value::date(QDate(1632, 1, 1), QTime(23, 59, 59, 999)),
            Value::yesNo(true),
            Value::yesNo(false),
            Value::text(QString()),
            Value::text(QStringLiteral("Gel Pen \"Blue\",\nfine \u20B9 \U0001F4B0")),
            Value::error(quint8(sources::CellError::DivZero)),
            Value::errorBelow(quint8(sources::CellError::NA)),
            Value::binary(QStringLiteral("100")),
            Value::binary(QString()),
        };
        Table sent({QStringLiteral("Name"), QStringLiteral("Wert \u00E4"), QStringLiteral("Name")});
        // Enough records for the cells to take several frames.
        for (qsizetype row = 0; row < 40'000; ++row) {
            const auto cells = sent.appendRow();
            for (size_t field = 0; field < cells.size(); ++field)
                cells[field] = values.at((row + qsizetype(field)) % values.size());
        }
        sources::TableAssembler assembler;
        QVERIFY(assemble(framesOf([&sent](const auto &send) { sources::encodeTable(sent, send); }), assembler));
        QVERIFY(assembler.complete());
        const Table received = assembler.takeTable();
        QCOMPARE(received.fieldNames(), sent.fieldNames());
        QCOMPARE(received.rowCount(), sent.rowCount());
        for (qsizetype row = 0; row < sent.rowCount(); ++row) {
            for (qsizetype field = 0; field < sent.fieldCount(); ++field) {
                const Value &a = sent.at(row, field);
                const Value &b = received.at(row, field);
                const bool same = a.type() == Value::Type::Number && std::isnan(a.toNumber())
                                      ? std::bit_cast<quint64>(a.toNumber()) == std::bit_cast<quint64>(b.toNumber())
                                      : a == b;
                QVERIFY2(same, qPrintable(QStringLiteral("row %1 field %2").arg(row).arg(field)));
            }
        }
        QCOMPARE(std::signbit(received.at(2, 0).toNumber()), true);

        const QList<sources::TableEntry> listed = {{QStringLiteral("Ledgers"), sources::TableType::Table},
                                                   {QStringLiteral("Odd \"Quote\".Name"), sources::TableType::View}};
        const QList<QByteArray> frames = framesOf([&listed](const auto &send) { sources::encodeTables(listed, send); });
        QCOMPARE(frames.size(), 1);
        QList<sources::TableEntry> received2;
        QVERIFY(sources::decodeTables(frames.first(), received2));
        QCOMPARE(received2, listed);
    }

    // A pipe may cut the stream anywhere: split at every byte, and handed over a byte at a time, it gives back the
    // payloads sent, each whole, an empty one among them, and holds nothing once the last has arrived.
    void splitsFramesWhereverThePipeCutsThem()
    {
        Table sent({QStringLiteral("Name"), QStringLiteral("Opening")});
        for (int row = 0; row < 3; ++row) {
            const auto cells = sent.appendRow();
            cells[0] = Value::text(QStringLiteral("Ledger %1").arg(row));
            cells[1] = Value::number(row * 100.5);
        }
        QList<QByteArray> payloads = framesOf([&sent](const auto &send) { sources::encodeTable(sent, send); });
        payloads.insert(1, QByteArray());
        payloads.append(sources::encodeTag(sources::ResultTag::Alive));
        QByteArray stream;
        for (const QByteArray &payload : std::as_const(payloads))
            stream += sources::frame(payload);

        const auto split = [&stream](const QList<qsizetype> &cuts) {
            sources::FrameSplitter splitter;
            QList<QByteArray> taken;
            qsizetype from = 0;
            for (const qsizetype cut : cuts) {
                splitter.append(QByteArrayView(stream).sliced(from, cut - from));
                from = cut;
                while (const std::optional<QByteArray> payload = splitter.next())
                    taken.append(*payload);
            }
            return !splitter.malformed() && !splitter.holdsPart() ? taken : QList<QByteArray>{"not whole"};
        };
        for (qsizetype at = 0; at <= stream.size(); ++at)
            QVERIFY2(split({at, stream.size()}) == payloads, qPrintable(QStringLiteral("cut at %1").arg(at)));
        QList<qsizetype> everyByte;
        for (qsizetype at = 1; at <= stream.size(); ++at)
            everyByte.append(at);
        QCOMPARE(split(everyByte), payloads);
    }

    // A result that does not hold together is refused, not read as far as it goes.
    void refusesATableThatDoesNotHoldTogether_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("records before the field names") << "no fields";
        QTest::newRow("more records counted than sent") << "short records";
        QTest::newRow("another record count at the end") << "end count";
        QTest::newRow("a value after the counted records") << "extra value";
    }
    void refusesATableThatDoesNotHoldTogether()
    {
        QFETCH(QString, fault);
        Table sent({QStringLiteral("Name")});
        sent.appendRow()[0] = Value::text(QStringLiteral("Cash"));
        QList<QByteArray> frames = framesOf([&sent](const auto &send) { sources::encodeTable(sent, send); });
        QCOMPARE(frames.size(), 3);
        QCOMPARE(quint8(frames.at(1).at(0)), quint8(sources::ResultTag::Records));
        // Counts follow the tag, in the machine's byte order.
        if (fault == QLatin1String("no fields"))
            frames.removeFirst();
        else if (fault == QLatin1String("short records"))
            qToUnaligned(quint32(2), frames[1].data() + 1);
        // A null value is its kind's byte, 0, alone.
        else if (fault == QLatin1String("extra value"))
            frames[1].append('\0');
        else
            qToUnaligned(qint64(2), frames[2].data() + 1);
        sources::TableAssembler assembler;
        QVERIFY(!assemble(frames, assembler));
        QVERIFY(!assembler.complete());
    }

    // A reader process that loops, hangs, aborts, runs out of memory or sends what is no result gets its source
    // refused as damaged, with what it last said, in its bounded form, and within the time it is given.
    void refusesAFailingReader_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("silenceMs");
        QTest::addColumn<QStringList>("said");
        const QString damaged = QStringLiteral("The data source '%1' is taken as damaged: the ODBC driver ");
        QTest::newRow("loop") << "loop" << 1000
                              << QStringList{damaged.arg(QStringLiteral("loop")) +
                                             QStringLiteral("sent nothing for 1 second. Its last words: \"Unknown "
                                                            "record type 5\".")};
        QTest::newRow("silent") << "silent" << 1000
                                << QStringList{QStringLiteral("sent nothing for 1 second. It wrote no message.")};
        QTest::newRow("abort") << "abort" << 20'000
                               << QStringList{QStringLiteral("stopped with signal 6 (Aborted). Its last words: "
                                                             "\"*** buffer overflow detected ***: terminated\".")};
        QTest::newRow("garbage") << "garbage" << 20'000
                                 << QStringList{QStringLiteral("sent a result this program cannot read")};
        QTest::newRow("exit") << "exit" << 20'000
                              << QStringList{QStringLiteral("ended with status 3 without a result. Its last words: "
                                                            "\"libfoo: cannot go on\".")};
        QTest::newRow("exit 0 without a result")
            << "quiet" << 20'000 << QStringList{QStringLiteral("ended without a result. It wrote no message.")};
        QTest::newRow("exit 0 after half a table")
            << "half" << 20'000 << QStringList{QStringLiteral("ended without a result. It wrote no message.")};
        QTest::newRow("abort after result")
            << "after" << 20'000
            << QStringList{QStringLiteral("stopped with signal 6 (Aborted). It wrote no message.")};
        QTest::newRow("result twice") << "twice" << 20'000
                                      << QStringList{QStringLiteral("sent a result this program cannot read")};
        QTest::newRow("a frame after the result")
            << "ahead" << 20'000 << QStringList{QStringLiteral("sent a result this program cannot read")};
        // The sanitizer build sets no memory limit, and its leak checker looks at the reader as it ends.
        if (sources::builtWithAddressSanitizer) {
            QTest::newRow("leak") << "leak" << 20'000
                                  << QStringList{QStringLiteral("SUMMARY: AddressSanitizer: 64 byte(s) leaked in 1 "
                                                                "allocation(s).\".")};
        } else {
            QTest::newRow("GLib out of memory")
                << "glib" << 20'000
                << QStringList{QStringLiteral("stopped with signal 5 (Trace/breakpoint trap)"),
                               QStringLiteral("failed to allocate")};
            QTest::newRow("operator new out of memory")
                << "new" << 20'000 << QStringList{QStringLiteral("ran out of its memory limit of 256 MiB.")};
        }
    }
    void refusesAFailingReader()
    {
        QFETCH(QString, how);
        QFETCH(int, silenceMs);
        QFETCH(QStringList, said);
        QElapsedTimer timer;
        timer.start();
        try {
            // One that fails after a whole result fails the next request.
            misbehaving(how, std::chrono::milliseconds(silenceMs)).readTable(QStringLiteral("Ledgers"));
            QFAIL("the source was read");
        } catch (const sources::ReadStopped &) {
            QFAIL("the read was taken as stopped");
        } catch (const errors::RuntimeError &error) {
            QCOMPARE(error.number(), sources::SourceErr::OpenFailed);
            QCOMPARE(error.source(), QStringLiteral("Pelko.ODBC"));
            for (const QString &words : std::as_const(said))
                QVERIFY2(error.description().contains(words), qPrintable(error.description()));
            QVERIFY2(error.description().size() < 1200, qPrintable(error.description()));
        }
        QVERIFY2(timer.elapsed() < silenceMs + 5'000, qPrintable(QString::number(timer.elapsed())));
    }

    // A count on the wire is bounded by the frame that carries it before anything makes room for that many items:
    // a reader that claims 4,294,967,295 table names, field names or records is refused as one whose result
    // cannot be read, whichever frame holds the count.
    void refusesACountItsFrameCannotHold_data()
    {
        QTest::addColumn<QString>("where");
        for (const char *where : {"tables", "fields", "records"})
            QTest::newRow(where) << QString::fromLatin1(where);
    }
    void refusesACountItsFrameCannotHold()
    {
        QFETCH(QString, where);
        sources::ReaderLimits limits;
        limits.program = QStringLiteral(PELKO_MISBEHAVING_READER);
        try {
            sources::IsolatedReader reader({sources::SourceKind::Odbc, QStringLiteral("count"), where, QString()},
                                           limits);
            reader.readTable(QStringLiteral("Ledgers"));
            QFAIL("the result was taken");
        } catch (const errors::RuntimeError &error) {
            QCOMPARE(error.number(), sources::SourceErr::OpenFailed);
            QVERIFY2(error.description().contains(QStringLiteral("sent a result this program cannot read")),
                     qPrintable(error.description()));
        }
    }

    // A failure the reader raises reaches the caller as raised, but a text of 25 million characters is cut where
    // the error log can take it, its start kept.
    void boundsAFailureText()
    {
        try {
            misbehaving(QStringLiteral("failure"));
            QFAIL("the source was opened");
        } catch (const errors::RuntimeError &error) {
            QCOMPARE(error.number(), 3146);
            QCOMPARE(error.source(), QStringLiteral("Pelko.ODBC"));
            QCOMPARE(error.description(), QString(sources::maxFailureText, QLatin1Char('x')) + QStringLiteral("..."));
        }
    }

    // One reader process lists a source and reads its tables. A driver that aborts on one value of a table ends
    // that process alone: the table is refused as damaged with the driver's last words, and the source reads on.
    void valueThatAbortsTheReader()
    {
        sources::IsolatedReader reader = misbehaving(QStringLiteral("value"));
        QCOMPARE(reader.tables().size(), 2);
        // The process that listed the source reads from it.
        const QStringList lister = childProcesses();
        QCOMPARE(lister.size(), 1);
        QCOMPARE(reader.readTable(QStringLiteral("Ledgers")).rowCount(), 1);
        QCOMPARE(childProcesses(), lister);
        try {
            reader.readTable(QStringLiteral("Stamps"));
            QFAIL("the table was read");
        } catch (const errors::RuntimeError &error) {
            QCOMPARE(error.number(), sources::SourceErr::OpenFailed);
            QCOMPARE(error.source(), QStringLiteral("Pelko.ODBC"));
            QCOMPARE(error.description(),
                     QStringLiteral("The data source 'value' is taken as damaged: the ODBC driver stopped with "
                                    "signal 6 (Aborted). Its last words: \"*** buffer overflow detected ***: "
                                    "terminated\"."));
        }
        const Table table = reader.readTable(QStringLiteral("Ledgers"));
        QCOMPARE(table.rowCount(), 1);
        QCOMPARE(table.at(0, 0), Value::text(QStringLiteral("Cash")));
    }

    // Messages by the megabyte do not hold the reader up: they are read and let go as they come.
    void messagesDoNotHoldTheResultUp()
    {
        QCOMPARE(misbehaving(QStringLiteral("flood"), 5s).tables(),
                 QList<sources::TableEntry>({{QStringLiteral("Ledgers"), sources::TableType::Table}}));
    }

    // A stop ends the read at once, the reader process with it, however long that process would go on.
    void stopEndsTheRead_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("stopAfterMs");
        QTest::newRow("stopped before") << "loop" << -1;
        QTest::newRow("looping") << "loop" << 300;
        QTest::newRow("silent") << "silent" << 300;
    }
    void stopEndsTheRead()
    {
        QFETCH(QString, how);
        QFETCH(int, stopAfterMs);
        const qint64 took = testsupport::msUntilReadStopped(stopAfterMs, [&] { misbehaving(how); });
        QVERIFY(took >= 0);
        QVERIFY2(took < std::max(stopAfterMs, 0) + 1'000, qPrintable(QString::number(took)));
    }

    void programThatCannotStart()
    {
        sources::ReaderLimits limits;
        limits.program = QStringLiteral("/nonexistent/pelko-source-reader");
        try {
            sources::IsolatedReader({sources::SourceKind::Access, QStringLiteral("/tmp/ledgers.mdb"), {}, {}}, limits);
            QFAIL("the source was opened");
        } catch (const errors::RuntimeError &error) {
            QCOMPARE(error.number(), sources::SourceErr::OpenFailed);
            QCOMPARE(error.source(), QStringLiteral("Pelko.Access"));
            QCOMPARE(error.description(), QStringLiteral("The program that reads Access databases and ODBC data "
                                                         "sources, /nonexistent/pelko-source-reader, cannot be "
                                                         "started: No such file or directory."));
        }
    }

private:
    qsizetype m_descriptors = 0;
};

QTEST_GUILESS_MAIN(TestIsolatedReader)
#include "testisolatedreader.moc"
