// A stand-in for pelko-source-reader that fails as a library inside it may. It reads its request as the real one
// does; the request's location says how it fails:
//   loop      prints the same message without end and sends nothing, as libmdb does on some damaged catalogs
//   silent    waits without end and says nothing
//   abort     aborts after a message, as a driver built with _FORTIFY_SOURCE does on a buffer it overruns
//   glib      allocates through GLib until GLib ends the process, as libmdb does on a damaged page count
//   new       allocates until operator new fails, and reports that as the real reader does
//   garbage   prints a message on its standard output instead of a result
//   exit      ends with status 3 after a message and without a result
//   quiet     ends with status 0 and without a result
//   half      lists the table Ledgers; asked for it, sends its field names and a record, and ends with status 0
//             before the table's end
//   after     sends a whole table list, then aborts
//   twice     sends a whole table list twice
//   ahead     lists the table Ledgers with a frame of the read to come after the list, both in one write; asked for
//             Ledgers, sends the rest of its read
//   leak      sends a whole table list and leaks memory, which the leak checker of the sanitizer build reports
//   flood     prints 10 MiB of messages, then sends a table list of one table
//   value     lists the tables Ledgers and Stamps, reads Ledgers, and aborts after a message on a value of Stamps,
//             as a driver may on a value it cannot convert
//   count     lists the table Ledgers and sends a count of 4,294,967,295 items where the request's user name says:
//             "tables" in the listing, "fields" or "records" in the read of a table
//   failure   fails with a description of 25 million characters
// It answers request after request, as the real one does, until its input ends.

#include "readers/odbcreader.h"
#include "readers/readerprotocol.h"
#include "readers/table.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <glib.h>
#include <limits>
#include <memory>
#include <unistd.h>
#include <vector>

using namespace sources;

// Where the leaked block is kept until it is forgotten.
void *volatile forgotten = nullptr;

namespace {

void send(const QByteArray &payload)
{
    const QByteArray bytes = frame(payload);
    if (::write(STDOUT_FILENO, bytes.constData(), size_t(bytes.size())) != bytes.size())
        std::abort();
}

void sendTables(const QList<TableEntry> &tables)
{
    encodeTables(tables, send);
}

// Memory taken and touched, so that it counts.
constexpr size_t block = size_t(16) << 20;

// A frame that begins as the tag's frames do and then claims the most items a count can.
void sendHostileCount(ResultTag tag)
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    prepareStream(out);
    out << quint8(tag);
    out << std::numeric_limits<quint32>::max() << quint32(0);
    send(payload);
}

// The frames of a table of one field, up to where the count named stands.
void sendHostileTable(const QByteArray &where)
{
    if (where == "fields") {
        sendHostileCount(ResultTag::Fields);
        return;
    }
    RecordEncoder(send).fields({QStringLiteral("Name")});
    sendHostileCount(ResultTag::Records);
}

// Answers one request; the status to end with, or -1 to go on to the next request.
int answer(const ReaderRequest &request)
{
    const QByteArray how = request.source.location.toLatin1();
    if (how == "loop") {
        for (;;)
            std::fputs("Unknown record type 5\n", stderr);
    }
    if (how == "silent") {
        for (;;)
            ::pause();
    }
    if (how == "abort") {
        std::fputs("*** buffer overflow detected ***: terminated\n", stderr);
        std::abort();
    }
    if (how == "glib") {
        for (;;)
            std::memset(g_malloc(block), 1, block);
    }
    if (how == "new") {
        std::vector<std::unique_ptr<char[]>> taken;
        try {
            for (;;) {
                taken.emplace_back(new char[block]);
                std::memset(taken.back().get(), 1, block);
            }
        } catch (const std::bad_alloc &) {
            taken.clear();
            send(encodeTag(ResultTag::OutOfMemory));
        }
        return 0;
    }
    if (how == "garbage") {
        std::fputs("Unknown record type 5\n", stdout);
        return 0;
    }
    if (how == "exit") {
        std::fputs("libfoo: cannot go on\n", stderr);
        return 3;
    }
    if (how == "quiet")
        return 0;
    if (how == "half") {
        if (request.operation == ReaderOperation::ListTables) {
            sendTables({{QStringLiteral("Ledgers"), TableType::Table}});
            return -1;
        }
        Table table({QStringLiteral("Name")});
        table.appendRow()[0] = Value::text(QStringLiteral("Cash"));
        QList<QByteArray> frames;
        encodeTable(table, [&frames](const QByteArray &payload) { frames.append(payload); });
        frames.removeLast();
        for (const QByteArray &payload : std::as_const(frames))
            send(payload);
        return 0;
    }
    if (how == "after") {
        sendTables({});
        std::abort();
    }
    if (how == "twice") {
        sendTables({});
        sendTables({});
        return 0;
    }
    if (how == "ahead") {
        QList<QByteArray> frames;
        Table table({QStringLiteral("Name")});
        table.appendRow()[0] = Value::text(QStringLiteral("Cash"));
        encodeTable(table, [&frames](const QByteArray &payload) { frames.append(payload); });
        if (request.operation == ReaderOperation::ReadTable) {
            for (const QByteArray &payload : std::as_const(frames).sliced(1))
                send(payload);
            return -1;
        }
        QByteArray bytes;
        encodeTables({{QStringLiteral("Ledgers"), TableType::Table}},
                     [&bytes](const QByteArray &payload) { bytes += frame(payload); });
        // One write, so that Pelko has the frame after the list as soon as the list.
        bytes += frame(frames.first());
        if (::write(STDOUT_FILENO, bytes.constData(), size_t(bytes.size())) != bytes.size())
            std::abort();
        return -1;
    }
    if (how == "leak") {
        sendTables({});
        forgotten = std::malloc(64);
        forgotten = nullptr;
        return 0;
    }
    if (how == "flood") {
        const QByteArray line = QByteArray(99, 'x') + '\n';
        for (int i = 0; i < 100 * 1024; ++i)
            std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        sendTables({{QStringLiteral("Ledgers"), TableType::Table}});
        return 0;
    }
    if (how == "value") {
        if (request.operation == ReaderOperation::ListTables) {
            sendTables({{QStringLiteral("Ledgers"), TableType::Table}, {QStringLiteral("Stamps"), TableType::Table}});
            return -1;
        }
        if (request.table == QLatin1String("Stamps")) {
            std::fputs("*** buffer overflow detected ***: terminated\n", stderr);
            std::abort();
        }
        Table table({QStringLiteral("Name")});
        table.appendRow()[0] = Value::text(QStringLiteral("Cash"));
        encodeTable(table, send);
        return -1;
    }
    if (how == "count") {
        const QByteArray where = request.source.user.toLatin1();
        if (request.operation == ReaderOperation::ReadTable)
            sendHostileTable(where);
        else if (where == "tables")
            sendHostileCount(ResultTag::Tables);
        else
            sendTables({{QStringLiteral("Ledgers"), TableType::Table}});
        return -1;
    }
    if (how == "failure") {
        send(encodeFailure(errors::RuntimeError(3146, QString(25'000'000, QLatin1Char('x')), odbcReaderSource)));
        return -1;
    }
    return 2;
}

} // namespace

int main()
{
    for (;;) {
        const std::optional<ReaderRequest> request = readRequest(STDIN_FILENO);
        if (!request)
            return 0;
        if (const int status = answer(*request); status >= 0)
            return status;
    }
}
