#include "sources/readers/readerprotocol.h"

#include "errors/errortrap.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

#include <cerrno>

#include <bit>
#include <limits>
#include <memory>
#include <vector>

#include <unistd.h>

namespace sources {

namespace {

// A request holds a path or a data source name, a login and a table name.
constexpr quint32 maxRequest = quint32(1) << 20;

// A payload written with the one stream version both sides use.
template <typename Write> QByteArray written(Write &&write)
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    prepareStream(out);
    write(out);
    return payload;
}

bool readFully(int fd, char *buffer, qsizetype size)
{
    while (size > 0) {
        const ssize_t count = ::read(fd, buffer, size_t(size));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        buffer += count;
        size -= count;
    }
    return true;
}

// A value's form on the wire; an exact number is a kind of its own, as the digits are all it holds.
enum class WireKind : quint8
{
    Null,
    Number,
    ExactNumber,
    Date,
    YesNo,
    Text,
    Error,
    Binary,
};

// Frames of about this size keep the pipe busy without a second copy of a large table on either side.
constexpr qsizetype frameTarget = 256 * 1024;

void writeValue(QDataStream &out, const Value &value)
{
    switch (value.type()) {
    case Value::Type::Null:
        out << quint8(WireKind::Null);
        return;
    case Value::Type::Number:
        if (const QString digits = value.exactDigits(); !digits.isEmpty())
            out << quint8(WireKind::ExactNumber) << digits;
        else
            // The bits themselves, so that -0, NaN and the infinities arrive as they left.
            out << quint8(WireKind::Number) << std::bit_cast<quint64>(value.toNumber());
        return;
    case Value::Type::Date:
        out << quint8(WireKind::Date) << value.dateMSecs();
        return;
    case Value::Type::YesNo:
        out << quint8(WireKind::YesNo) << value.toYesNo();
        return;
    case Value::Type::Text:
        out << quint8(WireKind::Text) << value.toText();
        return;
    case Value::Type::Error:
        out << quint8(WireKind::Error) << value.errorCode() << value.isErrorBelow();
        return;
    case Value::Type::Binary:
        out << quint8(WireKind::Binary) << value.binaryText();
        return;
    }
}

std::optional<Value> readValue(QDataStream &in)
{
    quint8 kind = 0;
    in >> kind;
    switch (WireKind(kind)) {
    case WireKind::Null:
        return Value();
    case WireKind::Number: {
        quint64 bits = 0;
        in >> bits;
        return Value::number(std::bit_cast<double>(bits));
    }
    case WireKind::ExactNumber: {
        QString digits;
        in >> digits;
        return Value::exactNumber(digits);
    }
    case WireKind::Date: {
        qint64 msecs = 0;
        in >> msecs;
        return Value::dateFromMSecs(msecs);
    }
    case WireKind::YesNo: {
        bool yes = false;
        in >> yes;
        return Value::yesNo(yes);
    }
    case WireKind::Text: {
        QString text;
        in >> text;
        return Value::text(text);
    }
    case WireKind::Error: {
        quint8 code = 0;
        bool below = false;
        in >> code >> below;
        return below ? Value::errorBelow(code) : Value::error(code);
    }
    case WireKind::Binary: {
        QString shown;
        in >> shown;
        return Value::binary(shown);
    }
    }
    return std::nullopt;
}

} // namespace

// Writes the frames of one kind of item: each begins with the tag and its number of items.
class RecordEncoder::Frames
{
public:
    Frames(ResultTag tag, const std::function<void(const QByteArray &)> &send) : m_tag(tag), m_send(send) { start(); }
    QDataStream &item()
    {
        if (m_payload.size() >= frameTarget) {
            flush();
            start();
        }
        ++m_count;
        return *m_out;
    }
    void finish()
    {
        if (m_count > 0)
            flush();
    }

private:
    void start()
    {
        m_payload = QByteArray();
        // Room for a whole frame at once, so that it is not moved as it grows.
        m_payload.reserve(frameTarget + frameTarget / 4);
        m_out = std::make_unique<QDataStream>(&m_payload, QIODevice::WriteOnly);
        prepareStream(*m_out);
        *m_out << quint8(m_tag) << quint32(0);
        m_count = 0;
    }
    void flush()
    {
        m_out.reset();
        // In the stream's byte order, which is the machine's (prepareStream).
        qToUnaligned(m_count, m_payload.data() + 1);
        m_send(m_payload);
    }

    ResultTag m_tag;
    const std::function<void(const QByteArray &)> &m_send;
    QByteArray m_payload;
    std::unique_ptr<QDataStream> m_out;
    quint32 m_count = 0;
};

namespace {

bool readOk(const QDataStream &in)
{
    return in.status() == QDataStream::Ok;
}

// A count of the items that follow, each at least itemBytes long. QDataStream's own reading of a list makes room for
// what its count says before reading an item, so a damaged count could ask for gigabytes: a count the rest of the
// payload cannot hold is refused here first.
std::optional<quint32> readCount(QDataStream &in, qint64 itemBytes)
{
    quint32 count = 0;
    in >> count;
    if (!readOk(in))
        return std::nullopt;
    if (qint64(count) * itemBytes > in.device()->bytesAvailable()) {
        in.setStatus(QDataStream::ReadCorruptData);
        return std::nullopt;
    }
    return count;
}

// A list of texts, each at least its 4-byte length long.
std::optional<QStringList> readTexts(QDataStream &in)
{
    const std::optional<quint32> count = readCount(in, 4);
    if (!count)
        return std::nullopt;
    QStringList texts;
    texts.reserve(*count);
    for (quint32 i = 0; i < *count; ++i) {
        QString text;
        in >> text;
        if (!readOk(in))
            return std::nullopt;
        texts.append(std::move(text));
    }
    return texts;
}

// A text as QDataStream writes it (a byte length, then UTF-16 in the stream's byte order, the machine's), of which no
// more than maxLength characters are kept, with "..." after them where it went on: the rest is passed over unread.
std::optional<QString> readCutText(QDataStream &in, qsizetype maxLength)
{
    quint32 bytes = 0;
    in >> bytes;
    if (!readOk(in))
        return std::nullopt;
    if (bytes == std::numeric_limits<quint32>::max())
        return QString();
    if (bytes % 2 != 0 || qint64(bytes) > in.device()->bytesAvailable()) {
        in.setStatus(QDataStream::ReadCorruptData);
        return std::nullopt;
    }
    const qsizetype length = qsizetype(bytes / 2);
    qsizetype kept = std::min(length, maxLength);
    QByteArray raw(kept * 2, Qt::Uninitialized);
    if (in.readRawData(raw.data(), int(raw.size())) != raw.size() ||
        in.skipRawData(int((length - kept) * 2)) != (length - kept) * 2)
        return std::nullopt;
    QString text(kept, Qt::Uninitialized);
    for (qsizetype i = 0; i < kept; ++i)
        text[i] = QChar(qFromUnaligned<quint16>(raw.constData() + 2 * i));
    if (kept == length)
        return text;
    // A cut between the two halves of a character drops its first half.
    if (text.back().isHighSurrogate())
        text.chop(1);
    return text + QStringLiteral("...");
}

} // namespace

void prepareStream(QDataStream &stream)
{
    stream.setVersion(QDataStream::Qt_6_4);
    // Both ends are programs of one build on one machine: in the machine's own byte order a text goes as its
    // characters are, without each being turned around on the way out and again on the way in.
    stream.setByteOrder(QSysInfo::ByteOrder == QSysInfo::LittleEndian ? QDataStream::LittleEndian
                                                                      : QDataStream::BigEndian);
}

QByteArray frame(const QByteArray &payload)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(quint32(payload.size()), bytes.data());
    return bytes + payload;
}

bool writeFully(int fd, QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const ssize_t count = ::write(fd, bytes.data(), size_t(bytes.size()));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        bytes = bytes.sliced(count);
    }
    return true;
}

QByteArray encodeRequest(const ReaderRequest &request)
{
    return written([&](QDataStream &out) {
        out << quint8(request.source.kind) << request.source.location << request.source.user << request.source.password
            << quint8(request.operation) << request.table;
    });
}

std::optional<ReaderRequest> decodeRequest(const QByteArray &payload)
{
    QDataStream in(payload);
    prepareStream(in);
    ReaderRequest request;
    quint8 kind = 0;
    quint8 operation = 0;
    in >> kind >> request.source.location >> request.source.user >> request.source.password >> operation >>
        request.table;
    if (!readOk(in) || !in.atEnd() || kind > quint8(SourceKind::Odbc) ||
        (operation != quint8(ReaderOperation::ListTables) && operation != quint8(ReaderOperation::ReadTable)))
        return std::nullopt;
    request.source.kind = SourceKind(kind);
    request.operation = ReaderOperation(operation);
    return request;
}

void encodeTables(const QList<TableEntry> &tables, const std::function<void(const QByteArray &)> &send)
{
    send(written([&](QDataStream &out) {
        out << quint8(ResultTag::Tables) << quint32(tables.size());
        for (const TableEntry &entry : tables)
            out << entry.name << quint8(entry.type);
    }));
}

void encodeTable(const Table &table, const std::function<void(const QByteArray &)> &send)
{
    RecordEncoder encoder(send);
    handOver(table, encoder);
    encoder.finish();
}

RecordEncoder::RecordEncoder(std::function<void(const QByteArray &)> send) : m_send(std::move(send)) {}

RecordEncoder::~RecordEncoder() = default;

void RecordEncoder::fields(const QStringList &fieldNames)
{
    m_send(written([&](QDataStream &out) { out << quint8(ResultTag::Fields) << fieldNames; }));
    m_frames = std::make_unique<Frames>(ResultTag::Records, m_send);
}

void RecordEncoder::record(std::span<Value> values)
{
    QDataStream &out = m_frames->item();
    for (const Value &value : values)
        writeValue(out, value);
    ++m_records;
}

void RecordEncoder::finish()
{
    m_frames->finish();
    m_send(written([&](QDataStream &out) { out << quint8(ResultTag::TableEnd) << m_records; }));
}

QByteArray encodeFailure(const errors::RuntimeError &error)
{
    return written([&](QDataStream &out) {
        out << quint8(ResultTag::Failure) << error.number() << error.description() << error.source();
    });
}

QByteArray encodeTag(ResultTag tag)
{
    return QByteArray(1, char(tag));
}

std::optional<QByteArray> FrameSplitter::next()
{
    if (m_malformed || m_buffer.size() - m_start < 4)
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(m_buffer.constData() + m_start);
    if (length > maxFramePayload) {
        m_malformed = true;
        return std::nullopt;
    }
    if (m_buffer.size() - m_start - 4 < qsizetype(length))
        return std::nullopt;
    QByteArray payload = m_buffer.mid(m_start + 4, length);
    m_start += 4 + qsizetype(length);
    // What was taken goes once it is most of the buffer, so that a long result is not moved frame by frame.
    if (m_start > m_buffer.size() / 2) {
        m_buffer.remove(0, m_start);
        m_start = 0;
    }
    return payload;
}

bool TableAssembler::take(ResultTag tag, QDataStream &in)
{
    if (m_complete)
        return false;
    switch (tag) {
    case ResultTag::Fields: {
        std::optional<QStringList> fieldNames = readTexts(in);
        if (m_started || !fieldNames)
            return false;
        m_table = Table(std::move(*fieldNames));
        m_started = true;
        return true;
    }
    case ResultTag::Records: {
        const qsizetype fields = m_table.fieldCount();
        // A value takes its kind's byte at least.
        const std::optional<quint32> count = readCount(in, fields);
        if (!count || !m_started || (fields == 0 && *count > 0))
            return false;
        for (quint32 i = 0; i < *count; ++i) {
            const qsizetype row = m_table.rowCount();
            m_table.appendRow();
            for (qsizetype field = 0; field < fields; ++field) {
                const std::optional<Value> value = readValue(in);
                if (!value || !readOk(in))
                    return false;
                m_table.setId(row, field, m_table.intern(*value));
            }
        }
        return true;
    }
    case ResultTag::TableEnd: {
        qint64 records = 0;
        in >> records;
        m_complete = m_started && readOk(in) && records == m_table.rowCount();
        return m_complete;
    }
    default:
        return false;
    }
}

bool decodeTables(QDataStream &in, QList<TableEntry> &tables)
{
    // An entry is its name's length and its type at least.
    const std::optional<quint32> count = readCount(in, 5);
    if (!count)
        return false;
    tables.reserve(tables.size() + *count);
    for (quint32 i = 0; i < *count && readOk(in); ++i) {
        TableEntry entry;
        quint8 type = 0;
        in >> entry.name >> type;
        if (type > quint8(TableType::View))
            return false;
        entry.type = TableType(type);
        tables.append(entry);
    }
    return readOk(in);
}

std::optional<errors::RuntimeError> decodeFailure(QDataStream &in)
{
    qint32 number = 0;
    in >> number;
    const std::optional<QString> description = readCutText(in, maxFailureText);
    const std::optional<QString> source = readCutText(in, maxFailureText);
    if (!readOk(in) || !description || !source)
        return std::nullopt;
    return errors::RuntimeError(number, *description, *source);
}

std::optional<ReaderRequest> readRequest(int fd)
{
    char length[4];
    if (!readFully(fd, length, sizeof length))
        return std::nullopt;
    const quint32 size = qFromBigEndian<quint32>(length);
    if (size > maxRequest)
        return std::nullopt;
    QByteArray payload(qsizetype(size), Qt::Uninitialized);
    if (!readFully(fd, payload.data(), payload.size()))
        return std::nullopt;
    return decodeRequest(payload);
}

} // namespace sources
