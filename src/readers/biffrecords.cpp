/*
 * Reads BIFF workbook streams: BiffCursor steps over records, each a 4-byte header (id, then body
 * length) followed by its body, and BiffRecordReader reads one record's body and the CONTINUE
 * records after it as one run of bytes. A reader shares its caller's cursor, so running into a
 * CONTINUE moves that cursor on past it. Texts are read as BIFF5 code-page bytes through the
 * caller's decoder, or as BIFF8 characters one or two bytes wide, with their formatting skipped.
 */
#include "readers/biffrecords.h"

#include "readers/readwatch.h"

#include <QtEndian>

#include <algorithm>

namespace sources {

void raiseDamaged(const char *what)
{
    throw WorkbookError(WorkbookError::Kind::Damaged, QString::fromLatin1(what));
}

BiffRecord BiffCursor::next()
{
    // Called before the header is read, so a read that is told to stop ends on a record boundary.
    betweenRecords();
    const qsizetype size = qsizetype(m_stream.size());
    if (size - m_offset < 4)
        raiseDamaged("a record is cut off");
    const uchar *header = m_stream.data() + m_offset;
    const qsizetype length = readU16(header + 2);
    // With the cursor at offset 10 and a length of 6, the body is bytes 14 to 19 and the next
    // record starts at 20.
    if (size - m_offset - 4 < length)
        raiseDamaged("a record runs past the end of the workbook");
    BiffRecord record{readU16(header), m_stream.subspan(size_t(m_offset + 4), size_t(length)), m_offset};
    m_offset += 4 + length;
    return record;
}

int BiffCursor::peekId() const
{
    if (qsizetype(m_stream.size()) - m_offset < 4)
        return -1;
    return readU16(m_stream.data() + m_offset);
}

QString unicodeCharacters(const uchar *data, quint32 count, bool twoBytes)
{
    // A compressed character is widened byte for byte, so the byte 0xE9 becomes U+00E9.
    QString result(qsizetype(count), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    if (twoBytes)
        qFromLittleEndian<quint16>(data, qsizetype(count), out);
    else
        std::copy(data, data + count, out);
    return result;
}

BiffRecordReader::BiffRecordReader(const BiffRecord &record, BiffCursor &cursor, BiffVersion version)
    : m_segment(record.body), m_cursor(cursor), m_version(version)
{}

bool BiffRecordReader::nextSegment()
{
    // Only a CONTINUE record extends the run; any other id ends it and leaves the cursor on that
    // record.
    if (m_cursor.peekId() != biff::Continue)
        return false;
    m_segment = m_cursor.next().body;
    m_position = 0;
    return true;
}

bool BiffRecordReader::atEnd()
{
    // A loop, as a CONTINUE record may have an empty body.
    while (available() == 0) {
        if (!nextSegment())
            return true;
    }
    return false;
}

quint8 BiffRecordReader::u8()
{
    while (available() == 0) {
        if (!nextSegment())
            raiseDamaged("a record ends before its contents");
    }
    return m_segment[m_position++];
}

quint16 BiffRecordReader::u16()
{
    // With one byte left, the low byte comes from this segment and the high byte from the next
    // CONTINUE.
    if (available() < 2) {
        // Split over two records; the operands of | are read in no fixed order, so one at a time.
        const quint8 low = u8();
        return quint16(low | (u8() << 8));
    }
    const quint16 value = readU16(m_segment.data() + m_position);
    m_position += 2;
    return value;
}

quint32 BiffRecordReader::u32()
{
    if (available() < 4) {
        const quint16 low = u16();
        return quint32(low) | (quint32(u16()) << 16);
    }
    const quint32 value = readU32(m_segment.data() + m_position);
    m_position += 4;
    return value;
}

void BiffRecordReader::skip(quint64 count)
{
    for (;;) {
        // Takes what the current segment holds and goes on into the next CONTINUE; a run that ends
        // too soon is damage.
        const size_t step = size_t(std::min<quint64>(count, available()));
        m_position += step;
        count -= step;
        if (count == 0)
            return;
        if (!nextSegment())
            raiseDamaged("a record ends before its contents");
    }
}

QString BiffRecordReader::characters(quint32 count, bool twoBytes)
{
    QString result(qsizetype(count), Qt::Uninitialized);
    auto *out = reinterpret_cast<char16_t *>(result.data());
    quint32 done = 0;
    while (done < count) {
        if (available() == 0) {
            // A text said to be longer than its record holds is read as far as the record goes, as Excel
            // itself reads such files.
            if (!nextSegment())
                break;
            // The characters go on in the next record, which says again how wide they are.
            twoBytes = (u8() & 0x01) != 0;
        }
        const size_t width = twoBytes ? 2 : 1;
        // One byte left with two-byte characters gives a step of 0, as no whole character fits.
        const quint32 step = quint32(std::min<size_t>(count - done, available() / width));
        if (step == 0)
            raiseDamaged("a text character is split between two records");
        const uchar *data = m_segment.data() + m_position;
        if (twoBytes)
            qFromLittleEndian<quint16>(data, qsizetype(step), out + done);
        else
            std::copy(data, data + step, out + done);
        m_position += step * width;
        done += step;
    }
    // Shorter than count only when the run of records ended first.
    result.truncate(qsizetype(done));
    return result;
}

QString BiffRecordReader::bytes(quint32 count, QStringDecoder &decoder)
{
    QByteArray raw;
    // Reserves no more than the current segment holds, so a large count that the record does not
    // bear out allocates little.
    raw.reserve(qsizetype(std::min<size_t>(count, available())));
    while (quint32(raw.size()) < count) {
        if (available() == 0 && !nextSegment())
            break;
        const size_t step = std::min<size_t>(count - quint32(raw.size()), available());
        raw.append(reinterpret_cast<const char *>(m_segment.data() + m_position), qsizetype(step));
        m_position += step;
    }
    QString result = decoder.decode(raw);
    // Reset so that decoder state left over at the end of this text does not carry into the next
    // one.
    decoder.resetState();
    return result;
}

quint32 BiffRecordReader::formattingCount(int bytes)
{
    quint32 value = 0;
    for (int i = 0; i < bytes; ++i) {
        // A record that ends partway through the count gives 0, though the bytes read so far stay
        // consumed.
        if (atEnd())
            return 0;
        value |= quint32(u8()) << (8 * i);
    }
    return value;
}

void BiffRecordReader::skipFormatting(quint64 count)
{
    while (count > 0 && !atEnd()) {
        const size_t step = size_t(std::min<quint64>(count, available()));
        m_position += step;
        count -= step;
    }
}

QString BiffRecordReader::richText(quint32 count, quint8 flags)
{
    // Some programs set the flags for formatting runs or phonetic data and leave out what they announce at the
    // end of a record: formatting the record does not hold counts as none, as other readers take it.
    const quint32 runs = (flags & 0x08) != 0 ? formattingCount(2) : 0;
    const quint32 phonetic = (flags & 0x04) != 0 ? formattingCount(4) : 0;
    QString result = characters(count, (flags & 0x01) != 0);
    // Each formatting run is 4 bytes: 3 runs and 10 bytes of phonetic data skip 22 bytes.
    skipFormatting(quint64(runs) * 4 + phonetic);
    return result;
}

QString BiffRecordReader::text(QStringDecoder &decoder)
{
    const quint16 count = u16();
    // A BIFF5 length counts bytes in the code page and has no flags byte after it.
    if (m_version == BiffVersion::Biff5)
        return bytes(count, decoder);
    return richText(count, u8());
}

} // namespace sources
