#include "readers/delimitedtext.h"

#include "readers/readwatch.h"
#include "readers/sourceerror.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace sources {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80 to 0x9F. The five bytes it leaves undefined keep their value here,
// as Windows converts them, but a file holding one is refused before it is decoded (requireWindows1252).
constexpr std::array<char16_t, 32> cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void decodeCp1252(const char *data, qsizetype size, char16_t *out)
{
    for (qsizetype i = 0; i < size; ++i) {
        const auto code = static_cast<unsigned char>(data[i]);
        out[i] = (code >= 0x80 && code <= 0x9F) ? cp1252High[code - 0x80] : char16_t(code);
    }
}

[[noreturn]] void refuse(const QString &fileName, const QString &what)
{
    raiseSourceError(SourceErr::OpenFailed, QStringLiteral("'%1' %2").arg(fileName, what),
                     QStringLiteral("Pelko.TextFile"));
}

// A record holds a cell for every field, so a file whose lines are mostly far shorter than its widest would take
// memory far beyond its size: a header of 20 fields over two million empty lines and then one line of 128 fields
// made 256 million cells, a gigabyte and more, of 4 MB. Such a file is refused rather than read: a file's cells are
// bounded by what its bytes can fill, with room for lines shorter than the widest, and its cells then cost no more
// than a file of as many bytes of distinct short texts. The floor lets a small file of odd shape be read.
constexpr qsizetype cellsPerByte = 8;
constexpr qsizetype cellsAnyFileMayHave = qsizetype(1) << 16;

qsizetype cellsItsBytesCanFill(qsizetype bytes)
{
    return qMax(cellsAnyFileMayHave, cellsPerByte * bytes);
}

void requireCellsItsBytesCanFill(qsizetype records, qsizetype fields, qsizetype bytes, const QString &fileName)
{
    if (fields == 0 || records <= cellsItsBytesCanFill(bytes) / fields)
        return;
    refuse(fileName, QStringLiteral("cannot be read: its %1 lines after the header would each hold %2 fields, %3 cells "
                                    "in all from %4 bytes, as most of its lines are far shorter than its widest. "
                                    "Remove the empty lines, or the columns that no line fills.")
                         .arg(QString::number(records), QString::number(fields), QString::number(records * fields),
                              QString::number(bytes)));
}

// The line, from 1, that the byte at the position stands on; a line ends in CR LF, LF or CR.
qsizetype lineOf(QByteArrayView bytes, qsizetype position)
{
    qsizetype line = 1;
    for (qsizetype i = 0; i < position; ++i) {
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')))
            ++line;
    }
    return line;
}

// Where the first byte stands that begins no well-formed UTF-8 sequence (-1 for none), and whether a sequence
// of more than one byte is among the bytes. The scan stops once it knows both.
struct Utf8Scan
{
    qsizetype firstStray = -1;
    bool multiByte = false;
};

// The length of the well-formed UTF-8 sequence that a byte of 0x80 or more begins, or 0 when it begins none:
// overlong forms, surrogates and code points beyond U+10FFFF are no UTF-8, as the strict decoders hold.
qsizetype sequenceLength(const unsigned char *at, const unsigned char *end)
{
    const unsigned char lead = at[0];
    qsizetype length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (end - at < length || at[1] < low || at[1] > high)
        return 0;
    for (qsizetype i = 2; i < length; ++i) {
        if (at[i] < 0x80 || at[i] > 0xBF)
            return 0;
    }
    return length;
}

Utf8Scan scanUtf8(QByteArrayView bytes)
{
    Utf8Scan scan;
    const auto *const begin = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = begin + bytes.size();
    for (const unsigned char *at = begin; at < end;) {
        if (*at < 0x80) {
            ++at;
            continue;
        }
        const qsizetype length = sequenceLength(at, end);
        if (length == 0) {
            if (scan.firstStray < 0)
                scan.firstStray = at - begin;
            ++at;
        } else {
            scan.multiByte = true;
            at += length;
        }
        if (scan.multiByte && scan.firstStray >= 0)
            break;
    }
    return scan;
}

bool isBlankLine(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (c == '\r' || c == '\n')
            return true;
        if (c != ' ' && c != '\t')
            return false;
    }
    return true;
}

QString fieldName(const QString &name, qsizetype column)
{
    return name.isEmpty() ? QStringLiteral("F%1").arg(column + 1) : name;
}

// The bytes Windows-1252 gives no character. Windows reads them as C1 control characters, which no sheet means
// and which would reach a name unseen.
constexpr std::array<unsigned char, 5> cp1252Undefined = {0x81, 0x8D, 0x8F, 0x90, 0x9D};

// A file read as Windows-1252 holds only bytes that are characters there; the first that is none is refused with
// its line, as a byte that is no UTF-8 is refused in a file of UTF-8 text.
void requireWindows1252(QByteArrayView bytes, const QString &fileName)
{
    const auto *const begin = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = begin + bytes.size();
    const auto *const found = std::find_if(begin, end, [](unsigned char c) {
        return c >= 0x81 && c <= 0x9D && std::ranges::find(cp1252Undefined, c) != cp1252Undefined.end();
    });
    if (found == end)
        return;
    refuse(fileName,
           QStringLiteral("cannot be read: it holds no UTF-8 text, so it is read as Windows-1252, but line %1 holds "
                          "the byte 0x%2, which is no character in Windows-1252 (a character written in another "
                          "encoding).")
               .arg(QString::number(lineOf(bytes, found - begin)), QString::number(*found, 16).toUpper()));
}

// Whether the bytes are read as UTF-8 or else as Windows-1252. A file is written in one encoding, so a file of
// UTF-8 text (marked so, or holding characters written as UTF-8) that also holds bytes UTF-8 has no reading for
// is refused: read whole as Windows-1252, each of its UTF-8 characters would change; read as UTF-8, the stray
// bytes would. A file without the mark and without any UTF-8 sequence is Windows-1252, and is refused when it holds
// a byte that is no character there.
bool readsAsUtf8(QByteArrayView bytes, bool marked, const QString &fileName)
{
    if (bytes.isValidUtf8())
        return true;
    const Utf8Scan scan = scanUtf8(bytes);
    if (!marked && !scan.multiByte) {
        requireWindows1252(bytes, fileName);
        return false;
    }
    const QString why =
        marked ? QStringLiteral("it begins with the UTF-8 byte-order mark") : QStringLiteral("it holds UTF-8 text");
    refuse(fileName, QStringLiteral("cannot be read: %1, but line %2 holds bytes that are not UTF-8 (a character "
                                    "written in another encoding, such as Windows-1252).")
                         .arg(why, QString::number(lineOf(bytes, scan.firstStray))));
}

// Splits the bytes into records of fields. The separators are ASCII, so the bytes are split before they are
// decoded, field by field, each into the same buffer, which spares a decoded copy of the whole file and a text
// for every field.
class CsvScanner
{
public:
    CsvScanner(QByteArrayView bytes, bool utf8, const QString &fileName)
        : m_bytes(bytes), m_pos(bytes.data()), m_end(bytes.data() + bytes.size()), m_utf8(utf8),
          m_decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom),
          m_fileName(fileName)
    {}

    bool atEnd() const { return m_pos >= m_end; }

    // Reads one record, handing each field to take(position, text) in turn, and returns how many fields it
    // has; an empty field is not handed on. The text lives until the next field is read.
    template <typename Take> qsizetype readRecord(Take &&take)
    {
        for (qsizetype position = 0;; ++position) {
            const QStringView text = readField();
            if (!text.isEmpty())
                take(position, text);
            if (m_pos >= m_end)
                return position + 1;
            const char separator = *m_pos++;
            if (separator == ',')
                continue;
            if (separator == '\r' && m_pos < m_end && *m_pos == '\n')
                ++m_pos;
            return position + 1;
        }
    }

private:
    static bool endsField(char c)
    {
        static constexpr std::array<bool, 256> ends = [] {
            std::array<bool, 256> table{};
            table[size_t(',')] = table[size_t('\n')] = table[size_t('\r')] = true;
            return table;
        }();
        return ends[static_cast<unsigned char>(c)];
    }

    QStringView decode(const char *data, qsizetype size)
    {
        // A UTF-16 text has no more code units than its UTF-8 form has bytes.
        if (qsizetype(m_text.size()) < size)
            m_text.resize(size_t(size));
        char16_t *out = m_text.data();
        if (!m_utf8) {
            decodeCp1252(data, size, out);
            return QStringView(out, size);
        }
        // Widened as ASCII first, which most fields are; the loop has no exit of its own so that it runs on
        // vectors.
        unsigned char seen = 0;
        for (qsizetype i = 0; i < size; ++i) {
            const auto code = static_cast<unsigned char>(data[i]);
            out[i] = char16_t(code);
            seen |= code;
        }
        if (seen < 0x80)
            return QStringView(out, size);
        // The whole field again. A U+FEFF at its start is the cell's own: the file's mark went before the scan.
        const QChar *end = m_decoder.appendToBuffer(reinterpret_cast<QChar *>(out), QByteArrayView(data, size));
        return QStringView(out, reinterpret_cast<const char16_t *>(end) - out);
    }

    QStringView readField()
    {
        if (m_pos < m_end && *m_pos == '"')
            return readQuotedField();
        const char *start = m_pos;
        while (m_pos < m_end && !endsField(*m_pos))
            ++m_pos;
        return decode(start, m_pos - start);
    }

    // A quoted field runs to the quote that is not doubled. Text after that quote and before the next
    // separator is kept as it stands. A quote left open is a damaged file: read on, it would swallow every
    // line after it into one cell.
    QStringView readQuotedField()
    {
        const char *opening = m_pos;
        ++m_pos;
        QByteArray &value = m_quoted;
        value.clear();
        while (m_pos < m_end) {
            const char *quote = static_cast<const char *>(std::memchr(m_pos, '"', size_t(m_end - m_pos)));
            if (quote == nullptr)
                refuse(m_fileName, QStringLiteral("cannot be read: the quote that opens a field on line %1 is never "
                                                  "closed.")
                                       .arg(lineOf(m_bytes, opening - m_bytes.data())));
            value.append(m_pos, quote - m_pos);
            m_pos = quote + 1;
            if (m_pos < m_end && *m_pos == '"') {
                value.append('"');
                ++m_pos;
                continue;
            }
            break;
        }
        const char *rest = m_pos;
        while (m_pos < m_end && !endsField(*m_pos))
            ++m_pos;
        value.append(rest, m_pos - rest);
        return decode(value.constData(), value.size());
    }

    QByteArrayView m_bytes;
    const char *m_pos;
    const char *m_end;
    bool m_utf8;
    QStringDecoder m_decoder;
    std::vector<char16_t> m_text;
    QByteArray m_quoted;
    QString m_fileName;
};

// Whether a column's texts are worth looking up among those read before. A column whose first texts are nearly
// all new (a remark, a reference, a number of each record) is taken to go on so: its texts are kept as they
// come, which spares the index the texts that would never be found in it.
class ColumnRepeats
{
public:
    bool looksUp() const { return m_looksUp; }
    void counted(bool added)
    {
        m_added += added ? 1 : 0;
        if (++m_seen == trial && m_added > trial - trial / 16)
            m_looksUp = false;
    }

private:
    static constexpr int trial = 4096;
    int m_seen = 0;
    int m_added = 0;
    bool m_looksUp = true;
};

} // namespace

Table parseDelimitedText(QByteArrayView bytes, const QString &fileName)
{
    const bool marked = bytes.startsWith("\xEF\xBB\xBF");
    if (marked)
        bytes = bytes.sliced(3);
    // Files written by DOS-era programs end in Ctrl-Z, the old end-of-file mark, which is no record.
    if (bytes.endsWith('\x1A'))
        bytes.chop(1);
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        refuse(fileName, QStringLiteral("is not a text file this program reads: it is written in UTF-16."));
    if (bytes.contains('\0'))
        refuse(fileName, QStringLiteral("is not a text file: it holds NUL bytes."));
    if (isBlankLine(bytes))
        refuse(fileName, QStringLiteral("has no header row: its first line is empty."));
    CsvScanner scanner(bytes, readsAsUtf8(bytes, marked, fileName), fileName);

    QStringList names;
    names.resize(scanner.readRecord([&](qsizetype position, QStringView text) {
        names.resize(position + 1);
        names[position] = text.toString();
    }));
    for (qsizetype i = 0; i < names.size(); ++i)
        names[i] = fieldName(names.at(i), i);

    Table table(std::move(names));
    // Every line but the last ends in a line break, the header's included, so their count bounds the records to come;
    // a CR LF is one break, and a file may end its lines in all three ways.
    const char *const end = bytes.data() + bytes.size();
    qsizetype lineBreaks = 0;
    for (const char *at = bytes.data(); (at = static_cast<const char *>(std::memchr(at, '\n', size_t(end - at)))); ++at)
        ++lineBreaks;
    for (const char *at = bytes.data(); (at = static_cast<const char *>(std::memchr(at, '\r', size_t(end - at)))); ++at)
        lineBreaks += (at + 1 == end || at[1] != '\n') ? 1 : 0;
    const bool endsInBreak = bytes.endsWith('\n') || bytes.endsWith('\r');
    const qsizetype records = lineBreaks - (endsInBreak ? 1 : 0);
    requireCellsItsBytesCanFill(records, table.fieldCount(), bytes.size(), fileName);
    table.reserveRows(records);
    std::vector<ColumnRepeats> repeats(size_t(table.fieldCount()));
    while (!scanner.atEnd()) {
        betweenRecords();
        const qsizetype row = table.rowCount();
        table.appendRow();
        const auto widen = [&](qsizetype fields) {
            if (fields > table.fieldCount())
                requireCellsItsBytesCanFill(records, fields, bytes.size(), fileName);
            // The room a widening leaves for more fields stays within the bound as well.
            while (fields > table.fieldCount())
                table.appendField(fieldName(QString(), table.fieldCount()),
                                  cellsItsBytesCanFill(bytes.size()) / qMax(records, qsizetype(1)));
            repeats.resize(size_t(table.fieldCount()));
        };
        widen(scanner.readRecord([&](qsizetype position, QStringView text) {
            widen(position + 1);
            // A column often holds the same text as in the record above (a voucher's date, a godown, a unit),
            // which is cheaper to compare with than to look up.
            const Table::ValueId above = row > 0 ? table.id(row - 1, position) : Table::NullId;
            const Value &aboveValue = table.value(above);
            const bool same =
                above != Table::NullId && aboveValue.type() == Value::Type::Text && aboveValue.toText() == text;
            if (same) {
                table.setId(row, position, above);
                return;
            }
            ColumnRepeats &column = repeats[size_t(position)];
            if (!column.looksUp()) {
                table.setId(row, position, table.addText(text));
                return;
            }
            const size_t before = table.valueCount();
            table.setId(row, position, table.internText(text));
            column.counted(table.valueCount() > before);
        }));
    }
    return table;
}

} // namespace sources
