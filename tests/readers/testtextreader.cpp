#include "tickingclock.h"

#include "errors/errortrap.h"
#include "platform/system.h"
#include "readers/delimitedtext.h"
#include "readers/readwatch.h"
#include "readers/sourceerror.h"
#include "readers/sourcereader.h"
#include "support/tabletexts.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using sources::Table;
using sources::TableEntry;
using sources::TableType;
using testsupport::tableRows;

namespace {

const QString textFolder = QStringLiteral(PELKO_TEST_DATA "/sources/text");

std::unique_ptr<sources::SourceReader> openFolder(const QString &folder)
{
    return sources::openSource({sources::SourceKind::TextFolder, folder, {}, {}});
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestTextReader final : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { platform::setStopRequested(false); }

    void listsTextFilesByFileName()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("Stock Items.csv")), "Name\n");
        writeFile(dir.filePath(QStringLiteral("LEDGERS.CSV")), "Name\n");
        writeFile(dir.filePath(QStringLiteral("notes.TXT")), "Note\n");
        writeFile(dir.filePath(QStringLiteral("book.xls")), "");
        writeFile(dir.filePath(QStringLiteral("units.csv.bak")), "");
        writeFile(dir.filePath(QStringLiteral(".hidden.csv")), "Name\n");
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.csv")));

        const QList<TableEntry> expected = {{QStringLiteral("LEDGERS.CSV"), TableType::Table},
                                            {QStringLiteral("notes.TXT"), TableType::Table},
                                            {QStringLiteral("Stock Items.csv"), TableType::Table}};
        QCOMPARE(openFolder(dir.path())->tables(), expected);

        QCOMPARE(openFolder(textFolder)->tables().size(), 5);
        QCOMPARE(sources::textTableName(textFolder + QStringLiteral("/Ledgers.csv")), QStringLiteral("Ledgers.csv"));
        QCOMPARE(sources::textFolder(textFolder + QStringLiteral("/Ledgers.csv")), textFolder);
    }

    void readsUtf8WithByteOrderMark()
    {
        const Table table = openFolder(textFolder)->readTable(QStringLiteral("Ledgers.csv"));
        QCOMPARE(table.fieldNames(),
                 QStringList({QStringLiteral("Name"), QStringLiteral("Parent"), QStringLiteral("Address1"),
                              QStringLiteral("OpeningBalance"), QStringLiteral("Email")}));
        QCOMPARE(tableRows(table),
                 QStringList({QStringLiteral("Sharma Traders|Sundry Debtors|Shop 4, \"Sai\" Complex|1500.50|"
                                             "accounts@sharma.example"),
                              QStringLiteral("Rao & Sons|Sundry Creditors|~|-2250|~"),
                              QStringLiteral("Café Niño|Sundry Debtors|Bengaluru ₹ zone|0|~")}));
        // Cells are text as written, never guessed into numbers.
        QCOMPARE(table.at(0, 3).type(), sources::Value::Type::Text);
    }

    void readsQuotedLineBreaksAndBlankLines()
    {
        const Table table = openFolder(textFolder)->readTable(QStringLiteral("transactions.CSV"));
        QCOMPARE(table.fieldCount(), 9);
        QCOMPARE(
            tableRows(table),
            QStringList({QStringLiteral("Payment|02/04/2024|2|~|1|Office Rent|1200|~|Rent for April\npaid in cash"),
                         QStringLiteral("~|~|~|~|2|Cash|~|1200|~"), QStringLiteral("~|~|~|~|~|~|~|~|~"),
                         QStringLiteral("Receipt|03/04/2024|R-1|CHQ 4411|1|State Bank|1500.5|~|"
                                        "Part payment, \"April\""),
                         QStringLiteral("~|~|~|~|2|Sharma Traders|~|1500.5|~")}));
    }

    // A column whose first texts are all different is kept as it comes, and its later texts read right, also
    // one that comes again; a column of a few texts still holds each of them once.
    void readsColumnsOfDistinctTexts()
    {
        QByteArray csv = "Ref,Ledger\n";
        for (int i = 0; i < 5000; ++i)
            csv += 'R' + QByteArray::number(i % 4500) + ",L" + QByteArray::number(i % 7) + '\n';
        const Table table = sources::parseDelimitedText(csv);
        QCOMPARE(table.rowCount(), 5000);
        QCOMPARE(table.at(4999, 0).toText(), QStringLiteral("R499"));
        QCOMPARE(table.at(499, 0).toText(), QStringLiteral("R499"));
        QCOMPARE(table.at(4999, 1).toText(), QStringLiteral("L1"));
        QCOMPARE(table.id(4900, 1), table.id(0, 1));
        QCOMPARE(table.id(4999, 1), table.id(1, 1));
    }

    void readsWindows1252()
    {
        const Table table = openFolder(textFolder)->readTable(QStringLiteral("Units.csv"));
        QCOMPARE(tableRows(table),
                 QStringList({QStringLiteral("Mtr|Yes|Mètre|2"), QStringLiteral("Lot|Yes|Lot – € pricing|0")}));
    }

    void readsHeaderOnly()
    {
        const Table table = openFolder(textFolder)->readTable(QStringLiteral("Godowns.csv"));
        QCOMPARE(table.fieldCount(), 4);
        QCOMPARE(table.rowCount(), 0);
    }

    void parsesEdgeCases_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("records");

        const QStringList ab = {QStringLiteral("A"), QStringLiteral("B")};
        QTest::newRow("no final line break") << QStringLiteral("A,B\n1,2") << ab << QStringList{QStringLiteral("1|2")};
        QTest::newRow("lone CR ends a line")
            << QStringLiteral("A,B\r1,2\r3,4\r") << ab << QStringList{QStringLiteral("1|2"), QStringLiteral("3|4")};
        QTest::newRow("quoted CR LF kept")
            << QStringLiteral("A,B\r\n\"x\r\ny\",2\r\n") << ab << QStringList{QStringLiteral("x\r\ny|2")};
        QTest::newRow("quoted empty is null")
            << QStringLiteral("A,B\n\"\",2\n") << ab << QStringList{QStringLiteral("~|2")};
        QTest::newRow("blanks kept") << QStringLiteral("A,B\n 1 , \"2\" \n") << ab
                                     << QStringList{QStringLiteral(" 1 | \"2\" ")};
        QTest::newRow("text after closing quote")
            << QStringLiteral("A,B\n\"ab\"cd,2\n") << ab << QStringList{QStringLiteral("abcd|2")};
        QTest::newRow("quote inside plain field")
            << QStringLiteral("A,B\n5\" pipe,2\n") << ab << QStringList{QStringLiteral("5\" pipe|2")};
        QTest::newRow("short record padded") << QStringLiteral("A,B\n1\n") << ab << QStringList{QStringLiteral("1|~")};
        QTest::newRow("blank header named by column")
            << QStringLiteral("A,,C\n1,2,3\n")
            << QStringList{QStringLiteral("A"), QStringLiteral("F2"), QStringLiteral("C")}
            << QStringList{QStringLiteral("1|2|3")};
        QTest::newRow("wider record adds fields")
            << QStringLiteral("A,B\n1,2\n3,4,5\n")
            << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("F3")}
            << QStringList{QStringLiteral("1|2|~"), QStringLiteral("3|4|5")};
        QTest::newRow("Ctrl-Z ends the file")
            << QStringLiteral("A,B\r\n1,2\r\n\x1A") << ab << QStringList{QStringLiteral("1|2")};
        QTest::newRow("Ctrl-Z after a last record")
            << QStringLiteral("A,B\n1,2\x1A") << ab << QStringList{QStringLiteral("1|2")};
        // Only the file's first bytes are its mark: a U+FEFF at the start of any field is the field's own.
        QTest::newRow("U+FEFF at the start of cells") << QStringLiteral("A,B\n\uFEFFabc,\"\uFEFF1500\"\n") << ab
                                                      << QStringList{QStringLiteral("\uFEFFabc|\uFEFF1500")};
        QTest::newRow("U+FEFF in the header after the mark")
            << QStringLiteral("\uFEFF\uFEFFA,\uFEFFB\n1,2\n")
            << QStringList{QStringLiteral("\uFEFFA"), QStringLiteral("\uFEFFB")} << QStringList{QStringLiteral("1|2")};
    }
    void parsesEdgeCases()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, records);
        const Table table = sources::parseDelimitedText(text.toUtf8());
        QCOMPARE(table.fieldNames(), fields);
        QCOMPARE(tableRows(table), records);
    }

    // A line far wider than the lines before it widens the table at the cost of its cells: copying the records
    // read for every field it adds took minutes for a file of some kilobytes.
    void readsALineFarWiderThanTheOthers()
    {
        const qsizetype lines = 4;
        const qsizetype commas = 100000;
        const QByteArray csv = "A\n" + QByteArray("a\n").repeated(lines) + QByteArray(commas, ',') + "z\nb\n";
        const Table table = sources::parseDelimitedText(csv);
        QCOMPARE(table.fieldCount(), commas + 1);
        QCOMPARE(table.fieldNames().constLast(), QStringLiteral("F%1").arg(commas + 1));
        QCOMPARE(table.rowCount(), lines + 2);
        QCOMPARE(table.at(0, 0).toText(), QStringLiteral("a"));
        QVERIFY(table.at(0, 1).isNull());
        QVERIFY(table.at(lines - 1, commas).isNull());
        QVERIFY(table.at(lines, 0).isNull());
        QCOMPARE(table.at(lines, commas).toText(), QStringLiteral("z"));
        QCOMPARE(table.at(lines + 1, 0).toText(), QStringLiteral("b"));
        QVERIFY(table.at(lines + 1, commas).isNull());
    }

    // What a text file costs stays within a constant of its size whatever its shape. Each line holds a cell for
    // every field, so a file of lines far shorter than its widest is refused rather than read into cells that its
    // bytes cannot fill: 20 fields over two million empty lines and one line of 128 fields took 2 GB from 4 MB.
    // Counted through the room the table holds for its cells, an id of 4 bytes each, room for fields to come
    // included.
    void cellsStayWithinTheFileSize_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("read");
        // The fields of the table read: the widest line's.
        QTest::addColumn<qsizetype>("fields");
        const auto shape = [](qsizetype headerFields, const QByteArray &line, qsizetype lines,
                              qsizetype lastFields) -> QByteArray {
            return "A" + QByteArray(",A").repeated(headerFields - 1) + "\n" + line.repeated(lines) +
                   QByteArray(lastFields - 1, ',') + "\n";
        };
        for (const qsizetype lines : {100, 10000, 1000000})
            QTest::addRow("20 fields, %lld empty lines, 128 fields", qlonglong(lines))
                << shape(20, "\n", lines, 128) << (lines == 100) << qsizetype(128);
        for (const qsizetype lines : {100, 100000})
            QTest::addRow("1 field, %lld short lines, 128 fields", qlonglong(lines))
                << shape(1, "a\n", lines, 128) << (lines == 100) << qsizetype(128);
        QTest::newRow("20 fields, CR and LF lines by turns, 128 fields")
            << shape(20, "\r\n\n\r", 50000, 128) << false << qsizetype(128);
        QTest::newRow("4 fields, CR and LF lines by turns, 12 fields")
            << shape(4, "x\ry\n", 50000, 12) << true << qsizetype(12);
        QTest::newRow("20 fields, full lines, 128 fields")
            << shape(20, QByteArray(19, ',') + "\n", 100000, 128) << true << qsizetype(128);
        QTest::newRow("128 fields, full lines")
            << shape(128, "a" + QByteArray(",a").repeated(127) + "\n", 10000, 128) << true << qsizetype(128);
    }
    void cellsStayWithinTheFileSize()
    {
        QFETCH(QByteArray, bytes);
        constexpr size_t bytesPerByte = 32;
        constexpr size_t bytesAnyFileMayTake = 256 * 1024;
        try {
            const Table table = sources::parseDelimitedText(bytes, QStringLiteral("Ledgers.csv"));
            QTEST(true, "read");
            QTEST(table.fieldCount(), "fields");
            const size_t taken = table.cellSlots() * sizeof(Table::ValueId);
            QVERIFY2(taken <= bytesPerByte * size_t(bytes.size()) + bytesAnyFileMayTake,
                     qPrintable(QStringLiteral("%1 bytes for %2").arg(taken).arg(bytes.size())));
        } catch (const errors::RuntimeError &error) {
            QTEST(false, "read");
            QCOMPARE(error.number(), sources::SourceErr::OpenFailed);
            QVERIFY2(error.description().contains(QLatin1String("far shorter than its widest")),
                     qPrintable(error.description()));
        }
    }

    // What is no text file of records is refused with a message that names the file and says what is wrong,
    // rather than read into a grid that would post something else than the file means.
    void refusesWhatIsNoTextOfRecords_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        const QString noHeader = QStringLiteral("'Ledgers.csv' has no header row: its first line is empty.");
        const QString quote = QStringLiteral("'Ledgers.csv' cannot be read: the quote that opens a field on line %1 "
                                             "is never closed.");
        QTest::newRow("empty file") << QByteArray() << noHeader;
        QTest::newRow("byte-order mark only") << QByteArray("\xEF\xBB\xBF") << noHeader;
        QTest::newRow("blank first line") << QByteArray(" \r\nName\r\nCash\r\n") << noHeader;
        QTest::newRow("NULs only") << QByteArray(64, '\0')
                                   << QStringLiteral("'Ledgers.csv' is not a text file: it holds NUL bytes.");
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                                << QStringLiteral("'Ledgers.csv' is not a text file: it holds NUL bytes.");
        QTest::newRow("UTF-16") << QByteArray("\xFF\xFEN\0a\0m\0e\0", 10)
                                << QStringLiteral("'Ledgers.csv' is not a text file this program reads: it is written "
                                                  "in UTF-16.");
        QTest::newRow("quote left open")
            << QByteArray("Name,Parent,Flag,Sub\r\nAlpha,\"Sundry Debtors,No,x\r\nBeta,,Sundry Debtors,No\r\n")
            << quote.arg(2);
        QTest::newRow("quote left open after quoted line breaks")
            << QByteArray("A,B\r1,\"x\ny\"\r\n2,3\n\"open") << quote.arg(5);
        QTest::newRow("quote left open in the header") << QByteArray("\"A,B\n1,2\n") << quote.arg(1);

        // A file in one encoding with bytes of another pasted in: read as either, some of its text would change.
        const QString marked = QStringLiteral("'Ledgers.csv' cannot be read: it begins with the UTF-8 byte-order "
                                              "mark, but line %1 holds bytes that are not UTF-8 (a character written "
                                              "in another encoding, such as Windows-1252).");
        const QString mixed = QStringLiteral("'Ledgers.csv' cannot be read: it holds UTF-8 text, but line %1 holds "
                                             "bytes that are not UTF-8 (a character written in another encoding, "
                                             "such as Windows-1252).");
        QTest::newRow("marked, a cp1252 byte") << QByteArray("\xEF\xBB\xBFName,City\r\nM\xC3\xBCller,Pune\r\nStra\xDF"
                                                             "e,Pune\r\n")
                                               << marked.arg(3);
        QTest::newRow("marked, no other non-ASCII byte")
            << QByteArray("\xEF\xBB\xBFName,City\r\nM\xFCller,Pune\r\n") << marked.arg(2);
        QTest::newRow("marked, in the header") << QByteArray("\xEF\xBB\xBFN\xE4me\nx\n") << marked.arg(1);
        QTest::newRow("unmarked, a cp1252 byte after utf-8") << QByteArray("Name,City\r\nM\xC3\xBCller,Pune\r\nStra\xDF"
                                                                           "e,Pune\r\n")
                                                             << mixed.arg(3);
        QTest::newRow("unmarked, a cp1252 byte before utf-8") << QByteArray("Name\nStra\xDF"
                                                                            "e\nOK\nM\xC3\xBCller\n")
                                                              << mixed.arg(2);
        QTest::newRow("unmarked, lines by CR and in quotes")
            << QByteArray("Name,Note\r\"M\xC3\xBCller\r\n\nx\",1\rStra\xDF"
                          "e,2\r")
            << mixed.arg(5);
        QTest::newRow("overlong form") << QByteArray("\xC3\xA9\n\xC0\xAF\n") << mixed.arg(2);
        QTest::newRow("surrogate") << QByteArray("\xC3\xA9\n\xED\xA0\x80\n") << mixed.arg(2);
        QTest::newRow("beyond U+10FFFF") << QByteArray("\xC3\xA9\n\xF4\x90\x80\x80\n") << mixed.arg(2);
        QTest::newRow("cut short at the end") << QByteArray("\xC3\xA9\n\n\xE2\x82") << mixed.arg(3);
        // "CAFÉ’S" in Windows-1252 holds a valid UTF-8 pair (É then ’); with a stray byte beside it, the file is
        // neither.
        QTest::newRow("cp1252 that holds a utf-8 pair") << QByteArray("CAF\xC9\x92S\nM\xFCller\n") << mixed.arg(2);

        // A file of no UTF-8 text is Windows-1252, which gives five bytes no character: read as the C1 control
        // characters Windows makes of them, they would reach names unseen.
        const QString undefined = QStringLiteral("'Ledgers.csv' cannot be read: it holds no UTF-8 text, so it is read "
                                                 "as Windows-1252, but line %1 holds the byte 0x%2, which is no "
                                                 "character in Windows-1252 (a character written in another "
                                                 "encoding).");
        QTest::newRow("0x81 in a name") << QByteArray("Name,City\r\nM\xFCller,Pune\r\nSharma\x81,Pune\r\n")
                                        << undefined.arg(3).arg(QStringLiteral("81"));
        QTest::newRow("0x8D in the header")
            << QByteArray("Na\x8Dme\nCash\n") << undefined.arg(1).arg(QStringLiteral("8D"));
        QTest::newRow("0x8F after a quoted line break")
            << QByteArray("Name,Note\r\"a\r\nb\",1\r\x8F,2\r") << undefined.arg(4).arg(QStringLiteral("8F"));
        QTest::newRow("0x90 in a quoted field")
            << QByteArray("Name\n\"\x80 \x90\"\n") << undefined.arg(2).arg(QStringLiteral("90"));
        QTest::newRow("0x9D, the first of two")
            << QByteArray("Name\nA\nB\x9D\n\x81\n") << undefined.arg(3).arg(QStringLiteral("9D"));

        // Every line holds a cell for every field: a few kilobytes of lines far shorter than the widest would take
        // gigabytes.
        const auto tooManyCells = [](qsizetype lines, qsizetype fields, qsizetype bytes) {
            return QStringLiteral(
                       "'Ledgers.csv' cannot be read: its %1 lines after the header would each hold %2 "
                       "fields, %3 cells in all from %4 bytes, as most of its lines are far shorter than its "
                       "widest. Remove the empty lines, or the columns that no line fills.")
                .arg(lines)
                .arg(fields)
                .arg(lines * fields)
                .arg(bytes);
        };
        const QByteArray wideHeader = QByteArray("A,").repeated(19999) + "A\n" + QByteArray(20000, '\n');
        QTest::newRow("a wide header over empty lines") << wideHeader << tooManyCells(20000, 20000, wideHeader.size());
        const QByteArray wideLast = "A\n" + QByteArray("a\n").repeated(20000) + QByteArray(19999, ',') + "z\n";
        QTest::newRow("a wide line after short ones") << wideLast << tooManyCells(20001, 20000, wideLast.size());
    }
    void refusesWhatIsNoTextOfRecords()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        try {
            sources::parseDelimitedText(bytes, QStringLiteral("Ledgers.csv"));
            QFAIL("read without an error");
        } catch (const errors::RuntimeError &error) {
            QCOMPARE(error.number(), sources::SourceErr::OpenFailed);
            QCOMPARE(error.description(), message);
        }
    }

    void decodesByContent_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");

        QTest::newRow("utf-8") << QByteArray("Mètre €") << QStringLiteral("Mètre €");
        QTest::newRow("byte-order mark dropped") << QByteArray("\xEF\xBB\xBFName") << QStringLiteral("Name");
        QTest::newRow("cp1252") << QByteArray("M\xE8tre \x80 \x96 \x93q\x94") << QStringLiteral("Mètre € – “q”");
        // Bytes that begin no UTF-8 sequence, in a file that holds none, are Windows-1252.
        QTest::newRow("truncated utf-8 is cp1252") << QByteArray("ab\xC3") << QStringLiteral("abÃ");
        QTest::newRow("cp1252 lead bytes before ASCII")
            << QByteArray("\xC3\x41,\xE8\x80\x41,\xF0\x9F\x80") << QStringLiteral("ÃA|è€A|ðŸ€");
        QTest::newRow("utf-8 with the mark")
            << QByteArray("\xEF\xBB\xBFM\xC3\xA8tre,\xE2\x82\xAC") << QStringLiteral("Mètre|€");
        QTest::newRow("utf-8 edges") << QByteArray("\xED\x9F\xBF,\xEE\x80\x80,\xEF\xBF\xBE,\xF4\x8F\xBF\xBF")
                                     << (QString(QChar(0xD7FF)) + u'|' + QChar(0xE000) + u'|' + QChar(0xFFFE) + u'|' +
                                         QString::fromUcs4(U"\U0010FFFF", 1));
        QTest::newRow("quoted cp1252") << QByteArray("\"\xE8,\"\"\x80\"\"\"") << QStringLiteral("è,\"€\"");
    }
    void decodesByContent()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        // The bytes are the header line; its field names show how they were decoded.
        const Table table = sources::parseDelimitedText(bytes);
        QCOMPARE(table.fieldNames().join(QLatin1Char('|')), expected);
    }

    // Whether a file of UTF-8 text holds a stray byte is decided as the UTF-8 decoder decides it, so that a file
    // read as UTF-8 never gets a replacement character: after a UTF-8 "é", every pair of bytes from 0x80, followed
    // by none to two continuation bytes, is read or refused as the decoder takes or rejects it.
    void strayBytesAgreeWithTheDecoder()
    {
        int refused = 0;
        int read = 0;
        for (int lead = 0x80; lead <= 0xFF; ++lead) {
            for (int second = 0x01; second <= 0xFF; ++second) {
                for (int tail = 0; tail <= 2; ++tail) {
                    const QByteArray sequence = QByteArray(1, char(lead)) + char(second) + QByteArray(tail, '\x80');
                    const bool valid = QByteArrayView(sequence).isValidUtf8();
                    try {
                        const Table table = sources::parseDelimitedText(QByteArray("\xC3\xA9\n" + sequence));
                        QVERIFY2(valid, sequence.toHex().constData());
                        QVERIFY2(!tableRows(table).join(QString()).contains(QChar::ReplacementCharacter),
                                 sequence.toHex().constData());
                        ++read;
                    } catch (const errors::RuntimeError &error) {
                        QVERIFY2(!valid, sequence.toHex().constData());
                        QVERIFY2(error.description().contains(QStringLiteral("line 2 holds")),
                                 qPrintable(error.description()));
                        ++refused;
                    }
                }
            }
        }
        QVERIFY(read > 0 && refused > 0);
    }

    // Read as Windows-1252, every byte from 0x80 is the character that code page gives it, and the five it leaves
    // undefined are refused on their line rather than read as C1 control characters.
    void everyWindows1252ByteIsACharacterOrRefused()
    {
        const QList<int> undefined{0x81, 0x8D, 0x8F, 0x90, 0x9D};
        int refused = 0;
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            const QByteArray bytes = QByteArray("Name\nCash\nA") + char(byte) + "B\n";
            const QByteArray hex = QByteArray::number(byte, 16);
            try {
                const Table table = sources::parseDelimitedText(bytes);
                QVERIFY2(!undefined.contains(byte), hex.constData());
                const QChar read = tableRows(table).at(1).at(1);
                QVERIFY2(read.unicode() > 0x9F && read != QChar::ReplacementCharacter, hex.constData());
            } catch (const errors::RuntimeError &error) {
                QVERIFY2(undefined.contains(byte), qPrintable(error.description()));
                QVERIFY2(error.description().contains(QStringLiteral("line 3 holds the byte 0x") +
                                                      QString::number(byte, 16).toUpper()),
                         qPrintable(error.description()));
                ++refused;
            }
        }
        QCOMPARE(refused, undefined.size());
    }

    void failures()
    {
        try {
            openFolder(textFolder)->readTable(QStringLiteral("Stock Items.csv"));
            QFAIL("no error for a missing table");
        } catch (const errors::RuntimeError &error) {
            QCOMPARE(error.number(), sources::SourceErr::ObjectNotFound);
            QVERIFY2(error.description().contains(QStringLiteral("'Stock Items.csv'")),
                     qPrintable(error.description()));
        }
        // A path outside the folder is no table of it.
        QVERIFY_THROWS_EXCEPTION(errors::RuntimeError,
                                 openFolder(textFolder)->readTable(QStringLiteral("../text/Ledgers.csv")));
        try {
            openFolder(textFolder + QStringLiteral("/missing"));
            QFAIL("no error for a missing folder");
        } catch (const errors::RuntimeError &error) {
            QCOMPARE(error.number(), sources::SourceErr::OpenFailed);
            QVERIFY2(error.description().contains(QStringLiteral("/missing' is not a valid path")),
                     qPrintable(error.description()));
        }
    }

    // A read looks for a stop between its records, and has the window painted every so often meanwhile. Told to
    // stop before it, it reads nothing; told while it reads (at its first paint), it ends at the next record and
    // hands over nothing.
    void stopsBetweenRecords_data()
    {
        QTest::addColumn<int>("stopAtPaint"); // 0: before the read, -1: never
        QTest::newRow("not told to stop") << -1;
        QTest::newRow("told before the read") << 0;
        QTest::newRow("told while it reads") << 1;
    }
    void stopsBetweenRecords()
    {
        QFETCH(int, stopAtPaint);
        constexpr int records = 5000;
        QTemporaryDir dir;
        QByteArray text = "Name,Parent\r\n";
        for (int i = 0; i < records; ++i)
            text += "Ledger " + QByteArray::number(i) + ",Sundry Debtors\r\n";
        writeFile(dir.filePath(QStringLiteral("Ledgers.csv")), text);
        const auto reader = openFolder(dir.path());

        // Every look the read takes at the clock finds it time to paint.
        const TickingClock clock(1000);
        int paints = 0;
        const sources::ProgressPainter painter([&] {
            if (++paints == stopAtPaint)
                platform::setStopRequested(true);
        });
        platform::setStopRequested(stopAtPaint == 0);
        if (stopAtPaint < 0) {
            QCOMPARE(reader->readTable(QStringLiteral("Ledgers.csv")).rowCount(), records);
            QVERIFY2(paints > 1, qPrintable(QString::number(paints)));
        } else {
            QVERIFY_THROWS_EXCEPTION(sources::ReadStopped, reader->readTable(QStringLiteral("Ledgers.csv")));
            QCOMPARE(paints, stopAtPaint);
        }
    }

    // A large file is read in pieces with a look at the stop between them: a stop given while it is read ends the
    // read there, though its few records would not have the read look at the clock before their end.
    void stopsWhileALargeFileIsRead()
    {
        QTemporaryDir dir;
        const QByteArray cell(8 << 20, 'x');
        writeFile(dir.filePath(QStringLiteral("Ledgers.csv")), "Name\r\n" + cell + "\r\n" + cell + "\r\n");
        const auto reader = openFolder(dir.path());
        const TickingClock clock(1000);
        int paints = 0;
        const sources::ProgressPainter painter([&] {
            if (++paints == 1)
                platform::setStopRequested(true);
        });
        QVERIFY_THROWS_EXCEPTION(sources::ReadStopped, reader->readTable(QStringLiteral("Ledgers.csv")));
        QCOMPARE(paints, 1);
    }

    // A file that holds less than its size said when it was opened (another program shortened it meanwhile) is
    // refused rather than read as the records it still holds. A kernel attribute file shows it: its size is a
    // page, its text a few bytes.
    void refusesAFileThatReadsShort()
    {
        const QString attribute = QStringLiteral("/sys/devices/system/cpu/online");
        QFile probe(attribute);
        if (!probe.open(QIODevice::ReadOnly) || probe.size() <= probe.readAll().size())
            QSKIP("no file here reads shorter than its size");
        QTemporaryDir dir;
        QVERIFY(QFile::link(attribute, dir.filePath(QStringLiteral("Online.csv"))));
        try {
            openFolder(dir.path())->readTable(QStringLiteral("Online.csv"));
            QFAIL("a short read was taken for the whole file");
        } catch (const errors::RuntimeError &error) {
            QCOMPARE(error.number(), sources::SourceErr::OpenFailed);
            QCOMPARE(error.description(), QStringLiteral("Could not read file '%1': the file was shortened while it "
                                                         "was read")
                                              .arg(dir.filePath(QStringLiteral("Online.csv"))));
        }
    }
};

QTEST_GUILESS_MAIN(TestTextReader)
#include "testtextreader.moc"
