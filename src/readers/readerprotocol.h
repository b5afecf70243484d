#pragma once

#include "errors/errortrap.h"
#include "readers/sourcereader.h"

#include <QByteArray>
#include <QByteArrayView>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QDataStream;

namespace sources {

// What Pelko and the reader program (pelko-source-reader) say to each other. Both are built from the same
// sources, so the form is theirs alone: frames of a 4-byte big-endian length and a payload. The payloads are written
// with QDataStream, but for the Records frames, whose values go in a form of their own (see RecordEncoder). The
// request goes to the program's standard input as one frame, so that no password shows in the process list; the
// result comes back as frames on its standard output, each beginning with a ResultTag.

enum class ReaderOperation : quint8
{
    ListTables = 1,
    ReadTable = 2,
};

struct ReaderRequest
{
    SourceSpec source;
    ReaderOperation operation = ReaderOperation::ListTables;
    // The table to read, for ReadTable.
    QString table;
};

enum class ResultTag : quint8
{
    // The read goes on; sent between records and between the steps of a read, so that a silent reader is a hung one.
    Alive = 1,
    // The table list, the whole result of ListTables.
    Tables = 2,
    // A table's field names; then its records in Records frames, as they are read, and TableEnd with their number.
    Fields = 3,
    Records = 4,
    TableEnd = 5,
    // The errors::RuntimeError the reader raised: its number, description and source.
    Failure = 6,
    // The reader ran out of memory.
    OutOfMemory = 7,
};

// A payload larger than this is no frame of ours: a damaged stream, not a table to make room for.
inline constexpr quint32 maxFramePayload = quint32(1) << 30;

QByteArray frame(const QByteArray &payload);
// Writes all the bytes to the descriptor, as often as it takes; false when it takes no more.
bool writeFully(int fd, QByteArrayView bytes);
// The request framed on the descriptor, read whole; nothing when the stream ends first or holds no request.
std::optional<ReaderRequest> readRequest(int fd);
QByteArray encodeRequest(const ReaderRequest &request);
// Nothing when the payload is no request.
std::optional<ReaderRequest> decodeRequest(const QByteArray &payload);

// The result frames of each outcome, handed whole to send one by one.
void encodeTables(const QList<TableEntry> &tables, const std::function<void(const QByteArray &)> &send);
void encodeTable(const Table &table, const std::function<void(const QByteArray &)> &send);

// Sends a table's records as a reader reads them, in frames of a few hundred kilobytes: the reader program holds
// no more of the table than one frame. finish ends the table.
class RecordEncoder final : public RecordSink
{
public:
    explicit RecordEncoder(std::function<void(const QByteArray &)> send);
    ~RecordEncoder() override;
    Q_DISABLE_COPY_MOVE(RecordEncoder)

    void fields(const QStringList &fieldNames) override;
    void record(std::span<Value> values) override;
    void finish();

private:
    class Frames;
    std::function<void(const QByteArray &)> m_send;
    std::unique_ptr<Frames> m_frames;
    qint64 m_records = 0;
};
QByteArray encodeFailure(const errors::RuntimeError &error);
QByteArray encodeTag(ResultTag tag);

// Splits bytes as they arrive into frame payloads. A payload is gathered where it is handed over from, in room made
// for it once its length is known, so that a large frame is held once. Malformed when a length announces more than
// maxFramePayload.
class FrameSplitter
{
public:
    void append(QByteArrayView bytes);
    // The next whole payload; nothing while it has not fully arrived.
    std::optional<QByteArray> next();
    bool malformed() const { return m_malformed; }
    // Bytes received that next has not handed over, whole frames among them.
    bool holdsPart() const { return !m_whole.empty() || m_lengthTaken > 0 || m_payloadLength >= 0; }

private:
    char m_length[4] = {};
    qsizetype m_lengthTaken = 0;
    // The length of the payload being gathered; -1 while its length is still to come.
    qsizetype m_payloadLength = -1;
    QByteArray m_payload;
    std::deque<QByteArray> m_whole;
    bool m_malformed = false;
};

// Builds a table from its frames as they arrive. Every take returns false for a payload that does not fit where it
// stands (records before the field names or of another width, a record count at the end that is not the count
// taken, a frame after TableEnd) or holds more than its frame.
class TableAssembler
{
public:
    bool take(const QByteArray &payload);
    bool complete() const { return m_complete; }
    Table takeTable() { return std::move(m_table); }

private:
    Table m_table;
    bool m_started = false;
    bool m_complete = false;
};

// The table list of a Tables payload; false when the payload is no table list or holds more.
bool decodeTables(const QByteArray &payload, QList<TableEntry> &tables);
// The longest failure text taken from the reader, in characters: ample for a driver's messages, and a reader gone
// wrong cannot fill the error log with its own. A longer text is cut there, "..." marking the cut.
inline constexpr qsizetype maxFailureText = 4096;
// The error encodeFailure wrote, its texts cut at maxFailureText; nothing when the payload holds none.
std::optional<errors::RuntimeError> decodeFailure(QDataStream &in);

// A payload's QDataStream, in the one version both sides write.
void prepareStream(QDataStream &stream);
// Prepares the stream of a result frame's payload and reads the tag it begins with; nothing for a payload without one.
std::optional<ResultTag> readResultTag(QDataStream &in);

} // namespace sources
