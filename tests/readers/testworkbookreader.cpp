/*
 * Exercises the workbook reader end to end: most tests load a fixture from the test data, or build
 * a workbook in memory with biffwriter and save it into a temporary folder, then open it through
 * sources::openSource and compare the tables read against expected field names, cell texts and
 * value types. Helper functions turn a column into a list of grid texts with "~" for null cells.
 * readFailure turns any open and read into either "read" or the description of an OpenFailed
 * error, so the refusal tests compare one string. A stop flag set through
 * platform::setStopRequested is shared with the stop test and cleared by cleanup after every test.
 * One test compares the reader with python3-xlrd on the shared fixtures, line by line.
 */
#include "biffwriter.h"
#include "tickingclock.h"

#include "errors/errortrap.h"
#include "platform/system.h"
#include "readers/readwatch.h"
#include "readers/sourceerror.h"
#include "readers/sourcereader.h"
#include "readers/workbookreader.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <bit>
#include <limits>

using biffwriter::SheetKind;
using biffwriter::Version;
using sources::Table;
using sources::TableEntry;
using sources::TableType;
using sources::Value;

namespace {

QString fixture(const char *name)
{
    // PELKO_TEST_DATA is a path the build defines, and the name is appended as given, so
    // fixture("values.xls") names values.xls in its sources folder.
    return QStringLiteral(PELKO_TEST_DATA "/sources/") + QString::fromUtf8(name);
}

std::unique_ptr<sources::SourceReader> openWorkbook(const QString &path)
{
    // The reader comes from the general source factory with the workbook kind, the path and two
    // empty further parts, so these tests go through the same entry point as any other source.
    return sources::openSource({sources::SourceKind::Workbook, path, {}, {}});
}

QStringList column(const Table &table, const QString &field)
{
    // The field's index is looked up once, then that column is read in every row. Null cells
    // become "~" so that an empty cell differs from one that shows an empty text, and every other
    // value is shown by gridText, the form the expected lists are written in, e.g. a date as
    // 20240401.
    const qsizetype index = table.fieldIndex(field);
    QStringList result;
    for (qsizetype row = 0; row < table.rowCount(); ++row)
        result.append(table.at(row, index).isNull() ? QStringLiteral("~") : sources::gridText(table.at(row, index)));
    return result;
}

QStringList names(const QList<TableEntry> &entries)
{
    QStringList result;
    for (const TableEntry &entry : entries) {
        // Only entries of type Table are kept, in the order the reader lists them.
        if (entry.type == TableType::Table)
            result.append(entry.name);
    }
    return result;
}

// Opens the workbook and reads every table of it; the error's description, or "read".
QString readFailure(const QString &path)
{
    // Every sheet is read as well as opened, because some damage and some undefined bytes only
    // come to light once a sheet's records are walked. An error with any number other than
    // OpenFailed yields "wrong number" and the number, so comparing against an expected
    // description also checks that the failure was classed as an open failure; a workbook that
    // opens and reads to the end yields "read".
    try {
        const auto reader = openWorkbook(path);
        for (const TableEntry &entry : reader->tables())
            reader->readTable(entry.name);
    } catch (const errors::RuntimeError &error) {
        if (error.number() != sources::SourceErr::OpenFailed)
            return QStringLiteral("wrong number %1").arg(error.number());
        return error.description();
    }
    return QStringLiteral("read");
}

QString notInFormat(const QString &path, const QString &reason)
{
    // Builds the full description expected for a file refused as malformed: the fixed prefix, the
    // path in quotes, then the reason, e.g. "...format: 'x.xls' is damaged: a record is cut off."
    return QStringLiteral("External table is not in the expected format: '") + path + QStringLiteral("' ") + reason;
}

// A value as the comparison with python3-xlrd prints it: a type letter and the text; dates to the millisecond.
QString shown(const Value &value)
{
    // Each kind of value is prefixed with its own letter, so a number and a text with the same
    // digits still differ. A date adds its time of day to the millisecond, so dates that differ
    // only within a day still differ. A text keeps its characters, with each line break written as
    // a backslash and n so one cell stays on one line. Null and Binary give an empty string, and
    // dump never passes a null.
    switch (value.type()) {
    case Value::Type::Number:
        return QStringLiteral("N ") + sources::gridText(value);
    case Value::Type::Date:
        return QStringLiteral("D ") + sources::gridText(value) + QLatin1Char(' ') +
               value.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    case Value::Type::YesNo:
        return QStringLiteral("B ") + sources::gridText(value);
    case Value::Type::Text:
        return QStringLiteral("T ") + QString(value.toText()).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    case Value::Type::Error:
        return QStringLiteral("E ") + sources::gridText(value);
    case Value::Type::Null:
    case Value::Type::Binary:
        break;
    }
    return QString();
}

// The workbook's sheets in the form of xlrdcells.py.
QStringList dump(const QString &path)
{
    // Lines follow the order of the listed sheets, with all of one sheet's cells before the next
    // sheet. A line-by-line comparison therefore stops at the first cell where the two readers
    // part.
    QStringList lines;
    const auto reader = openWorkbook(path);
    for (const TableEntry &entry : reader->tables()) {
        const Table table = reader->readTable(entry.name);
        // The count includes the header row, so a header and three data rows give 4. A sheet with
        // no fields gives 0 rather than 1, since it has no header row either.
        const qsizetype rows = table.fieldCount() == 0 ? 0 : table.rowCount() + 1;
        // chopped(1) drops the "$" the reader appends to every sheet name, so "Ledgers$" is
        // printed as Ledgers.
        lines.append(QStringLiteral("sheet %1 %2 x %3").arg(entry.name.chopped(1)).arg(rows).arg(table.fieldCount()));
        for (qsizetype field = 0; field < table.fieldCount(); ++field) {
            // A header the reader made up for a column without one is F followed by the column's
            // number from 1, and it is left out. Any other header is written as a cell of row 0
            // with the letter H.
            if (table.fieldNames().at(field) != QStringLiteral("F%1").arg(field + 1))
                lines.append(QStringLiteral("0 %1 H %2").arg(field).arg(table.fieldNames().at(field)));
        }
        for (qsizetype row = 0; row < table.rowCount(); ++row) {
            for (qsizetype field = 0; field < table.fieldCount(); ++field) {
                // Null cells print nothing. Data rows are numbered from 1 because row 0 is the
                // header, so the first data row's first column appears as "1 0 ...".
                if (!table.at(row, field).isNull())
                    lines.append(QStringLiteral("%1 %2 ").arg(row + 1).arg(field) + shown(table.at(row, field)));
            }
        }
    }
    return lines;
}

QDateTime dateTime(const Value &value)
{
    // Any value that is not a date gives an invalid QDateTime, so a comparison with an expected
    // date also fails when the reader returned a number or text.
    return value.type() == Value::Type::Date ? QDateTime(value.toDate(), value.toTime()) : QDateTime();
}

QDateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    // The defaults make at(2024, 4, 1) midnight at the start of that day.
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

// RK numbers: a 30-bit integer, or the top 30 bits of a double; either may be a hundredth of the value.
quint32 rkInteger(qint32 value, bool hundredths = false)
{
    // The integer goes into the upper 30 bits, bit 1 marks it as an integer, and bit 0 asks for
    // division by 100. For example, rkInteger(1234, true) is 1234 shifted left by two, OR 3, which
    // reads as 12.34. A negative value relies on the unsigned shift: -5 becomes 0xFFFFFFEE, and an
    // arithmetic shift right by two restores -5.
    return (quint32(value) << 2) | 0x02 | (hundredths ? 0x01 : 0x00);
}

quint32 rkDouble(double value, bool hundredths = false)
{
    // Keeps the upper 32 bits of the double's bit pattern and leaves bit 1 clear, so the value
    // reads as a double whose lower 32 bits are zero. The two low bits of that word double as
    // flags, which leaves 1.5 unchanged because its pattern has zeros there; with hundredths set,
    // 1.5 reads as 0.015.
    return quint32(std::bit_cast<quint64>(value) >> 32) | (hundredths ? 0x01 : 0x00);
}

} // namespace

// Runs as a Qt test. Every private slot is a test, a slot with the _data suffix fills the rows its
// namesake runs once each, and cleanup runs after every test.
class TestWorkbookReader final : public QObject
{
    Q_OBJECT

private:
    // Holds every file the tests write. Names are reused, so a later save under the same name
    // replaces the earlier file, and the folder goes away with the test object.
    QTemporaryDir m_dir;

    // Writes the workbook and returns its path. A failed write ends the whole run through qFatal,
    // because no later comparison would mean anything.
    QString save(const biffwriter::Workbook &book, const QString &name = QStringLiteral("book.xls"))
    {
        const QString path = m_dir.filePath(name);
        if (!book.save(path))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // Writes bytes assembled by hand, including bytes that form no valid workbook, which
    // Workbook::save could not produce.
    QString saveBytes(const QByteArray &bytes, const QString &name)
    {
        const QString path = m_dir.filePath(name);
        if (!biffwriter::writeFile(path, bytes))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    Table readSheet(const biffwriter::Workbook &book, const QString &sheet)
    {
        // Always saves as book.xls, so each call replaces the previous call's file. The reader is
        // dropped once the table is returned, and the table is kept by value.
        return openWorkbook(save(book))->readTable(sheet);
    }

private slots:
    // stopsBetweenRecords leaves the stop flag set in some rows. Clearing it after every test
    // keeps the next test's open from throwing ReadStopped.
    void cleanup() { platform::setStopRequested(false); }

    void listsSheetsWithDollar()
    {
        // Sheet names come back in workbook order, each with "$" appended, including a sheet with
        // a default name such as Sheet1.
        QCOMPARE(names(openWorkbook(fixture("masters.xls"))->tables()),
                 QStringList({QStringLiteral("Ledger Groups$"), QStringLiteral("Ledgers$"), QStringLiteral("Units$"),
                              QStringLiteral("Godowns$"), QStringLiteral("Stock Groups$"),
                              QStringLiteral("Stock Categories$"), QStringLiteral("Stock Items$"),
                              QStringLiteral("Cost Categories$"), QStringLiteral("Cost Centres$"),
                              QStringLiteral("Sheet1$")}));
        QCOMPARE(names(openWorkbook(fixture("register.xls"))->tables()),
                 QStringList({QStringLiteral("VoucherRegister$"), QStringLiteral("VoucherRegisterMap$")}));
    }

    void listsWorksheetsOnly()
    {
        biffwriter::Workbook book;
        // Worksheets are interleaved with three other sheet kinds. Only the two worksheets are
        // listed, in their own order, so a chart, macro or dialog sheet neither appears nor shifts
        // the others.
        book.addSheet(QStringLiteral("Ledgers")).label(0, 0, QStringLiteral("Name"));
        book.addSheet(QStringLiteral("Chart1"), SheetKind::Chart);
        book.addSheet(QStringLiteral("Macro1"), SheetKind::Macro);
        book.addSheet(QStringLiteral("Dialog1"), SheetKind::Dialog);
        book.addSheet(QStringLiteral("Stock Items")).label(0, 0, QStringLiteral("Name"));
        QCOMPARE(names(openWorkbook(save(book))->tables()),
                 QStringList({QStringLiteral("Ledgers$"), QStringLiteral("Stock Items$")}));
    }

    void readsTypedCells()
    {
        // The fourth column has no header, so the reader names it F4 after its position. Numbers
        // show in their shortest form, with an exponent once large, as 1E+21 shows, and yes/no
        // cells show as Yes and No.
        const Table table = openWorkbook(fixture("values.xls"))->readTable(QStringLiteral("Values$"));
        QCOMPARE(table.fieldNames(),
                 QStringList({QStringLiteral("Text"), QStringLiteral("Number"), QStringLiteral("Date"),
                              QStringLiteral("F4"), QStringLiteral("Flag"), QStringLiteral("When")}));
        QCOMPARE(table.rowCount(), 4);
        QCOMPARE(column(table, QStringLiteral("Text")),
                 QStringList({QStringLiteral("Shop 4, \"Sai\" Complex"), QStringLiteral("Line one\nLine two"),
                              QStringLiteral("~"), QStringLiteral("Ünïcödé ₹")}));
        QCOMPARE(column(table, QStringLiteral("Number")),
                 QStringList({QStringLiteral("1500.5"), QStringLiteral("-0.25"), QStringLiteral("1E+21"),
                              QStringLiteral("12")}));
        QCOMPARE(column(table, QStringLiteral("Date")),
                 QStringList({QStringLiteral("20240401"), QStringLiteral("19991231"), QStringLiteral("~"),
                              QStringLiteral("20240229")}));
        QCOMPARE(column(table, QStringLiteral("F4")), QStringList({QStringLiteral("beyond"), QStringLiteral("~"),
                                                                   QStringLiteral("~"), QStringLiteral("~")}));
        QCOMPARE(column(table, QStringLiteral("Flag")),
                 QStringList({QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("~"), QStringLiteral("~")}));

        // gridText alone cannot tell a number from a text, so the types of the first row's cells
        // are checked separately.
        QCOMPARE(table.at(0, 1).type(), Value::Type::Number);
        QCOMPARE(table.at(0, 2).type(), Value::Type::Date);
        QCOMPARE(table.at(0, 4).type(), Value::Type::YesNo);
        QCOMPARE(dateTime(table.at(0, 5)), at(2024, 4, 1, 10, 30));
        // A time alone falls on day zero.
        QCOMPARE(dateTime(table.at(1, 5)), at(1899, 12, 30, 18, 45));
    }

    void readsHeaderOnlySheet()
    {
        // A sheet that holds only a header row gives its fields and no rows, not a missing table.
        const Table table = openWorkbook(fixture("values.xls"))->readTable(QStringLiteral("units$"));
        QCOMPARE(table.fieldNames(), QStringList({QStringLiteral("Name"), QStringLiteral("IsSimpleUnit"),
                                                  QStringLiteral("OriginalName"), QStringLiteral("DecimalPlaces")}));
        QCOMPARE(table.rowCount(), 0);
    }

    void readsRegisterMap()
    {
        const Table map = openWorkbook(fixture("register.xls"))->readTable(QStringLiteral("VoucherRegisterMap$"));
        // All sixteen header cells become fields, even though columns such as VATRate are null in
        // some rows.
        QCOMPARE(map.fieldCount(), 16);
        QCOMPARE(column(map, QStringLiteral("ColumnName")),
                 QStringList({QStringLiteral("Sales"), QStringLiteral("VAT"), QStringLiteral("Freight")}));
        QCOMPARE(column(map, QStringLiteral("Order")),
                 QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        QCOMPARE(column(map, QStringLiteral("VATRate")),
                 QStringList({QStringLiteral("~"), QStringLiteral("12.5"), QStringLiteral("~")}));
        // A second reader on the same file. The VAT column mixes whole amounts, an empty cell and
        // a decimal amount.
        const Table register_ = openWorkbook(fixture("register.xls"))->readTable(QStringLiteral("VoucherRegister$"));
        QCOMPARE(register_.rowCount(), 4);
        QCOMPARE(column(register_, QStringLiteral("VAT")),
                 QStringList(
                     {QStringLiteral("1250"), QStringLiteral("500"), QStringLiteral("~"), QStringLiteral("106.31")}));
    }

    void transactionsInVoucherOrder()
    {
        // Not const, because sortInOrder reorders the rows in place.
        Table table = openWorkbook(fixture("transactions.xls"))->readTable(QStringLiteral("Transactions$"));
        QCOMPARE(table.rowCount(), 10);
        sources::sortInOrder(table, sources::voucherOrderFields());
        // Rows with blank voucher cells, the blank row among them, sort first: the order puts nulls first.
        QCOMPARE(column(table, QStringLiteral("Ledger")),
                 QStringList({QStringLiteral("~"), QStringLiteral("Sharma Traders"), QStringLiteral("Cash"),
                              QStringLiteral("Cash"), QStringLiteral("Discount Received"), QStringLiteral("Rao & Sons"),
                              QStringLiteral("Office Rent"), QStringLiteral("Office Rent"), QStringLiteral("Cash"),
                              QStringLiteral("State Bank")}));
        // Only the VchNo of the last five rows are compared.
        QCOMPARE(column(table, QStringLiteral("VchNo")).mid(5),
                 QStringList({QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("2"),
                              QStringLiteral("R-1")}));

        Table withoutSrNo =
            openWorkbook(fixture("transactions-no-srno.xls"))->readTable(QStringLiteral("Transactions$"));
        // The same sort on the fixture named for lacking SrNo must throw a RuntimeError rather
        // than return.
        QVERIFY_THROWS_EXCEPTION(errors::RuntimeError,
                                 sources::sortInOrder(withoutSrNo, sources::voucherOrderFields()));
    }

    void readsFormulaResults()
    {
        biffwriter::Workbook book;
        // A style with a date-time format, so the formula's number 45383.4375 reads as 1 April
        // 2024 at 10:30, since 0.4375 of a day is 10.5 hours.
        const quint16 dateTimeStyle = book.styleWithFormat(QStringLiteral("dd/mm/yyyy hh:mm"));
        // 20000 + 12767 = 32767 characters, the most a cell holds, mixing characters that fit in
        // one byte with ones that need two.
        const QString longText = QString(20000, QLatin1Char('a')) + QString(12767, QChar(0x20B9));
        book.addSheet(QStringLiteral("Formulas"))
            .label(0, 0, QStringLiteral("Amount"))
            .formulaText(0, 1, QStringLiteral("Party"))
            .formulaNumber(1, 0, 1500.5)
            .formulaText(1, 1, QStringLiteral("Sharma Traders"))
            .formulaBoolean(2, 0, true)
            .formulaBoolean(2, 1, false)
            .formulaError(3, 0, 0x2A) // #N/A
            .formulaEmpty(3, 1)
            .formulaNumber(4, 0, 45383.4375, dateTimeStyle)
            .formulaText(4, 1, longText);
        // The header row mixes a label and a formula's text result, and both become field names.
        const Table table = readSheet(book, QStringLiteral("Formulas$"));
        QCOMPARE(table.fieldNames(), QStringList({QStringLiteral("Amount"), QStringLiteral("Party")}));
        // Down the Amount column: a numeric result, a true boolean shown as Yes, the error shown
        // as #N/A, and the date-time result with its time.
        QCOMPARE(column(table, QStringLiteral("Amount")),
                 QStringList({QStringLiteral("1500.5"), QStringLiteral("Yes"), QStringLiteral("#N/A"),
                              QStringLiteral("20240401 10:30:00")}));
        // The #N/A text alone could be a label, so that cell's type is checked as an error.
        QCOMPARE(table.at(2, 0).type(), Value::Type::Error);
        // The fourth Party cell is the long text, compared in full below. The empty formula result
        // reads as null.
        QCOMPARE(column(table, QStringLiteral("Party")).first(3),
                 QStringList({QStringLiteral("Sharma Traders"), QStringLiteral("No"), QStringLiteral("~")}));
        QCOMPARE(dateTime(table.at(3, 0)), at(2024, 4, 1, 10, 30));
        QCOMPARE(table.at(3, 1).toText(), longText);
    }

    void readsSharedStringsOverContinueRecords()
    {
        // The first text fills most of the first record, so that the second one runs into a CONTINUE record
        // after 210 characters, one byte each, and goes on there two bytes each. Rich texts with phonetic data
        // then cross record boundaries in their characters, runs and phonetic bytes; a text of the most
        // characters a cell holds runs over eight records.
        const QString filler(8000, QLatin1Char('x'));
        // 250 one-byte characters followed by 50 that need two, so the text changes width partway
        // through.
        const QString crossing = QString(250, QLatin1Char('a')) + QString(50, QChar(0x20B9));
        const QString longest = QString(32767, QChar(0x0915));
        biffwriter::Workbook book;
        biffwriter::Sheet &sheet = book.addSheet(QStringLiteral("Texts"));
        sheet.label(0, 0, QStringLiteral("Text")).label(0, 1, QStringLiteral("Row"));
        sheet.shared(1, 0, filler).shared(2, 0, crossing).shared(3, 0, longest);
        QStringList expected{filler, crossing, longest};
        // 2000 further texts, each its own shared entry. The two further arguments to shared make
        // each a rich text whose run and phonetic bytes fall across record boundaries at varied
        // places.
        for (int i = 0; i < 2000; ++i) {
            expected.append(QStringLiteral("Item %1 ₹").arg(i));
            sheet.shared(4 + i, 0, expected.last(), 2, 6);
        }
        // Each text row also gets its row number as an RK integer, so a misplaced or skipped
        // string shows up in the wrong row: row 1 holds the filler and 1, and row 2003 holds the
        // last item and 2003.
        for (int row = 1; row <= expected.size(); ++row)
            sheet.rk(row, 1, rkInteger(row));
        // Row 2004 repeats the filler as a separate entry with no number beside it, so the table
        // has one row more than expected holds.
        sheet.shared(expected.size() + 1, 0, filler); // the same text again, as a second entry

        const Table table = readSheet(book, QStringLiteral("Texts$"));
        QCOMPARE(table.rowCount(), expected.size() + 1);
        for (qsizetype row = 0; row < expected.size(); ++row) {
            QCOMPARE(table.at(row, 0).toText(), expected.at(row));
            QCOMPARE(table.at(row, 1).toNumber(), double(row + 1));
        }
        QCOMPARE(table.at(expected.size(), 0).toText(), filler);
    }

    void readsNumbersOfEveryRecord()
    {
        biffwriter::Workbook book;
        // Built-in format 14 reads as a date, as the built-in date row of readsDatesByFormat also
        // shows. The three values mulRk writes on row 7 therefore read as dates: 1 as 1 January
        // 1900, 45383 as 1 April 2024, and 2.5 as noon on 2 January 1900.
        const quint16 dateStyle = book.styleWithBuiltInFormat(14);
        book.addSheet(QStringLiteral("Numbers"))
            .label(0, 0, QStringLiteral("Value"))
            .rk(1, 0, rkInteger(12))
            .rk(2, 0, rkInteger(-5))
            .rk(3, 0, rkInteger(1234, true))
            .rk(4, 0, rkDouble(1.5))
            .rk(5, 0, rkDouble(1.5, true))
            .number(6, 0, -0.1)
            .mulRk(7, 0, {rkInteger(1), rkInteger(45383), rkDouble(2.5)}, dateStyle)
            .number(8, 0, std::numeric_limits<double>::quiet_NaN());
        const Table table = readSheet(book, QStringLiteral("Numbers$"));
        // mulRk fills columns 1 and 2 on row 7, where the header row has nothing. Those fields are
        // named F2 and F3 and are null in every other row.
        QCOMPARE(table.fieldNames(),
                 QStringList({QStringLiteral("Value"), QStringLiteral("F2"), QStringLiteral("F3")}));
        // 12.34 comes from 1234 in hundredths and 0.015 from 1.5 in hundredths. The date cell
        // shows 19000101 because serial 1 is the first day of 1900, and NaN shows as nan.
        QCOMPARE(column(table, QStringLiteral("Value")),
                 QStringList({QStringLiteral("12"), QStringLiteral("-5"), QStringLiteral("12.34"),
                              QStringLiteral("1.5"), QStringLiteral("0.015"), QStringLiteral("-0.1"),
                              QStringLiteral("19000101"), QStringLiteral("nan")}));
        // NaN stays a number, which no number column takes, rather than an empty cell that reads as 0.
        QCOMPARE(table.at(7, 0).type(), Value::Type::Number);
        // Column F2 on that row holds serial 45383, and F3 holds 2.5, which is half a day after
        // serial 2.
        QCOMPARE(dateTime(table.at(6, 1)), at(2024, 4, 1));
        QCOMPARE(dateTime(table.at(6, 2)), at(1900, 1, 2, 12));
    }

    // A text whose length says more than its record holds is read as far as the record goes.
    void readsTextsCutByTheirRecord_data()
    {
        // Each row's file is a whole workbook whose Ledgers sheet holds the header Name, then the
        // cut text, then Bank. Reading Bank shows that the reader resumes at the next record.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("text");

        // The hand-made record sits between two ordinary labels, so its row 1 is followed by Bank
        // in row 2.
        const auto withLabel = [](Version version, const QByteArray &body) {
            biffwriter::Workbook book(version);
            book.addSheet(QStringLiteral("Ledgers"))
                .label(0, 0, QStringLiteral("Name"))
                .raw(0x0204, body)
                .label(2, 0, QStringLiteral("Bank"));
            return book.file();
        };
        // Row 1, column 0, style 15 and a stated length of 200 characters, while each row's body
        // supplies only four or five. The reader must take what is there instead of reading on
        // into the next record.
        const QByteArray cell = biffwriter::Body().u16(1).u16(0).u16(15).u16(200).data();
        // A flags byte of zero followed by four one-byte characters.
        QTest::newRow("one byte each") << withLabel(Version::Biff8,
                                                    cell + biffwriter::Body().u8(0).bytes("Cash").data())
                                       << QStringLiteral("Cash");
        const QString twoBytes = QStringLiteral("Касса");
        // Flags that, as the row's name says, announce two-byte characters and formatting runs,
        // then a run count of 3, then five characters as UTF-16 code units. The runs themselves
        // never come.
        QTest::newRow("two bytes each, with formatting runs")
            << withLabel(Version::Biff8,
                         cell + biffwriter::Body().u8(0x09).u16(3).data() +
                             QByteArray(reinterpret_cast<const char *>(twoBytes.utf16()), twoBytes.size() * 2))
            << twoBytes;
        // The BIFF5 text has no flags byte, so the four bytes follow the stated length directly.
        QTest::newRow("BIFF5 bytes") << withLabel(Version::Biff5, cell + QByteArray("Cash")) << QStringLiteral("Cash");
    }
    void readsTextsCutByTheirRecord()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, text);
        // Every row writes over the same cut.xls.
        const QString path = saveBytes(file, QStringLiteral("cut.xls"));
        const Table table = openWorkbook(path)->readTable(QStringLiteral("Ledgers$"));
        QCOMPARE(column(table, QStringLiteral("Name")), QStringList({text, QStringLiteral("Bank")}));
    }

    // Formatting runs or phonetic data that a text's flags announce and its record does not hold, at the record's
    // end, count as none: the text is read, and so is what follows.
    void readsTextsWhoseFormattingTheirRecordLeavesOut_data()
    {
        // The text with missing formatting is placed in a different spot in each row: a format
        // definition, a cell label, or the last shared string. Every row expects both the text's
        // value and the Bank label after it.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("value");

        // Lays out a text as its character count, the flags byte, any formatting counts given,
        // then the characters. The runs or phonetic bytes the counts announce are never appended,
        // so the record ends with the characters.
        const auto text = [](quint8 flags, const QByteArray &formatting, const QByteArray &characters) {
            return biffwriter::Body().u16(quint16(characters.size())).u8(flags).bytes(formatting + characters).data();
        };
        // A format of its own whose text comes without the formatting its flags announce: the cell in that
        // format reads as a date only when the format was read.
        const auto withFormat = [](const QByteArray &format) {
            biffwriter::Workbook book;
            // The format gets index 200 and the number cell's style points at that index, so the
            // cell reads as a date only if this record's text was understood.
            constexpr quint16 index = 200;
            book.addGlobalRecord(0x041E, biffwriter::Body().u16(index).bytes(format).data());
            book.addSheet(QStringLiteral("Ledgers"))
                .label(0, 0, QStringLiteral("Name"))
                .number(1, 0, 45383, book.styleWithBuiltInFormat(index))
                .label(2, 0, QStringLiteral("Bank"));
            return book.file();
        };
        // A run count of two and a phonetic size of twelve bytes, written ahead of the characters.
        // Neither the runs nor the twelve bytes are supplied.
        const QByteArray runs = biffwriter::Body().u16(2).data();
        const QByteArray phonetic = biffwriter::Body().u32(12).data();
        QTest::newRow("format with runs") << withFormat(text(0x08, runs, "dd/mm/yyyy")) << QStringLiteral("20240401");
        QTest::newRow("format with phonetic data")
            << withFormat(text(0x04, phonetic, "dd/mm/yyyy")) << QStringLiteral("20240401");
        // Three bytes after the characters start the phonetic data but fall well short of twelve.
        QTest::newRow("format with runs and phonetic data, some bytes of them there")
            << withFormat(text(0x0C, runs + phonetic, "dd/mm/yyyy") + QByteArray("\x01\x00\x05", 3))
            << QStringLiteral("20240401");

        // The cell's body starts with row 1, column 0 and style 15, then the text as text() lays
        // it out.
        const auto withLabel = [](const QByteArray &label) {
            biffwriter::Workbook book;
            book.addSheet(QStringLiteral("Ledgers"))
                .label(0, 0, QStringLiteral("Name"))
                .raw(0x0204, biffwriter::Body().u16(1).u16(0).u16(15).data() + label)
                .label(2, 0, QStringLiteral("Bank"));
            return book.file();
        };
        QTest::newRow("cell with runs") << withLabel(text(0x08, runs, "Cash")) << QStringLiteral("Cash");
        // The flags announce runs, but the record ends before even their count and the length is
        // zero, so the cell reads as null instead of failing.
        QTest::newRow("empty cell text without the count of its runs")
            << withLabel(text(0x08, {}, {})) << QStringLiteral("~");

        // The last text of the shared string table; the cell after it refers to the one before.
        biffwriter::Workbook shared;
        // The table's record starts with two 32-bit values of 2 and holds two texts: Bank, plain,
        // then Cash, announcing runs and phonetic data the record never supplies.
        shared.addGlobalRecord(0x00FC, biffwriter::Body().u32(2).u32(2).data() + text(0x00, {}, "Bank") +
                                           text(0x0C, runs + phonetic, "Cash"));
        // Row 1 refers to index 1, the cut Cash, and row 2 to index 0, Bank, so reading Bank shows
        // the earlier entry survived the cut one after it.
        shared.addSheet(QStringLiteral("Ledgers"))
            .label(0, 0, QStringLiteral("Name"))
            .sharedIndex(1, 0, 1)
            .sharedIndex(2, 0, 0);
        QTest::newRow("last shared string with runs and phonetic data") << shared.file() << QStringLiteral("Cash");
    }
    void readsTextsWhoseFormattingTheirRecordLeavesOut()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, value);
        const QString path = saveBytes(file, QStringLiteral("formatting.xls"));
        const Table table = openWorkbook(path)->readTable(QStringLiteral("Ledgers$"));
        QCOMPARE(column(table, QStringLiteral("Name")), QStringList({value, QStringLiteral("Bank")}));
    }

    void readsDatesByFormat_data()
    {
        // A row uses its built-in format number only when code is empty. dates1904 switches the
        // workbook's date system before the style is made.
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("builtIn");
        QTest::addColumn<bool>("dates1904");
        QTest::addColumn<double>("serial");
        QTest::addColumn<QDateTime>("date"); // invalid: the cell reads as the number

        // An invalid date marks rows where the cell must stay a number equal to the serial.
        const QDateTime number;
        // 45383 days after 30 December 1899 is 1 April 2024. The fractional rows add time, so 0.75
        // of a day is 18:00.
        QTest::newRow("built-in date") << QString() << 14 << false << 45383.0 << at(2024, 4, 1);
        QTest::newRow("built-in date-time") << QString() << 22 << false << 45383.75 << at(2024, 4, 1, 18);
        // 0.78125 of a day is 18.75 hours, which is 18:45.
        QTest::newRow("built-in time") << QString() << 18 << false << 0.78125 << at(1899, 12, 30, 18, 45);
        QTest::newRow("East Asian date") << QString() << 57 << false << 45383.0 << at(2024, 4, 1);
        QTest::newRow("built-in number") << QString() << 4 << false << 45383.0 << number;
        QTest::newRow("General") << QString() << 0 << false << 45383.0 << number;
        // These custom codes hold day, month, year or time parts, and each reads as a date despite
        // a day-first order, a locale tag or a text section.
        QTest::newRow("day first") << QStringLiteral("dd/mm/yyyy") << 0 << false << 45383.0 << at(2024, 4, 1);
        QTest::newRow("locale and text section")
            << QStringLiteral("[$-409]d mmmm yyyy;@") << 0 << false << 45383.0 << at(2024, 4, 1);
        // 86400 × 0.000011574 is 0.9999936 seconds, so the expected 00:00:01 needs rounding to the
        // nearest second, not truncation.
        QTest::newRow("seconds") << QStringLiteral("hh:mm:ss") << 0 << false << 45383.000011574
                                 << at(2024, 4, 1, 0, 0, 1);
        // An elapsed-hours code counts as a time format. 1.5 is serial 1, the first of January
        // 1900, plus twelve hours.
        QTest::newRow("elapsed hours") << QStringLiteral("[h]") << 0 << false << 1.5 << at(1900, 1, 1, 12);
        // Serials 1 to 59 count from 31 December 1899, as Excel shows them; from 60 on they count from 30
        // December, past the 29 February 1900 that Excel counts and that never was.
        QTest::newRow("first day of 1900") << QStringLiteral("yyyy-mm-dd") << 0 << false << 1.0 << at(1900, 1, 1);
        QTest::newRow("28 February 1900")
            << QStringLiteral("yyyy-mm-dd hh:mm") << 0 << false << 59.75 << at(1900, 2, 28, 18);
        // Serial 60 is the 29 February 1900 that Excel counts. Counted from 30 December, it falls
        // on 28 February, the same day as serial 59.
        QTest::newRow("serial 60") << QStringLiteral("yyyy-mm-dd") << 0 << false << 60.0 << at(1900, 2, 28);
        QTest::newRow("1 March 1900") << QStringLiteral("yyyy-mm-dd") << 0 << false << 61.0 << at(1900, 3, 1);
        QTest::newRow("time alone") << QStringLiteral("hh:mm") << 0 << false << 0.5 << at(1899, 12, 30, 12);
        // In the 1904 system serial 0 is 1 January 1904, so serial 1 is 2 January.
        QTest::newRow("1904 system, first days") << QStringLiteral("yyyy-mm-dd") << 0 << true << 1.0 << at(1904, 1, 2);
        // 43921 days after 1 January 1904 is 1 April 2024, which is 1462 fewer than the 45383 of
        // the same day in the 1900 system.
        QTest::newRow("1904 system") << QStringLiteral("yyyy-mm-dd") << 0 << true << 43921.5 << at(2024, 4, 1, 12);
        // A time alone is one in either system.
        QTest::newRow("1904 system, time alone") << QStringLiteral("hh:mm") << 0 << true << 0.5 << at(1899, 12, 30, 12);
        // The codes from here on hold date letters only inside quotes, after a backslash or within
        // brackets, or none at all, so each cell stays a number.
        QTest::newRow("quoted days") << QStringLiteral("0 \"days\"") << 0 << false << 45383.0 << number;
        QTest::newRow("escaped d") << QStringLiteral("0\\d") << 0 << false << 45383.0 << number;
        QTest::newRow("colour and condition")
            << QStringLiteral("[Red][<0]#,##0;[Blue]#,##0") << 0 << false << 45383.0 << number;
        QTest::newRow("accounting") << QStringLiteral("_-* #,##0.00_-;-* #,##0.00_-;_-* \"-\"??_-;_-@_-") << 0 << false
                                    << 45383.0 << number;
        QTest::newRow("scientific") << QStringLiteral("0.00E+00") << 0 << false << 45383.0 << number;
        // A negative serial lies before the first day and 2958466 lies past the year 9999.
        // Although the format is a date, each cell keeps its number.
        QTest::newRow("before the first day") << QStringLiteral("dd/mm/yyyy") << 0 << false << -1.0 << number;
        QTest::newRow("after 9999") << QStringLiteral("dd/mm/yyyy") << 0 << false << 2958466.0 << number;
    }

    void readsDatesByFormat()
    {
        QFETCH(QString, code);
        QFETCH(int, builtIn);
        QFETCH(bool, dates1904);
        QFETCH(double, serial);
        QFETCH(QDateTime, date);

        biffwriter::Workbook book;
        if (dates1904)
            book.setDates1904();
        // A built-in number is turned into a style directly, while a custom code gets a new style
        // with a format of its own.
        const quint16 style =
            code.isEmpty() ? book.styleWithBuiltInFormat(quint16(builtIn)) : book.styleWithFormat(code);
        book.addSheet(QStringLiteral("Dates")).label(0, 0, QStringLiteral("When")).number(1, 0, serial, style);
        // at(0, 0) is the first data row, because the sheet's row 0 holds the header When.
        const Value value = readSheet(book, QStringLiteral("Dates$")).at(0, 0);
        if (date.isValid()) {
            QCOMPARE(dateTime(value), date);
        } else {
            // A number row must keep both its type and its exact serial, not a rounded or
            // converted one.
            QCOMPARE(value.type(), Value::Type::Number);
            QCOMPARE(value.toNumber(), serial);
        }
    }

    // A number in a percent format reads as the text of the figure the sheet shows: its own digits, the point
    // two places on, and "%". A "%" that the format quotes or escapes is text, and the number stays a number.
    void readsPercentsAsShown_data()
    {
        // An empty shown marks rows where the cell must stay a number equal to the input.
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("builtIn");
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("shown"); // "" where the cell reads as the number

        // 0.125 gives 12.5%: the number's own digits with the point moved two places, whatever
        // decimals the format asks for. Likewise 0.12345 in a 0% format gives 12.345%, and 0.2
        // with 0.0% gives 20%, not 20.0%.
        QTest::newRow("a rate") << QStringLiteral("0.0%") << 0 << 0.125 << QStringLiteral("12.5%");
        QTest::newRow("built-in 0%") << QString() << 9 << 0.07 << QStringLiteral("7%");
        QTest::newRow("built-in 0.00%") << QString() << 10 << -0.5 << QStringLiteral("-50%");
        QTest::newRow("more than whole") << QStringLiteral("0%") << 0 << 3.0 << QStringLiteral("300%");
        QTest::newRow("small") << QStringLiteral("0.00%") << 0 << 0.0001 << QStringLiteral("0.01%");
        QTest::newRow("more decimals than the format shows")
            << QStringLiteral("0%") << 0 << 0.12345 << QStringLiteral("12.345%");
        QTest::newRow("zero") << QStringLiteral("0%") << 0 << 0.0 << QStringLiteral("0%");
        QTest::newRow("with a colour") << QStringLiteral("[Red]0.0%;[Blue]-0.0%") << 0 << 0.2 << QStringLiteral("20%");
        QTest::newRow("quoted sign") << QStringLiteral("0.00\"%\"") << 0 << 12.5 << QString();
        QTest::newRow("escaped sign") << QStringLiteral("0\\%") << 0 << 12.5 << QString();
        // Day letters before the sign make the code a date format, which wins over the percent, so
        // 45383 reads as 1 April 2024.
        QTest::newRow("date before percent") << QStringLiteral("dd%") << 0 << 45383.0 << QStringLiteral("20240401");
    }
    void readsPercentsAsShown()
    {
        QFETCH(QString, code);
        QFETCH(int, builtIn);
        QFETCH(double, number);
        QFETCH(QString, shown);

        biffwriter::Workbook book;
        const quint16 style =
            code.isEmpty() ? book.styleWithBuiltInFormat(quint16(builtIn)) : book.styleWithFormat(code);
        book.addSheet(QStringLiteral("Rates")).label(0, 0, QStringLiteral("Rate")).number(1, 0, number, style);
        const Value value = readSheet(book, QStringLiteral("Rates$")).at(0, 0);
        // A percent cell is compared through gridText, because the figure with its sign is what
        // the sheet shows.
        if (shown.isEmpty()) {
            QCOMPARE(value.type(), Value::Type::Number);
            QCOMPARE(value.toNumber(), number);
        } else {
            QCOMPARE(sources::gridText(value), shown);
        }
    }

    // Every error value, as a constant and as a formula's saved result, reads as the error it is.
    void readsErrorValues()
    {
        biffwriter::Workbook book;
        biffwriter::Sheet &sheet = book.addSheet(QStringLiteral("Errors"));
        sheet.label(0, 0, QStringLiteral("Constant")).label(0, 1, QStringLiteral("Formula"));
        // Eight codes in order, paired one for one with the expected texts below. The last has no
        // name of its own, so it reads as #ERR followed by its decimal number, 0x2B being 43.
        const QList<quint8> codes{0x00, 0x07, 0x0F, 0x17, 0x1D, 0x24, 0x2A, 0x2B};
        // Each row writes the same code twice: as a constant in column 0 and as a formula's saved
        // result in column 1.
        for (int row = 0; row < codes.size(); ++row)
            sheet.error(row + 1, 0, codes.at(row)).formulaError(row + 1, 1, codes.at(row));
        const Table table = readSheet(book, QStringLiteral("Errors$"));
        const QStringList shown{QStringLiteral("#NULL!"), QStringLiteral("#DIV/0!"), QStringLiteral("#VALUE!"),
                                QStringLiteral("#REF!"),  QStringLiteral("#NAME?"),  QStringLiteral("#NUM!"),
                                QStringLiteral("#N/A"),   QStringLiteral("#ERR43")};
        QCOMPARE(column(table, QStringLiteral("Constant")), shown);
        QCOMPARE(column(table, QStringLiteral("Formula")), shown);
        // The formula column is also checked for the Error type, since a result that came back as
        // text with the same letters would pass the text comparison.
        for (qsizetype row = 0; row < table.rowCount(); ++row)
            QCOMPARE(table.at(row, 1).type(), Value::Type::Error);
    }

    void readsBiff5Workbook()
    {
        biffwriter::Workbook book(Version::Biff5);
        // Code page 1251 is Windows Cyrillic. The labels are stored as its bytes, so the names and
        // texts below match only if the reader decodes that page.
        book.setCodePage(1251);
        const quint16 dateStyle = book.styleWithFormat(QStringLiteral("dd.mm.yyyy"));
        // A chart sheet ahead of the worksheet must neither appear among the names nor shift where
        // the worksheet is found.
        book.addSheet(QStringLiteral("Chart"), SheetKind::Chart);
        book.addSheet(QStringLiteral("Счета"))
            .label(0, 0, QStringLiteral("Наименование"))
            .label(0, 1, QStringLiteral("Сумма"))
            .label(0, 2, QStringLiteral("Дата"))
            .label(1, 0, QStringLiteral("Касса"))
            .number(1, 1, 1500.5)
            .number(1, 2, 45383, dateStyle)
            .formulaText(2, 0, QStringLiteral("Итого"))
            .formulaNumber(2, 1, 1500.5)
            .boolean(2, 2, true);
        const QString path = save(book);
        const auto reader = openWorkbook(path);
        QCOMPARE(names(reader->tables()), QStringList({QStringLiteral("Счета$")}));
        const Table table = reader->readTable(QStringLiteral("Счета$"));
        QCOMPARE(table.fieldNames(),
                 QStringList({QStringLiteral("Наименование"), QStringLiteral("Сумма"), QStringLiteral("Дата")}));
        QCOMPARE(column(table, QStringLiteral("Наименование")),
                 QStringList({QStringLiteral("Касса"), QStringLiteral("Итого")}));
        QCOMPARE(column(table, QStringLiteral("Сумма")),
                 QStringList({QStringLiteral("1500.5"), QStringLiteral("1500.5")}));
        // The Дата column holds a date in row 1 and a boolean in row 2. Each cell keeps its own
        // type, shown as 20240401 and Yes.
        QCOMPARE(column(table, QStringLiteral("Дата")),
                 QStringList({QStringLiteral("20240401"), QStringLiteral("Yes")}));
    }

    void readsUsedRange()
    {
        // The dimensions record claims all 65,536 rows and 256 columns; blank cells with formatting only do not
        // count, a cell past the declared range does.
        biffwriter::Workbook book;
        // declare sets the size the sheet claims for itself. blank writes a formatted cell with no
        // value, here at column 200 and at row 9000, far outside the cells that hold values.
        book.addSheet(QStringLiteral("Declared"))
            .declare(65536, 256)
            .label(0, 0, QStringLiteral("Name"))
            .label(0, 1, QStringLiteral("Amount"))
            .label(1, 0, QStringLiteral("Cash"))
            .blank(1, 200)
            .blank(9000, 1);
        // This claim of two rows and one column is smaller than what the cells need. The number at
        // row 4, column 2 widens the table to three fields and four data rows.
        book.addSheet(QStringLiteral("Beyond"))
            .label(0, 0, QStringLiteral("Name"))
            .label(1, 0, QStringLiteral("Cash"))
            .declare(2, 1)
            .number(4, 2, 7);
        // Claims the whole sheet size but holds no cells at all.
        book.addSheet(QStringLiteral("Empty")).declare(65536, 256);
        const auto reader = openWorkbook(save(book));

        const Table declared = reader->readTable(QStringLiteral("Declared$"));
        QCOMPARE(declared.fieldNames(), QStringList({QStringLiteral("Name"), QStringLiteral("Amount")}));
        // Only the Cash row counts: the blank at row 9000 adds no rows, and the one at column 200
        // adds no fields.
        QCOMPARE(declared.rowCount(), 1);

        const Table beyond = reader->readTable(QStringLiteral("Beyond$"));
        QCOMPARE(beyond.fieldNames(),
                 QStringList({QStringLiteral("Name"), QStringLiteral("F2"), QStringLiteral("F3")}));
        // F2 and F3 are named for their positions. F3 is null above the 7 in its fourth data row.
        QCOMPARE(column(beyond, QStringLiteral("F3")),
                 QStringList({QStringLiteral("~"), QStringLiteral("~"), QStringLiteral("~"), QStringLiteral("7")}));

        const Table empty = reader->readTable(QStringLiteral("Empty$"));
        // A sheet with no cells yields no fields and no rows, whatever size it claims.
        QCOMPARE(empty.fieldCount(), 0);
        QCOMPARE(empty.rowCount(), 0);
    }

    void skipsEmbeddedObjects()
    {
        // A drawing with a text box (their CONTINUE records hold no cells) and an embedded chart, whose own
        // substream sits inside the sheet's and has cells of its own.
        const QByteArray cellLike = biffwriter::record(0x0203, biffwriter::Body().u16(1).u16(0).u16(15).f64(99).data());
        biffwriter::Workbook book;
        // Between Cash and Bank come a drawing and a text box, a record whose body holds cellLike,
        // then a nested substream with a number at row 5, column 3, and its closing record.
        book.addSheet(QStringLiteral("Ledgers"))
            .label(0, 0, QStringLiteral("Name"))
            .label(1, 0, QStringLiteral("Cash"))
            .raw(0x00EC, QByteArray(40, '\x0F'))
            .raw(0x01B6, QByteArray(18, '\0'))
            .raw(0x003C, cellLike)
            .raw(0x0809, biffwriter::Body().u16(0x0600).u16(0x0020).u32(0).u32(0).u32(0).data())
            .number(5, 3, 42)
            .raw(0x000A, QByteArray())
            .label(2, 0, QStringLiteral("Bank"));
        const Table table = readSheet(book, QStringLiteral("Ledgers$"));
        // A single field shows that the 42 in column 3 was not taken, and Cash followed by Bank
        // shows that the 99 was not taken either.
        QCOMPARE(table.fieldNames(), QStringList({QStringLiteral("Name")}));
        QCOMPARE(column(table, QStringLiteral("Name")), QStringList({QStringLiteral("Cash"), QStringLiteral("Bank")}));
    }

    void refusesEncryptedWorkbooks()
    {
        // RC4 encryption, as Excel writes a workbook saved with a password to open it.
        biffwriter::Workbook book;
        book.addGlobalRecord(0x002F, biffwriter::Body().u16(1).u16(1).u16(1).bytes(QByteArray(48, '\x5A')).data());
        book.addSheet(QStringLiteral("Ledgers")).label(0, 0, QStringLiteral("Name"));
        const QString encrypted = save(book, QStringLiteral("encrypted.xls"));
        // An encrypted .xlsx is a compound document holding the encrypted package.
        const QString package =
            saveBytes(biffwriter::compoundDocument(QByteArray(4096, '\x33'), QStringLiteral("EncryptedPackage")),
                      QStringLiteral("package.xls"));
        // Both files must give the same description, which readFailure returns only for an
        // OpenFailed error: one is a workbook with an encryption record, the other a compound
        // document holding only an encrypted package.
        for (const QString &path : {encrypted, package}) {
            QCOMPARE(readFailure(path), QStringLiteral("Could not decrypt file: the workbook '") + path +
                                            QStringLiteral("' is protected by a password."));
        }
    }

    void refusesDamagedWorkbooks_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("reason");

        // One valid workbook whose stream is damaged below in several ways. The shared texts give
        // it a shared string table, and the number gives the edits a record to find.
        biffwriter::Workbook book;
        book.addSheet(QStringLiteral("Ledgers"))
            .shared(0, 0, QStringLiteral("Name"))
            .shared(1, 0, QStringLiteral("Cash"))
            .number(1, 1, 12);
        // stream() gives the workbook stream without the compound document around it, so bytes can
        // be cut or changed before inFile wraps them again under the name Workbook.
        const QByteArray stream = book.stream();
        const auto inFile = [](const QByteArray &bytes) {
            return biffwriter::compoundDocument(bytes, QStringLiteral("Workbook"));
        };

        // The three cuts remove 10, 2 and 4 bytes from the end. The test expects them to fall
        // inside a record's body, inside a record's header, and exactly on the end record, as each
        // row's reason says.
        QTest::newRow("cut inside a record")
            << inFile(stream.first(stream.size() - 10))
            << QStringLiteral("is damaged: a record runs past the end of the workbook.");
        QTest::newRow("cut inside a record header")
            << inFile(stream.first(stream.size() - 2)) << QStringLiteral("is damaged: a record is cut off.");
        QTest::newRow("no end record") << inFile(stream.first(stream.size() - 4))
                                       << QStringLiteral("is damaged: a sheet ends before its end record.");
        QByteArray longRecord = stream;
        // Looks for the number record's type as two little-endian bytes, 03 02 for 0x0203, and
        // takes the last match.
        const qsizetype number = longRecord.lastIndexOf(QByteArray::fromHex("0302"));
        // The two bytes after the type are the record's length. FF 7F makes it 0x7FFF, 32767
        // bytes, far past the end of the stream.
        longRecord[number + 2] = '\xFF';
        longRecord[number + 3] = '\x7F';
        QTest::newRow("record length past the end")
            << inFile(longRecord) << QStringLiteral("is damaged: a record runs past the end of the workbook.");
        QByteArray shortRecord = stream;
        // The length's low byte becomes 8 and six body bytes after the first eight are removed, so
        // the stream after the record stays readable while the number record is too short for its
        // contents.
        shortRecord[number + 2] = '\x08';
        shortRecord.remove(number + 4 + 8, 6);
        QTest::newRow("number record too short")
            << inFile(shortRecord) << QStringLiteral("is damaged: a record is shorter than its contents.");

        biffwriter::Workbook missing;
        // The table claims five strings but holds only Name, and row 1 refers to index 3, a text
        // that was never written.
        missing.overstateSharedStrings(5);
        missing.addSheet(QStringLiteral("Ledgers")).shared(0, 0, QStringLiteral("Name")).sharedIndex(1, 0, 3);
        QTest::newRow("string count larger than the table")
            << missing.file()
            << QStringLiteral("is damaged: a cell refers to a text that the shared string table does not hold.");

        biffwriter::Workbook wide;
        // Column index 256 is one past IV, the 256th and last column, whose index is 255.
        wide.addSheet(QStringLiteral("Ledgers")).label(0, 0, QStringLiteral("Name")).number(1, 256, 1);
        QTest::newRow("cell beyond column IV")
            << wide.file() << QStringLiteral("is damaged: a cell lies beyond the last column of its sheet.");

        QByteArray farSheet = stream;
        // The first match of the bytes 85 00 is taken as the sheet's bound record. The four bytes
        // after its header, where the sheet lies in the stream, become 0x7FFFFFFF.
        const qsizetype boundSheet = farSheet.indexOf(QByteArray::fromHex("8500"));
        farSheet.replace(boundSheet + 4, 4, QByteArray::fromHex("ffffff7f"));
        QTest::newRow("sheet outside the workbook")
            << inFile(farSheet) << QStringLiteral("is damaged: a sheet lies outside the workbook.");

        const QByteArray file = book.file();
        // Half a compound document breaks its file structure before any workbook stream can be
        // looked for.
        QTest::newRow("cut compound document")
            << file.first(file.size() / 2) << QStringLiteral("is damaged: its file structure cannot be read.");
        // A compound document whose only stream is named WordDocument, and one whose Workbook
        // stream holds 600 zero bytes, are both refused as holding no workbook.
        QTest::newRow("Word document") << biffwriter::compoundDocument(QByteArray(600, 'w'),
                                                                       QStringLiteral("WordDocument"))
                                       << QStringLiteral("holds no workbook.");
        QTest::newRow("stream of no workbook") << inFile(QByteArray(600, '\0')) << QStringLiteral("holds no workbook.");
        // A bare record stream with no compound document around it, starting with a record that
        // marks an Excel 4.0 workbook and padded with 600 zero bytes.
        QTest::newRow("Excel 4.0 workbook")
            << biffwriter::record(0x0409, biffwriter::Body().u16(0).u16(0x0100).u16(0).data()) + QByteArray(600, '\0')
            << QStringLiteral("is a workbook of Excel 4.0 or older; save it as an Excel 97-2003 workbook (.xls).");
        // Bytes that start with the zip signature PK, repeated, are named as a newer Excel
        // workbook even with no real package behind them.
        QTest::newRow("xlsx") << QByteArray("PK\x03\x04\x14\x00\x06\x00", 8).repeated(200)
                              << QStringLiteral("is an Excel 2007 or later workbook; save it as an Excel 97-2003 "
                                                "workbook (.xls).");
        QTest::newRow("xlsx package") << biffwriter::xlsxWorkbook()
                                      << QStringLiteral("is an Excel 2007 or later workbook; save it as an Excel "
                                                        "97-2003 workbook (.xls).");
        QTest::newRow("ods package") << biffwriter::odsSpreadsheet()
                                     << QStringLiteral("is an OpenDocument spreadsheet; save it as an Excel 97-2003 "
                                                       "workbook (.xls).");
        // A text file and an empty file carry no signature the reader knows, so both get the
        // general refusal.
        QTest::newRow("text file") << QByteArray("Name,Parent\nCash,Cash-in-hand\n")
                                   << QStringLiteral("is not an Excel 97-2003 workbook (.xls).");
        QTest::newRow("empty file") << QByteArray() << QStringLiteral("is not an Excel 97-2003 workbook (.xls).");

        biffwriter::Workbook codePage(Version::Biff5);
        // 9999 is not a code page the reader can decode, and the refusal names the number.
        codePage.setCodePage(9999);
        codePage.addSheet(QStringLiteral("Ledgers")).number(0, 0, 1);
        QTest::newRow("unknown code page")
            << codePage.file() << QStringLiteral("uses a character set that cannot be read (code page 9999).");

        // A BIFF5 workbook's texts are bytes of its code page; a byte the code page gives no character (Windows reads
        // the five Windows-1252 leaves undefined as C1 control characters) is refused where it stands, as a text
        // file's is.
        biffwriter::Workbook undefinedInCell(Version::Biff5);
        undefinedInCell.setCodePage(1252);
        // Café is valid in code page 1252 and must read. Only the cell at row 2, column 1 holds
        // the byte 0x81, so the message names B3, counting rows from 1 and columns from A.
        undefinedInCell.addSheet(QStringLiteral("Ledgers"))
            .label(0, 0, QStringLiteral("Name"))
            .label(1, 0, QStringLiteral("Caf\u00e9"))
            .label(2, 1, QStringLiteral("Sharma") + QChar(0x81));
        QTest::newRow("code page 1252, byte 0x81 in a label")
            << undefinedInCell.file()
            << QStringLiteral("cannot be read: the cell B3 of the sheet 'Ledgers' holds the byte 0x81, which is no "
                              "character in the workbook's code page 1252.");
        biffwriter::Workbook undefinedInFormula(Version::Biff5);
        undefinedInFormula.setCodePage(1252);
        // Row 1, column 27 is AB2: A to Z cover columns 0 to 25, so 26 is AA and 27 is AB, and row
        // 1 is the second row.
        undefinedInFormula.addSheet(QStringLiteral("Ledgers"))
            .label(0, 0, QStringLiteral("Name"))
            .formulaText(1, 27, QChar(0x9D) + QStringLiteral("x"));
        QTest::newRow("code page 1252, byte 0x9D in a formula's text")
            << undefinedInFormula.file()
            << QStringLiteral("cannot be read: the cell AB2 of the sheet 'Ledgers' holds the byte 0x9D, which is no "
                              "character in the workbook's code page 1252.");
        biffwriter::Workbook undefinedInName(Version::Biff5);
        undefinedInName.setCodePage(1252);
        // The undefined byte sits in the sheet's name, so the message names no cell.
        undefinedInName.addSheet(QStringLiteral("Ledgers") + QChar(0x8F)).label(0, 0, QStringLiteral("Name"));
        QTest::newRow("code page 1252, byte 0x8F in a sheet's name")
            << undefinedInName.file()
            << QStringLiteral("cannot be read: the name of a sheet holds the byte 0x8F, which is no character in the "
                              "workbook's code page 1252.");
    }

    void refusesDamagedWorkbooks()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, reason);
        const QString path = saveBytes(file, QStringLiteral("damaged.xls"));
        // Every row writes over damaged.xls and must fail as an open failure with the row's reason
        // after the path.
        QCOMPARE(readFailure(path), notInFormat(path, reason));
    }

    // Files named as a workbook format the reader does not read are read by what they hold: a workbook the reader
    // reads is read whatever its name, any other file refused with the reason its contents give, as under any
    // other name.
    void refusesOtherWorkbookFormats_data()
    {
        // An empty reason marks a file that must be read despite its name.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        const QString newer =
            QStringLiteral("is an Excel 2007 or later workbook; save it as an Excel 97-2003 workbook (.xls).");
        const QString openDocument =
            QStringLiteral("is an OpenDocument spreadsheet; save it as an Excel 97-2003 workbook (.xls).");
        biffwriter::Workbook book;
        book.addSheet(QStringLiteral("Ledgers")).label(0, 0, QStringLiteral("Name"));
        // Matching ignores case, as the capital XLSM shows, and a package is judged by its
        // contents, not its extension, as the ods named xlsx shows.
        QTest::newRow("xlsx") << biffwriter::xlsxWorkbook() << "Book.xlsx" << newer;
        QTest::newRow("xlsm in capitals") << biffwriter::xlsxWorkbook() << "BOOK.XLSM" << newer;
        QTest::newRow("ods") << biffwriter::odsSpreadsheet() << "Book.ods" << openDocument;
        QTest::newRow("ods named xlsx") << biffwriter::odsSpreadsheet() << "Book.xlsx" << openDocument;
        QTest::newRow("empty xlsx") << QByteArray() << "Book.xlsx"
                                    << "is not an Excel 97-2003 workbook (.xls).";
        QTest::newRow("xls named xlsx") << book.file() << "Book.xlsx" << QString();
        QTest::newRow("xls named ods") << book.file() << "Book.ods" << QString();
    }
    void refusesOtherWorkbookFormats()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, name);
        QFETCH(QString, reason);
        const QString path = saveBytes(file, name);
        // Every row's name must count as another workbook format. The check that follows looks at
        // the contents.
        QVERIFY(sources::namesOtherWorkbookFormat(path));
        // requireReadableWorkbook either returns or throws the same OpenFailed refusal the reader
        // gives. A readable file is then opened with WorkbookReader directly and must list its one
        // sheet.
        try {
            sources::requireReadableWorkbook(path);
            QVERIFY2(reason.isEmpty(), "the file was read");
            QCOMPARE(sources::WorkbookReader(path).tables().size(), 1);
        } catch (const errors::RuntimeError &error) {
            QVERIFY2(!reason.isEmpty(), qPrintable(error.description()));
            QCOMPARE(error.number(), sources::SourceErr::OpenFailed);
            QCOMPARE(error.description(), notInFormat(path, reason));
        }
        // Names that must not count: the reader's own extension, a text format, an extension that
        // only begins with xlsx, and an OpenDocument text's extension.
        for (const char *other : {"Book.xls", "Book.csv", "Book.xlsx.bak", "Book.odt"})
            QVERIFY(!sources::namesOtherWorkbookFormat(m_dir.filePath(QString::fromLatin1(other))));
    }

    void refusesMissingFile()
    {
        // A missing file gets its own description, without the not-in-format prefix.
        const QString missing = m_dir.filePath(QStringLiteral("missing.xls"));
        QCOMPARE(readFailure(missing), QStringLiteral("Could not find file '") + missing + QStringLiteral("'."));
    }

    // A file that holds less than its size said when it was opened (another program shortened it meanwhile) is
    // refused. A kernel attribute file shows it: its size is a page, its text a few bytes.
    void refusesAFileThatReadsShort()
    {
        const QString attribute = QStringLiteral("/sys/devices/system/cpu/online");
        QFile probe(attribute);
        // The test needs a file whose reported size exceeds what reading it yields. If the probe
        // cannot be opened or reads as long as its size, that premise fails and the test is
        // skipped.
        if (!probe.open(QIODevice::ReadOnly) || probe.size() <= probe.readAll().size())
            QSKIP("no file here reads shorter than its size");
        const QString path = m_dir.filePath(QStringLiteral("online.xls"));
        // A link named .xls makes the reader open the attribute file under a workbook's name.
        QVERIFY(QFile::link(attribute, path));
        QCOMPARE(readFailure(path), notInFormat(path, QStringLiteral("cannot be opened: the file was shortened while "
                                                                     "it was read.")));
    }

    // python3-xlrd reads every real workbook of the shared fixtures; the reader must read the same cells.
    void readsRealWorkbooksAsXlrdDoes()
    {
        // PELKO_SHARED_FIXTURES and PELKO_XLRD_CELLS are paths from the build. Files are taken in
        // name order, so the list of differences reads the same on every run.
        const QDir folder(QStringLiteral(PELKO_SHARED_FIXTURES "/xls"));
        const QStringList files = folder.entryList({QStringLiteral("*.xls")}, QDir::Files, QDir::Name);
        if (files.isEmpty())
            QSKIP("the real workbooks of the shared fixtures are not here");
        QStringList differences;
        for (const QString &file : files) {
            QProcess xlrd;
            // Runs the xlrd script on each file with /usr/bin/python3 and waits up to 60 seconds.
            // A timeout or a nonzero exit fails the test, with the script's error output as the
            // message.
            xlrd.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(PELKO_XLRD_CELLS), folder.filePath(file)});
            QVERIFY(xlrd.waitForFinished(60000));
            QVERIFY2(xlrd.exitCode() == 0, xlrd.readAllStandardError().constData());
            const QStringList expected =
                QString::fromUtf8(xlrd.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            const QStringList actual = dump(folder.filePath(file));
            // Runs to the end of the longer list, so a reader that stops early or writes extra
            // lines is caught, and a line missing on one side shows as (nothing). Only the first
            // difference of a file is kept before moving on to the next file.
            for (qsizetype i = 0; i < std::max(expected.size(), actual.size()); ++i) {
                const QString want = expected.value(i, QStringLiteral("(nothing)"));
                const QString got = actual.value(i, QStringLiteral("(nothing)"));
                if (want != got) {
                    differences.append(file + QStringLiteral(": xlrd ") + want + QStringLiteral(", reader ") + got);
                    break;
                }
            }
        }
        // All files are compared before the test fails, so one run lists every workbook that
        // differs.
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
    }

    // Opening a workbook and reading a sheet both step from record to record and look for a stop between two, and
    // a read has the window painted every so often meanwhile. Told to stop before either, nothing is read; told
    // while a sheet is read (at its first paint), the read ends at the next record and hands over nothing.
    void stopsBetweenRecords_data()
    {
        // The test body compares these when strings literally, so each row's value must match the
        // spelling used there.
        QTest::addColumn<QString>("when");
        QTest::newRow("not told to stop") << QStringLiteral("never");
        QTest::newRow("told before the open") << QStringLiteral("before the open");
        QTest::newRow("told before the read") << QStringLiteral("before the read");
        QTest::newRow("told while it reads") << QStringLiteral("at the first paint");
    }
    void stopsBetweenRecords()
    {
        QFETCH(QString, when);
        // 3000 rows of a shared text and a number give enough records for a full read to paint
        // more than once.
        constexpr int records = 3000;
        biffwriter::Workbook book;
        biffwriter::Sheet &sheet = book.addSheet(QStringLiteral("Ledgers"));
        sheet.label(0, 0, QStringLiteral("Name")).label(0, 1, QStringLiteral("OpeningBalance"));
        for (int row = 1; row <= records; ++row)
            sheet.shared(row, 0, QStringLiteral("Ledger %1").arg(row)).number(row, 1, row * 1.5);
        const QString path = save(book);

        // Every look the read takes at the clock finds it time to paint.
        const TickingClock clock(1000);
        // True only in the "before the open" row. In every other row this clears any request left
        // from earlier.
        platform::setStopRequested(when == QLatin1String("before the open"));
        // A stop requested before the open makes the open itself throw ReadStopped, so there is no
        // reader to read with.
        if (when == QLatin1String("before the open")) {
            QVERIFY_THROWS_EXCEPTION(sources::ReadStopped, openWorkbook(path));
            return;
        }
        const auto reader = openWorkbook(path);
        int paints = 0;
        // Counts paints. In the "at the first paint" row the first paint requests the stop, and
        // the read must notice it at the next record instead of finishing.
        const sources::ProgressPainter painter([&] {
            if (++paints == 1 && when == QLatin1String("at the first paint"))
                platform::setStopRequested(true);
        });
        // Set only in the "before the read" row, after the open has succeeded.
        platform::setStopRequested(when == QLatin1String("before the read"));
        if (when == QLatin1String("never")) {
            // Uninterrupted, all 3000 ledgers are read and more than one paint happens.
            QCOMPARE(reader->readTable(QStringLiteral("Ledgers$")).rowCount(), records);
            QVERIFY2(paints > 1, qPrintable(QString::number(paints)));
        } else {
            QVERIFY_THROWS_EXCEPTION(sources::ReadStopped, reader->readTable(QStringLiteral("Ledgers$")));
            // A stop before the read throws before any paint. A stop at the first paint throws
            // before a second paint, so the count is 1.
            QCOMPARE(paints, when == QLatin1String("before the read") ? 0 : 1);
        }
    }

    void unknownSheet()
    {
        // The masters Ledgers sheet is found under an all-capital name, so sheet names match
        // regardless of case.
        const auto reader = openWorkbook(fixture("masters.xls"));
        QCOMPARE(reader->readTable(QStringLiteral("LEDGERS$")).rowCount(), 5);
        // The name without the trailing "$" and a name no sheet has must both fail as
        // ObjectNotFound, with the name quoted in the description.
        for (const QString &name : {QStringLiteral("Ledgers"), QStringLiteral("Vouchers$")}) {
            try {
                reader->readTable(name);
                QFAIL("no error for an unknown sheet");
            } catch (const errors::RuntimeError &error) {
                QCOMPARE(error.number(), sources::SourceErr::ObjectNotFound);
                QVERIFY(error.description().contains(QLatin1Char('\'') + name + QLatin1Char('\'')));
            }
        }
    }
};

// Creates the test application without a GUI and runs every test slot. The moc include below
// supplies the meta-object code that the Q_OBJECT class in this file needs.
QTEST_GUILESS_MAIN(TestWorkbookReader)
#include "testworkbookreader.moc"
