#include "readers/readerprotocol.h"

#include "errors/errortrap.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

#include <cerrno>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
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

// Reads the values of a Records frame as RecordEncoder::Frames writes them, from the payload's bytes: each read is
// checked against what is left of them.
class ValueReader
{
public:
    explicit ValueReader(QByteArrayView bytes) : m_bytes(bytes) {}

    std::optional<Value> next()
    {
        quint8 kind = 0;
        if (!take(kind))
            return std::nullopt;
        switch (WireKind(kind)) {
        case WireKind::Null:
            return Value();
        case WireKind::Number: {
            quint64 bits = 0;
            return take(bits) ? std::optional(Value::number(std::bit_cast<double>(bits))) : std::nullopt;
        }
        case WireKind::ExactNumber: {
            const std::optional<QString> digits = text();
            return digits ? std::optional(Value::exactNumber(*digits)) : std::nullopt;
        }
        case WireKind::Date: {
            qint64 msecs = 0;
            return take(msecs) ? std::optional(Value::dateFromMSecs(msecs)) : std::nullopt;
        }
        case WireKind::YesNo: {
            quint8 yes = 0;
            return take(yes) ? std::optional(Value::yesNo(yes != 0)) : std::nullopt;
        }
        case WireKind::Text: {
            std::optional<QString> read = text();
            return read ? std::optional(Value::text(std::move(*read))) : std::nullopt;
        }
        case WireKind::Error: {
            quint8 code = 0;
            quint8 below = 0;
            if (!take(code) || !take(below))
                return std::nullopt;
            return below != 0 ? Value::errorBelow(code) : Value::error(code);
        }
        case WireKind::Binary: {
            const std::optional<QString> shown = text();
            return shown ? std::optional(Value::binary(*shown)) : std::nullopt;
        }
        }
        return std::nullopt;
    }
    // Whether every byte was read: nothing may follow the records.
    bool atEnd() const { return m_at == m_bytes.size(); }

private:
    template <typename Number> bool take(Number &number)
    {
        if (m_bytes.size() - m_at < qsizetype(sizeof number))
            return false;
        number = qFromUnaligned<Number>(m_bytes.data() + m_at);
        m_at += qsizetype(sizeof number);
        return true;
    }
    std::optional<QString> text()
    {
        quint32 bytes = 0;
        if (!take(bytes))
            return std::nullopt;
        if (bytes == std::numeric_limits<quint32>::max())
            return QString();
        if (bytes % 2 != 0 || qint64(bytes) > m_bytes.size() - m_at)
            return std::nullopt;
        QString read(qsizetype(bytes / 2), Qt::Uninitialized);
        std::memcpy(read.data(), m_bytes.data() + m_at, bytes);
        m_at += qsizetype(bytes);
        return read;
    }

    QByteArrayView m_bytes;
    qsizetype m_at = 0;
};

} // namespace

// Writes the Records frames: each begins with the tag and its number of records, then their values, each as its
// WireKind and what that kind holds, numbers and lengths in the machine's byte order, as ValueReader reads them. They
// go straight into the frame, so that a table's millions of values do not each pass through a QIODevice. The frame's
// room is made once and kept.
class RecordEncoder::Frames
{
public:
    explicit Frames(const std::function<void(const QByteArray &)> &send) : m_send(send)
    {
        m_payload.reserve(frameTarget + frameTarget / 4);
        start();
    }
    void record(std::span<Value> values)
    {
        if (m_payload.size() >= frameTarget) {
            flush();
            start();
        }
        for (const Value &value : values)
            write(value);
        ++m_count;
    }
    void finish()
    {
        if (m_count > 0)
            flush();
    }

private:
    template <typename Number> void put(Number number)
    {
        char bytes[sizeof number];
        qToUnaligned(number, bytes);
        m_payload.append(bytes, qsizetype(sizeof number));
    }
    // A byte length, then the UTF-16 code units; a null text has the length 0xFFFFFFFF.
    void put(const QString &text)
    {
        if (text.isNull()) {
            put(std::numeric_limits<quint32>::max());
            return;
        }
        put(quint32(text.size() * 2));
        m_payload.append(reinterpret_cast<const char *>(text.constData()), text.size() * 2);
    }
    void write(const Value &value)
    {
        switch (value.type()) {
        case Value::Type::Null:
            put(quint8(WireKind::Null));
            return;
        case Value::Type::Number:
            if (const QString digits = value.exactDigits(); !digits.isEmpty()) {
                put(quint8(WireKind::ExactNumber));
                put(digits);
            } else {
                // The bits themselves, so that -0, NaN and the infinities arrive as they left.
                put(quint8(WireKind::Number));
                put(std::bit_cast<quint64>(value.toNumber()));
            }
            return;
        case Value::Type::Date:
            put(quint8(WireKind::Date));
            put(qint64(value.dateMSecs()));
            return;
        case Value::Type::YesNo:
            put(quint8(WireKind::YesNo));
            put(quint8(value.toYesNo()));
            return;
        case Value::Type::Text:
            put(quint8(WireKind::Text));
            put(value.toText());
            return;
        case Value::Type::Error:
            put(quint8(WireKind::Error));
            put(quint8(value.errorCode()));
            put(quint8(value.isErrorBelow()));
            return;
        case Value::Type::Binary:
            put(quint8(WireKind::Binary));
            put(value.binaryText());
            return;
        }
    }
    void start()
    {
        m_payload.resize(0);
        put(quint8(ResultTag::Records));
        put(quint32(0));
        m_count = 0;
    }
    void flush()
    {
        qToUnaligned(m_count, m_payload.data() + 1);
        m_send(m_payload);
    }

    const std::function<void(const QByteArray &)> &m_send;
    QByteArray m_payload;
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
    const qsizetype kept = std::min(length, maxLength);
    // The characters in the stream's byte order, the machine's, go straight into the text.
    QString text(kept, Qt::Uninitialized);
    if (in.readRawData(reinterpret_cast<char *>(text.data()), int(kept * 2)) != kept * 2 ||
        in.skipRawData(int((length - kept) * 2)) != (length - kept) * 2)
        return std::nullopt;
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

std::optional<ResultTag> readResultTag(QDataStream &in)
{
    prepareStream(in);
    quint8 tag = 0;
    in >> tag;
    if (in.status() != QDataStream::Ok)
        return std::nullopt;
    return ResultTag(tag);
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
    m_frames = std::make_unique<Frames>(m_send);
}

void RecordEncoder::record(std::span<Value> values)
{
    m_frames->record(values);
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

void FrameSplitter::append(QByteArrayView bytes)
{
    while (!bytes.isEmpty() && !m_malformed) {
        if (m_payloadLength < 0) {
            const qsizetype taken = std::min(qsizetype(sizeof m_length) - m_lengthTaken, bytes.size());
            std::memcpy(m_length + m_lengthTaken, bytes.data(), size_t(taken));
            m_lengthTaken += taken;
            bytes = bytes.sliced(taken);
            if (m_lengthTaken < qsizetype(sizeof m_length))
                return;
            const quint32 length = qFromBigEndian<quint32>(m_length);
            m_lengthTaken = 0;
            if (length > maxFramePayload) {
                m_malformed = true;
                return;
            }
            m_payloadLength = qsizetype(length);
            m_payload.reserve(m_payloadLength);
        }
        const qsizetype taken = std::min(m_payloadLength - m_payload.size(), bytes.size());
        m_payload.append(bytes.first(taken));
        bytes = bytes.sliced(taken);
        if (m_payload.size() == m_payloadLength) {
            m_whole.push_back(std::exchange(m_payload, QByteArray()));
            m_payloadLength = -1;
        }
    }
}

std::optional<QByteArray> FrameSplitter::next()
{
    if (m_whole.empty())
        return std::nullopt;
    QByteArray payload = std::move(m_whole.front());
    m_whole.pop_front();
    return payload;
}

bool TableAssembler::take(const QByteArray &payload)
{
    QDataStream in(payload);
    const std::optional<ResultTag> tag = readResultTag(in);
    if (m_complete || !tag)
        return false;
    switch (*tag) {
    case ResultTag::Fields: {
        std::optional<QStringList> fieldNames = readTexts(in);
        if (m_started || !fieldNames || !in.atEnd())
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
        // The values are read from the payload's own bytes, not from a copy of them.
        ValueReader values(QByteArrayView(payload).sliced(in.device()->pos()));
        for (quint32 i = 0; i < *count; ++i) {
            const qsizetype row = m_table.rowCount();
            m_table.appendRow();
            for (qsizetype field = 0; field < fields; ++field) {
                const std::optional<Value> value = values.next();
                if (!value)
                    return false;
                m_table.setId(row, field, m_table.intern(*value));
            }
        }
        return values.atEnd();
    }
    case ResultTag::TableEnd: {
        qint64 records = 0;
        in >> records;
        m_complete = m_started && readOk(in) && in.atEnd() && records == m_table.rowCount();
        return m_complete;
    }
    default:
        return false;
    }
}

bool decodeTables(const QByteArray &payload, QList<TableEntry> &tables)
{
    QDataStream in(payload);
    if (readResultTag(in) != ResultTag::Tables)
        return false;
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
    return readOk(in) && in.atEnd();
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
