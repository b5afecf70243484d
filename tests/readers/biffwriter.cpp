/*
 * Builds spreadsheet files in memory for reader tests: BIFF5 and BIFF8 workbook streams wrapped in
 * an OLE compound document through libgsf, plus small xlsx and ods zip packages. Body appends
 * little-endian fields, and record() frames a body with its id and length. Each Sheet gathers cell
 * records and grows its row and column counts, reaching back into its Workbook for the version,
 * text encoding and shared strings. Workbook::stream() writes the global records, then each
 * sheet's substream, and patches each BOUNDSHEET offset once that sheet's start is known.
 * ContinuedRecord splits bodies that outgrow one record into CONTINUE records.
 */
#include "biffwriter.h"

#include <QFile>
#include <QStringEncoder>
#include <QtEndian>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile-zip.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include <bit>
#include <map>
#include <memory>

namespace biffwriter {

namespace {

// Record numbers, written out here rather than taken from the reader, so that a wrong number there shows.
enum : quint16
{
    BOF = 0x0809,
    EOF_ = 0x000A,
    CONTINUE = 0x003C,
    CODEPAGE = 0x0042,
    DATEMODE = 0x0022,
    FORMAT = 0x041E,
    XF = 0x00E0,
    BOUNDSHEET = 0x0085,
    SST = 0x00FC,
    WSBOOL = 0x0081,
    DIMENSIONS = 0x0200,
    NUMBER = 0x0203,
    RK = 0x027E,
    MULRK = 0x00BD,
    LABEL = 0x0204,
    LABELSST = 0x00FD,
    BOOLERR = 0x0205,
    BLANK = 0x0201,
    FORMULA = 0x0006,
    STRING = 0x0207,
};

// The largest body ContinuedRecord puts in one record; past it, a new CONTINUE body is started.
constexpr int maxBody = 8224;
// Format index given to the first format added by styleWithFormat; each later one is one higher,
// so the second is 165.
constexpr int firstUserFormat = 164;
constexpr quint16 builtInStyles = 16; // 15 style formats and the default cell format, as Excel writes them

// True for empty text, or when every character's code is at most 0xFF and so fits the one-byte
// form.
bool fitsOneByte(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            return false;
    }
    return true;
}

// Writes the low byte of each character, followed by the high byte when twoBytes is set. For
// example, 'é' (0xE9) gives E9, or E9 00. Without twoBytes the high byte is dropped, so callers
// check fitsOneByte first.
QByteArray characters(QStringView text, bool twoBytes)
{
    QByteArray out;
    for (const QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        if (twoBytes)
            out.append(char(c.unicode() >> 8));
    }
    return out;
}

// A record body with the CONTINUE records it runs into when it grows past the most a record holds.
class ContinuedRecord
{
public:
    // Starts with one empty body, so records() always has a first record even when nothing is
    // written.
    explicit ContinuedRecord(quint16 id) : m_id(id) { m_bodies.append(QByteArray()); }

    int space() const { return maxBody - int(m_bodies.last().size()); }
    // Opens a fresh CONTINUE body when the current one cannot take the needed bytes, so a
    // fixed-size piece is never split.
    void startRecordUnless(int needed)
    {
        if (space() < needed)
            m_bodies.append(QByteArray());
    }
    // Spreads data over as many bodies as it needs. For example, 10000 bytes into an empty record
    // give 8224 bytes, then a CONTINUE body of 1776. No flags byte is inserted, unlike text().
    void bytes(QByteArray data)
    {
        while (!data.isEmpty()) {
            startRecordUnless(1);
            const int step = std::min(space(), int(data.size()));
            m_bodies.last().append(data.left(step));
            data.remove(0, step);
        }
    }
    // A BIFF8 text with its length and flags; where its characters run into a CONTINUE record, that record
    // starts with a flags byte, and each part is one byte a character when all its characters allow it.
    void text(QStringView text, quint16 runs = 0, quint32 phoneticBytes = 0)
    {
        Body header;
        header.u16(quint16(text.size()));
        // The header holds the 2-byte character count and the flags byte, plus 2 for the run count
        // and 4 for the phonetic size when those are present.
        const int headerSize = 3 + (runs != 0 ? 2 : 0) + (phoneticBytes != 0 ? 4 : 0);
        // Reserves room for the header and one two-byte character, so the header never ends a
        // record without its first character.
        startRecordUnless(headerSize + 2);
        qsizetype done = 0;
        bool first = true;
        // Runs at least once, so empty text still writes its header.
        while (first || done < text.size()) {
            if (!first)
                m_bodies.append(QByteArray());
            // Space for characters in this body: the first part gives up room for the header, each
            // later part for its own flags byte.
            const int room = space() - (first ? headerSize : 1);
            const QStringView part = text.sliced(done, std::min<qsizetype>(text.size() - done, room));
            const bool twoBytes = !fitsOneByte(part);
            // Each part picks its own width. A part with a wide character fits only room/2
            // characters. For example, 5000 wide characters with a room of 8213 write 4106 here,
            // and the other 894 go to the next body.
            const QStringView written = twoBytes ? part.first(std::min<qsizetype>(part.size(), room / 2)) : part;
            const quint8 width = twoBytes ? 0x01 : 0x00;
            if (first) {
                header.u8(quint8(width | (runs != 0 ? 0x08 : 0) | (phoneticBytes != 0 ? 0x04 : 0)));
                if (runs != 0)
                    header.u16(runs);
                if (phoneticBytes != 0)
                    header.u32(phoneticBytes);
                m_bodies.last().append(header.data());
            } else {
                m_bodies.last().append(char(width));
            }
            m_bodies.last().append(characters(written, twoBytes));
            done += written.size();
            first = false;
        }
        // Run and phonetic data are filler bytes written after the characters; through bytes(),
        // they may spill into CONTINUE bodies with no flags byte.
        bytes(QByteArray(qsizetype(runs) * 4, '\x01'));
        bytes(QByteArray(qsizetype(phoneticBytes), '\x02'));
    }
    // The first body goes out under the record's own id, and every later body as a CONTINUE
    // record.
    QByteArray records() const
    {
        QByteArray out = record(m_id, m_bodies.first());
        for (qsizetype i = 1; i < m_bodies.size(); ++i)
            out += record(CONTINUE, m_bodies.at(i));
        return out;
    }

private:
    quint16 m_id;
    QList<QByteArray> m_bodies;
};

// Begins a substream: 0x0600 marks BIFF8 and 0x0500 BIFF5, kind names the substream type, and
// BIFF8 appends two more 32-bit fields.
QByteArray bof(Version version, quint16 kind)
{
    Body body;
    body.u16(version == Version::Biff8 ? 0x0600 : 0x0500).u16(kind).u16(0x0DBB).u16(0x07CC);
    if (version == Version::Biff8)
        body.u32(0).u32(0x0006);
    return record(BOF, body.data());
}

// Encodes through the Windows code page named by number; for example, 1252 gives "windows-1252".
QByteArray eightBit(const QString &text, quint16 codePage)
{
    QStringEncoder encoder(QByteArray("windows-" + QByteArray::number(codePage)).constData());
    return encoder.encode(text);
}

// Deleter that lets unique_ptr drop a GObject reference when it leaves scope.
struct GObjectUnref
{
    void operator()(void *object) const { g_object_unref(object); }
};

void initialiseLibrary()
{
    // A function-local static runs gsf_init once per process, however many files are built.
    static const bool initialised = [] {
        gsf_init();
        return true;
    }();
    Q_UNUSED(initialised)
}

// Copies the memory output's bytes; its size comes from gsf_output_size, so the writers close
// their outputs before calling this.
QByteArray memoryBytes(GsfOutput *memory)
{
    GsfOutputMemory *output = reinterpret_cast<GsfOutputMemory *>(memory);
    return QByteArray(reinterpret_cast<const char *>(gsf_output_memory_get_bytes(output)),
                      qsizetype(gsf_output_size(memory)));
}

} // namespace

Body &Body::u8(quint8 value)
{
    m_data.append(char(value));
    return *this;
}

Body &Body::u16(quint16 value)
{
    // Little-endian: the low byte goes first, so 0x0809 is written as 09 08.
    return u8(quint8(value)).u8(quint8(value >> 8));
}

Body &Body::u32(quint32 value)
{
    return u16(quint16(value)).u16(quint16(value >> 16));
}

Body &Body::f64(double value)
{
    // Writes the double's IEEE bit pattern, low 32 bits first.
    const quint64 bits = std::bit_cast<quint64>(value);
    return u32(quint32(bits)).u32(quint32(bits >> 32));
}

Body &Body::bytes(const QByteArray &value)
{
    m_data.append(value);
    return *this;
}

QByteArray record(quint16 id, const QByteArray &body)
{
    // Four-byte header of id and body length, followed by the body.
    return Body().u16(id).u16(quint16(body.size())).bytes(body).data();
}

Sheet::Sheet(Workbook *book, const QString &name, SheetKind kind) : m_book(book), m_name(name), m_kind(kind) {}

// Every cell record starts with row, column and style. The sheet's size grows to cover the cell: a
// cell at row 4, column 2 makes at least 5 rows and 3 columns.
Sheet &Sheet::cell(quint16 id, int row, int column, quint16 style, const QByteArray &rest)
{
    m_cells += record(id, Body().u16(quint16(row)).u16(quint16(column)).u16(style).bytes(rest).data());
    m_rows = std::max(m_rows, quint32(row + 1));
    m_columns = std::max(m_columns, quint16(column + 1));
    return *this;
}

Sheet &Sheet::number(int row, int column, double value, quint16 style)
{
    return cell(NUMBER, row, column, style, Body().f64(value).data());
}

Sheet &Sheet::rk(int row, int column, quint32 rk, quint16 style)
{
    return cell(RK, row, column, style, Body().u32(rk).data());
}

// One row of RK values, each paired with the same style, ending with the last column. For example,
// first column 1 with three values ends at 3 and widens the sheet to at least 4 columns.
Sheet &Sheet::mulRk(int row, int firstColumn, const QList<quint32> &rks, quint16 style)
{
    Body body;
    body.u16(quint16(row)).u16(quint16(firstColumn));
    for (const quint32 rk : rks)
        body.u16(style).u32(rk);
    body.u16(quint16(firstColumn + rks.size() - 1));
    m_cells += record(MULRK, body.data());
    m_rows = std::max(m_rows, quint32(row + 1));
    m_columns = std::max(m_columns, quint16(firstColumn + rks.size()));
    return *this;
}

Sheet &Sheet::label(int row, int column, const QString &text)
{
    return cell(LABEL, row, column, defaultStyle, m_book->text(text, false));
}

// Each call appends a new shared string, even for repeated text, and points the cell at its index.
Sheet &Sheet::shared(int row, int column, const QString &text, quint16 runs, quint32 phoneticBytes)
{
    m_book->m_sharedStrings.append({text, runs, phoneticBytes});
    return sharedIndex(row, column, quint32(m_book->m_sharedStrings.size() - 1));
}

// Takes any index, including one past the table, without checking it.
Sheet &Sheet::sharedIndex(int row, int column, quint32 index)
{
    return cell(LABELSST, row, column, defaultStyle, Body().u32(index).data());
}

Sheet &Sheet::boolean(int row, int column, bool value)
{
    // BOOLERR holds the value, then a byte that is 0 for a boolean and 1 for an error code.
    return cell(BOOLERR, row, column, defaultStyle, Body().u8(value ? 1 : 0).u8(0).data());
}

Sheet &Sheet::error(int row, int column, quint8 code)
{
    return cell(BOOLERR, row, column, defaultStyle, Body().u8(code).u8(1).data());
}

Sheet &Sheet::blank(int row, int column)
{
    // Unlike cell(), a blank leaves the row and column counts as they are.
    m_cells += record(BLANK, Body().u16(quint16(row)).u16(quint16(column)).u16(defaultStyle).data());
    return *this;
}

Sheet &Sheet::formula(int row, int column, const QByteArray &result, quint16 style)
{
    // The parsed formula: a single token for the number 1 (tInt), which the reader does not look at.
    const QByteArray tokens = Body().u16(3).u8(0x1E).u16(1).data();
    // The result must be the 8-byte value field; option flags and a zero field follow, then the
    // token length and tokens.
    return cell(FORMULA, row, column, style, Body().bytes(result).u16(0).u32(0).bytes(tokens).data());
}

Sheet &Sheet::formulaNumber(int row, int column, double value, quint16 style)
{
    return formula(row, column, Body().f64(value).data(), style);
}

Sheet &Sheet::formulaText(int row, int column, const QString &text)
{
    // A text result marks its value field with a first byte of 0 and 0xFFFF in the last two bytes.
    // The text itself follows in a STRING record: 8-bit with a 16-bit length in BIFF5, and through
    // ContinuedRecord in BIFF8.
    formula(row, column, Body().u8(0).u8(0).u32(0).u16(0xFFFF).data(), defaultStyle);
    if (m_book->m_version == Version::Biff5)
        return raw(STRING, m_book->text(text, false));
    ContinuedRecord string(STRING);
    string.text(text);
    m_cells += string.records();
    return *this;
}

Sheet &Sheet::formulaBoolean(int row, int column, bool value)
{
    // The first byte of the marked value field gives the result type: 1 for a boolean, 2 for an
    // error and 3 for an empty string.
    return formula(row, column, Body().u8(1).u8(0).u8(value ? 1 : 0).u8(0).u16(0).u16(0xFFFF).data(), defaultStyle);
}

Sheet &Sheet::formulaError(int row, int column, quint8 code)
{
    return formula(row, column, Body().u8(2).u8(0).u8(code).u8(0).u16(0).u16(0xFFFF).data(), defaultStyle);
}

Sheet &Sheet::formulaEmpty(int row, int column)
{
    return formula(row, column, Body().u8(3).u8(0).u32(0).u16(0xFFFF).data(), defaultStyle);
}

// Appends the record as given, without touching the sheet's size.
Sheet &Sheet::raw(quint16 id, const QByteArray &body)
{
    m_cells += record(id, body);
    return *this;
}

// Sets the dimensions outright; cells added later can still raise them through std::max in cell().
Sheet &Sheet::declare(quint32 rows, quint16 columns)
{
    m_rows = rows;
    m_columns = columns;
    m_declared = true;
    return *this;
}

QByteArray Sheet::substream() const
{
    // Indexed by the SheetKind value, so the array must follow that enum's order; the first and
    // last kinds share 0x0010.
    static const quint16 kinds[] = {0x0010, 0x0020, 0x0040, 0x0010};
    const Version version = m_book->m_version;
    QByteArray out = bof(version, kinds[int(m_kind)]);
    if (m_kind == SheetKind::Dialog)
        out += record(WSBOOL, Body().u16(0x0010 | 0x0001).data());
    else
        out += record(WSBOOL, Body().u16(0x04C1).data());
    // BIFF8 stores the row limit in 32 bits and BIFF5 in 16, so BIFF5 keeps only the low 16 bits
    // of m_rows.
    if (version == Version::Biff8)
        out += record(DIMENSIONS, Body().u32(0).u32(m_rows).u16(0).u16(m_columns).u16(0).data());
    else
        out += record(DIMENSIONS, Body().u16(0).u16(quint16(m_rows)).u16(0).u16(m_columns).u16(0).data());
    out += m_cells;
    out += record(EOF_, QByteArray());
    return out;
}

// BIFF8 declares code page 1200 and BIFF5 1252, which eightBit uses for BIFF5 text. The 16
// built-in styles use format 0, so the first added style gets XF index 16.
Workbook::Workbook(Version version) : m_version(version), m_codePage(version == Version::Biff8 ? 1200 : 1252)
{
    for (quint16 i = 0; i < builtInStyles; ++i)
        m_styleFormats.append(0);
}

quint16 Workbook::styleWithFormat(const QString &code)
{
    // With no earlier formats this is 164, and the returned style is the next XF index.
    const quint16 index = quint16(firstUserFormat + m_formats.size());
    m_formats.append({index, code});
    return styleWithBuiltInFormat(index);
}

quint16 Workbook::styleWithBuiltInFormat(quint16 index)
{
    m_styleFormats.append(index);
    return quint16(m_styleFormats.size() - 1);
}

// These records land right after the globals BOF and before CODEPAGE.
void Workbook::addGlobalRecord(quint16 id, const QByteArray &body)
{
    m_globals.append(record(id, body));
}

Sheet &Workbook::addSheet(const QString &name, SheetKind kind)
{
    return m_sheets.emplace_back(this, name, kind);
}

// BIFF5 counts encoded bytes and has no flags byte. BIFF8 counts characters and adds a flags byte
// of 1 when any character needs two bytes. shortLength picks an 8-bit count, as sheet names and
// BIFF5 formats use.
QByteArray Workbook::text(const QString &text, bool shortLength) const
{
    if (m_version == Version::Biff5) {
        const QByteArray bytes = eightBit(text, m_codePage);
        Body body;
        if (shortLength)
            body.u8(quint8(bytes.size()));
        else
            body.u16(quint16(bytes.size()));
        return body.bytes(bytes).data();
    }
    const bool twoBytes = !fitsOneByte(text);
    Body body;
    if (shortLength)
        body.u8(quint8(text.size()));
    else
        body.u16(quint16(text.size()));
    return body.u8(twoBytes ? 1 : 0).bytes(characters(text, twoBytes)).data();
}

QByteArray Workbook::sharedStringTable() const
{
    ContinuedRecord table(SST);
    // Total and unique counts are both this number; m_extraSharedStrings lets it claim more
    // strings than are written.
    const quint32 count = quint32(m_sharedStrings.size()) + m_extraSharedStrings;
    table.bytes(Body().u32(count).u32(count).data());
    for (const SharedString &string : m_sharedStrings)
        table.text(string.text, string.runs, string.phoneticBytes);
    return table.records();
}

QByteArray Workbook::stream() const
{
    QByteArray globals = bof(m_version, 0x0005);
    for (const QByteArray &extra : m_globals)
        globals += extra;
    globals += record(CODEPAGE, Body().u16(m_codePage).data());
    if (m_dates1904)
        globals += record(DATEMODE, Body().u16(1).data());
    for (const auto &[index, code] : m_formats)
        globals += record(FORMAT, Body().u16(index).bytes(text(code, m_version == Version::Biff5)).data());
    for (const quint16 format : m_styleFormats) {
        Body body;
        body.u16(0).u16(format).u16(0x0001).u16(0x0020);
        body.bytes(QByteArray(m_version == Version::Biff8 ? 12 : 8, '\0'));
        globals += record(XF, body.data());
    }

    // BOUNDSHEET type byte, indexed by SheetKind like the kinds in substream().
    static const quint8 sheetTypes[] = {0, 2, 1, 0};
    QList<qsizetype> offsetFields;
    for (const Sheet &sheet : m_sheets) {
        // Remembers where each BOUNDSHEET's 32-bit offset lies: just past the 4-byte record
        // header.
        offsetFields.append(globals.size() + 4);
        globals += record(BOUNDSHEET,
                          Body().u32(0).u8(0).u8(sheetTypes[int(sheet.kind())]).bytes(text(sheet.name(), true)).data());
    }
    // The SST is left out when no cell used shared().
    if (!m_sharedStrings.isEmpty())
        globals += sharedStringTable();
    globals += record(EOF_, QByteArray());

    QByteArray out = globals;
    for (size_t i = 0; i < m_sheets.size(); ++i) {
        // Fills in the sheet's start now that it is known. For example, with 600 bytes of globals,
        // the first sheet's offset is 600.
        qToLittleEndian<quint32>(quint32(out.size()), out.data() + offsetFields.at(qsizetype(i)));
        out += m_sheets[i].substream();
    }
    return out;
}

QString Workbook::streamName() const
{
    // Name of the stream inside the compound document.
    return m_version == Version::Biff8 ? QStringLiteral("Workbook") : QStringLiteral("Book");
}

QByteArray Workbook::file() const
{
    return compoundDocument(stream(), streamName());
}

bool Workbook::save(const QString &path) const
{
    return writeFile(path, file());
}

QByteArray compoundDocument(const QByteArray &stream, const QString &name)
{
    initialiseLibrary();
    std::unique_ptr<GsfOutput, GObjectUnref> memory(gsf_output_memory_new());
    QByteArray bytes;
    {
        std::unique_ptr<GsfOutfile, GObjectUnref> container(gsf_outfile_msole_new(memory.get()));
        std::unique_ptr<GsfOutput, GObjectUnref> child(
            gsf_outfile_new_child(container.get(), name.toUtf8().constData(), FALSE));
        gsf_output_write(child.get(), size_t(stream.size()), reinterpret_cast<const guint8 *>(stream.constData()));
        gsf_output_close(child.get());
        gsf_output_close(reinterpret_cast<GsfOutput *>(container.get()));
    }
    return memoryBytes(memory.get());
}

QByteArray zipPackage(const QList<QPair<QString, QByteArray>> &entries)
{
    initialiseLibrary();
    std::unique_ptr<GsfOutput, GObjectUnref> memory(gsf_output_memory_new());
    {
        std::unique_ptr<GsfOutfile, GObjectUnref> zip(gsf_outfile_zip_new(memory.get(), nullptr));
        // Folders by their path, closed after the entries in them and before the package.
        std::map<QString, std::unique_ptr<GsfOutfile, GObjectUnref>> folders;
        for (const auto &[path, data] : entries) {
            const QStringList parts = path.split(QLatin1Char('/'));
            GsfOutfile *parent = zip.get();
            QString folderPath;
            for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
                folderPath += parts.at(i) + QLatin1Char('/');
                // operator[] makes an empty slot for a new path, which is filled just below.
                auto &folder = folders[folderPath];
                if (!folder) {
                    folder.reset(
                        reinterpret_cast<GsfOutfile *>(gsf_outfile_new_child(parent, qPrintable(parts.at(i)), TRUE)));
                }
                parent = folder.get();
            }
            std::unique_ptr<GsfOutput, GObjectUnref> child(gsf_outfile_new_child_full(
                parent, qPrintable(parts.last()), FALSE, "compression-level", GSF_ZIP_STORED, nullptr));
            gsf_output_write(child.get(), size_t(data.size()), reinterpret_cast<const guint8 *>(data.constData()));
            gsf_output_close(child.get());
        }
        // A parent path like "a/" sorts before "a/b/", so walking the map in reverse closes deeper
        // folders before their parents.
        for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder)
            gsf_output_close(reinterpret_cast<GsfOutput *>(folder->second.get()));
        gsf_output_close(reinterpret_cast<GsfOutput *>(zip.get()));
    }
    return memoryBytes(memory.get());
}

// Smallest xlsx package: content types, the root relationship and a workbook naming one sheet,
// "Transactions", with no sheet part behind it.
QByteArray xlsxWorkbook()
{
    const QByteArray declaration = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
    return zipPackage({
        {QStringLiteral("[Content_Types].xml"),
         declaration +
             R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
             R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
             R"(<Default Extension="xml" ContentType="application/xml"/>)"
             R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
             R"(</Types>)"},
        {QStringLiteral("_rels/.rels"),
         declaration +
             R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
             R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
             R"(</Relationships>)"},
        {QStringLiteral("xl/workbook.xml"),
         declaration + R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
                       R"(<sheets><sheet name="Transactions" sheetId="1"/></sheets></workbook>)"},
    });
}

// Smallest ods package: the mimetype entry first, a manifest, and content holding one empty table,
// "Transactions".
QByteArray odsSpreadsheet()
{
    const QByteArray declaration = R"(<?xml version="1.0" encoding="UTF-8"?>)";
    return zipPackage({
        {QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet"},
        {QStringLiteral("META-INF/manifest.xml"),
         declaration +
             R"(<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0">)"
             R"(<manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>)"
             R"(<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>)"
             R"(</manifest:manifest>)"},
        {QStringLiteral("content.xml"),
         declaration + R"(<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0")"
                       R"( xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"><office:body>)"
                       R"(<office:spreadsheet><table:table table:name="Transactions"/></office:spreadsheet>)"
                       R"(</office:body></office:document-content>)"},
    });
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only when the file opens for writing, which empties an existing file, and every byte is
    // written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace biffwriter
