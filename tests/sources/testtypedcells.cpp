#include "biffwriter.h"
#include "grid/workgrid.h"
#include "masters/masterposting.h"
#include "run/cellfault.h"
#include "run/importtypes.h"
#include "sources/databaseloader.h"
#include "sources/loadsteps.h"
#include "support/gridloading.h"
#include "support/memorysource.h"
#include "support/odbctestsource.h"
#include "support/postingbed.h"
#include "support/reportederrors.h"
#include "support/testbed.h"
#include "support/testrun.h"
#include "vouchers/voucherposting.h"

#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <limits>
#include <memory>
#include <tuple>
#include <variant>

using namespace Qt::StringLiterals;

namespace {

const QString company = u"Pelko Traders"_s;

// A cell as a workbook stores it: an error value, as a constant or as a formula's saved result, or a number in
// a format, as a number or as a formula's saved result.
struct StoredCell
{
    enum class Record
    {
        Error,
        FormulaError,
        Number,
        FormulaNumber,
    };
    Record record = Record::Number;
    quint8 error = 0;
    double number = 0;
    QString format;      // a format code of the workbook's own
    quint16 builtIn = 0; // else a built-in format, 0 for General

    static StoredCell errorValue(quint8 code, Record record = Record::Error) { return {record, code, 0, {}, 0}; }
    static StoredCell formatted(double number, const QString &format, Record record = Record::Number)
    {
        return {record, 0, number, format, 0};
    }
    static StoredCell builtInFormat(double number, quint16 index) { return {Record::Number, 0, number, {}, index}; }

    void write(biffwriter::Workbook &book, biffwriter::Sheet &sheet, int row, int column) const
    {
        const quint16 style = !format.isEmpty() ? book.styleWithFormat(format)
                              : builtIn != 0    ? book.styleWithBuiltInFormat(builtIn)
                                                : biffwriter::Sheet::defaultStyle;
        switch (record) {
        case Record::Error:
            sheet.error(row, column, error);
            break;
        case Record::FormulaError:
            sheet.formulaError(row, column, error);
            break;
        case Record::Number:
            sheet.number(row, column, number, style);
            break;
        case Record::FormulaNumber:
            sheet.formulaNumber(row, column, number, style);
            break;
        }
    }
};

// A sheet's cells: texts, numbers in General, or cells stored as a test needs them.
using SheetCell = std::variant<QString, double, StoredCell>;
using SheetRows = QList<QList<SheetCell>>;

QString saveSheet(const QTemporaryDir &dir, const QString &sheetName, const QStringList &header, const SheetRows &rows)
{
    biffwriter::Workbook book;
    biffwriter::Sheet &sheet = book.addSheet(sheetName);
    for (int column = 0; column < header.size(); ++column)
        sheet.label(0, column, header.at(column));
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < rows.at(row).size(); ++column) {
            const SheetCell &cell = rows.at(row).at(column);
            if (const auto *text = std::get_if<QString>(&cell)) {
                if (!text->isEmpty())
                    sheet.label(row + 1, column, *text);
            } else if (const auto *number = std::get_if<double>(&cell)) {
                sheet.number(row + 1, column, *number);
            } else {
                std::get<StoredCell>(cell).write(book, sheet, row + 1, column);
            }
        }
    }
    const QString path = dir.filePath(sheetName + u".xls"_s);
    if (!book.save(path))
        QTest::qFail("the workbook cannot be saved", __FILE__, __LINE__);
    return path;
}

const QStringList voucherHeader{u"VchType"_s,   u"VchDate"_s, u"VchNo"_s, u"SrNo"_s,  u"RefNo"_s,
                                u"Narration"_s, u"Ledger"_s,  u"Debit"_s, u"Credit"_s};

// A payment of rent in two rows, the second leaving the voucher's cells to the fill-down; each row has an empty
// cell past the voucher's columns, for a column of the sheet's own.
SheetRows rentPayment(const QString &number = u"7"_s, const QString &ledger = u"Rent"_s, double amount = 100)
{
    return {{u"Payment"_s, u"20240401"_s, number, 1.0, u"CHQ-7"_s, u"April rent"_s, ledger, amount, u""_s, u""_s},
            {u""_s, u""_s, u""_s, 2.0, u""_s, u""_s, u"Cash"_s, u""_s, amount, u""_s}};
}

// The codes a workbook stores its error values under, with the text each shows.
const QList<QPair<quint8, QString>> errorCodes{
    {0x00, u"#NULL!"_s}, {0x07, u"#DIV/0!"_s}, {0x0F, u"#VALUE!"_s}, {0x17, u"#REF!"_s},
    {0x1D, u"#NAME?"_s}, {0x24, u"#NUM!"_s},   {0x2A, u"#N/A"_s},
};

// The texts of the elements of that name in the requests sent, in their order.
QStringList elementsSent(const testsupport::SimulatedServer &server, const QString &name)
{
    QStringList texts;
    for (const tallysim::RecordedRequest &request : server.requests()) {
        QXmlStreamReader xml(request.body);
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == name)
                texts.append(xml.readElementText());
        }
    }
    return texts;
}

QString requestsSent(const testsupport::SimulatedServer &server)
{
    QStringList bodies;
    for (const tallysim::RecordedRequest &request : server.requests())
        bodies.append(QString::fromUtf8(request.body));
    return bodies.join(u'\n');
}

// The cells of a master or voucher each type sends without a word, by the type's keyword: a master in its one row,
// a voucher's key, its common cells and the first line the type makes.
QMap<QString, QString> validRowOf(const QString &keyword)
{
    const QMap<QString, QString> masters[] = {
        {{u"LEDGERS"_s, {}}, {u"PARENT"_s, u"Sundry Debtors"_s}},
        {{u"LEDGER GROUPS"_s, {}}, {u"PARENT"_s, u"Sundry Debtors"_s}, {u"SUBLEDGER"_s, u"No"_s}},
        {{u"UNITS"_s, {}},
         {u"ISSIMPLEUNIT"_s, u"Yes"_s},
         {u"ORIGINALNAME"_s, u"Kestrels"_s},
         {u"DECIMALPLACES"_s, u"2"_s}},
        {{u"GODOWNS"_s, {}}, {u"HASNOSTOCK"_s, u"No"_s}},
        {{u"STOCK GROUPS"_s, {}}, {u"ISADDABLE"_s, u"Yes"_s}},
        {{u"STOCK CATEGORIES"_s, {}}},
        {{u"COST CATEGORIES"_s, {}}},
        {{u"COST CENTRES"_s, {}}},
        {{u"STOCK ITEMS"_s, {}},
         {u"PARENT"_s, u"Primary"_s},
         {u"ISBATCHWISEON"_s, u"No"_s},
         {u"ISCOSTCENTRESON"_s, u"No"_s},
         {u"IGNORENEGATIVESTOCK"_s, u"No"_s},
         {u"OPENINGBALANCE"_s, u"10"_s},
         {u"OPENINGVALUE"_s, u"100"_s},
         {u"OPENINGRATE"_s, u"10"_s}},
    };
    for (QMap<QString, QString> master : masters) {
        if (master.contains(keyword)) {
            master.remove(keyword);
            master.insert(u"NAME"_s, u"Kestrel"_s);
            return master;
        }
    }
    QMap<QString, QString> row{{u"VCHTYPE"_s, u"Journal"_s}, {u"VCHDATE"_s, u"20240401"_s},
                               {u"VCHNO"_s, u"1"_s},         {u"SRNO"_s, u"1"_s},
                               {u"REFNO"_s, u"R-1"_s},       {u"NARRATION"_s, u"Rent"_s}};
    if (keyword == u"QUICKTRANSACTIONS"_s)
        row.insert({{u"DRLEDGER"_s, u"Cash"_s}, {u"CRLEDGER"_s, u"Sales"_s}, {u"AMOUNT"_s, u"100"_s}});
    else if (keyword == u"VATTRANSACTIONSMC"_s)
        row.insert({{u"LEDGER"_s, u"Cash"_s},
                    {u"DEBIT"_s, u"100"_s},
                    {u"VCHCURRENCY"_s, u"USD"_s},
                    {u"BASECURRENCY"_s, u"INR"_s},
                    {u"EXCHANGERATE"_s, u"2"_s}});
    else if (keyword == u"PHYSICALSTOCK"_s)
        row.insert({{u"ITEMNAME"_s, u"Widget"_s}, {u"BATCHQUANTITY"_s, u"5"_s}});
    else if (keyword == u"STOCKJV"_s)
        row.insert({{u"ITEMNAME"_s, u"Widget"_s},
                    {u"QUANTITY"_s, u"5"_s},
                    {u"UNIT"_s, u"Nos"_s},
                    {u"RATE"_s, u"2"_s},
                    {u"AMOUNT"_s, u"10"_s},
                    {u"DIRECTION"_s, u"IN"_s}});
    else
        row.insert({{u"LEDGER"_s, u"Cash"_s}, {u"DEBIT"_s, u"100"_s}});
    return row;
}

// A typed value, the text a column that takes it as text sends, and the text a date column sends.
struct TypedValue
{
    const char *name;
    sources::Value value;
    QString text;
    QString dateText;
};

const TypedValue typedValues[] = {
    {"NaN", sources::Value::number(std::numeric_limits<double>::quiet_NaN()), {}, {}},
    {"minus infinity", sources::Value::number(-std::numeric_limits<double>::infinity()), {}, {}},
    {"a time", sources::Value::date(QDate(1899, 12, 30), QTime(10, 30)), u"10:30:00"_s, u"18991230"_s},
    {"a date and time", sources::Value::date(QDate(2023, 5, 6), QTime(18, 5, 9)), u"20230506 18:05:09"_s,
     u"20230506"_s},
    {"a binary sum", sources::Value::number(0.1 + 0.2), u"0.3"_s, {}},
    {"past fifteen whole digits", sources::Value::number(1e300), u"1E+300"_s, {}},
};

} // namespace

Q_DECLARE_METATYPE(StoredCell)
Q_DECLARE_METATYPE(sources::PostingProcedure)

// Cells a workbook or a database types, through the loader and the posting run to the request sent or the row
// that says why nothing was: an error value is never read as empty, a date, a time or a value no number can be
// never goes out as a number, and a percentage is no amount.
class TestTypedCells final : public testsupport::TestBed<testsupport::HeadlessWindow>
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The driver manager reads the ODBC set-up at the process's first ODBC call.
        m_odbc = std::make_unique<testsupport::OdbcTestSource>(u"Pelko Typed Cells"_s);
    }
    void cleanupTestCase() { m_odbc.reset(); }

    void init()
    {
        tallysim::Config config{{company}, company};
        config.ledgers = {u"Rent"_s, u"Cash"_s, u"Travel"_s, u"Sales"_s};
        config.stockItems = {u"Widget"_s};
        startPostingBed(config);
    }
    void cleanup() { stopBed(); }

    void voucherCell_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<StoredCell>("cell");
        QTest::addColumn<QString>("refusal");  // "" when the voucher goes out
        QTest::addColumn<QStringList>("sent"); // then an element's name and its texts in the request

        const int debit = int(voucherHeader.indexOf(u"Debit"_s));
        const int credit = int(voucherHeader.indexOf(u"Credit"_s));
        const int ledger = int(voucherHeader.indexOf(u"Ledger"_s));
        const int date = int(voucherHeader.indexOf(u"VchDate"_s));
        const auto refused = [](const QString &column, const QString &holds) -> QString {
            return u"ERROR: the column "_s + column + u" holds "_s + holds + u"; not posted."_s;
        };
        for (const auto &[code, text] : errorCodes) {
            QTest::addRow("DEBIT %s", qPrintable(text)) << 0 << debit << StoredCell::errorValue(code)
                                                        << refused(u"DEBIT"_s, u"the error "_s + text) << QStringList();
        }
        QTest::newRow("CREDIT, a formula's #DIV/0!")
            << 1 << credit << StoredCell::errorValue(0x07, StoredCell::Record::FormulaError)
            << refused(u"CREDIT"_s, u"the error #DIV/0!"_s) << QStringList();
        QTest::newRow("LEDGER, a text column, #N/A")
            << 1 << ledger << StoredCell::errorValue(0x2A, StoredCell::Record::FormulaError)
            << refused(u"LEDGER"_s, u"the error #N/A"_s) << QStringList();

        const QString notANumber = u", which is not a number"_s;
        QTest::newRow("DEBIT, a date") << 0 << debit << StoredCell::formatted(45383, u"dd/mm/yyyy"_s)
                                       << refused(u"DEBIT"_s, u"the date 01-04-2024"_s + notANumber) << QStringList();
        QTest::newRow("DEBIT, a formula's date")
            << 0 << debit << StoredCell::formatted(45383.5, u"d mmm yyyy hh:mm"_s, StoredCell::Record::FormulaNumber)
            << refused(u"DEBIT"_s, u"the date 01-04-2024"_s + notANumber) << QStringList();
        QTest::newRow("DEBIT, 100 in a built-in date format")
            << 0 << debit << StoredCell::builtInFormat(100, 14)
            << refused(u"DEBIT"_s, u"the date 09-04-1900"_s + notANumber) << QStringList();
        QTest::newRow("CREDIT, a time") << 1 << credit << StoredCell::formatted(0.4375, u"hh:mm"_s)
                                        << refused(u"CREDIT"_s, u"the time 10:30"_s + notANumber) << QStringList();
        QTest::newRow("CREDIT, a time to the second")
            << 1 << credit << StoredCell::builtInFormat(0.43767361111111114, 21)
            << refused(u"CREDIT"_s, u"the time 10:30:15"_s + notANumber) << QStringList();
        QTest::newRow("DEBIT, NaN") << 0 << debit
                                    << StoredCell::formatted(std::numeric_limits<double>::quiet_NaN(), u"0.00"_s)
                                    << refused(u"DEBIT"_s, u"NaN"_s + notANumber) << QStringList();
        QTest::newRow("DEBIT, infinity") << 0 << debit
                                         << StoredCell::builtInFormat(std::numeric_limits<double>::infinity(), 0)
                                         << refused(u"DEBIT"_s, u"infinity"_s + notANumber) << QStringList();
        QTest::newRow("CREDIT, minus infinity")
            << 1 << credit << StoredCell::builtInFormat(-std::numeric_limits<double>::infinity(), 0)
            << refused(u"CREDIT"_s, u"minus infinity"_s + notANumber) << QStringList();
        // The text reading takes fifteen whole digits and no more.
        QTest::newRow("DEBIT, sixteen whole digits")
            << 0 << debit << StoredCell::builtInFormat(1e15, 0)
            << refused(u"DEBIT"_s, u"the number 1E+15, which is too large for a number column"_s) << QStringList();
        QTest::newRow("DEBIT, 1E+20 in a scientific format")
            << 0 << debit << StoredCell::formatted(-1e20, u"0.00E+00"_s)
            << refused(u"DEBIT"_s, u"the number -1E+20, which is too large for a number column"_s) << QStringList();
        QTest::newRow("DEBIT, fifteen whole digits")
            << 0 << debit << StoredCell::builtInFormat(999999999999999, 0) << ""
            << QStringList{u"AMOUNT"_s, u"-999999999999999"_s, u"100.000"_s};
        // What the sheet shows, as it saved as text would give it: "12.5%", which no amount may be.
        QTest::newRow("DEBIT, a percentage")
            << 0 << debit << StoredCell::formatted(0.125, u"0.0%"_s)
            << refused(u"DEBIT"_s, u"\"12.5%\", whose \"%\" may not follow an amount"_s) << QStringList();
        QTest::newRow("MEMO, a column the type does not read, #N/A")
            << 0 << int(voucherHeader.size()) << StoredCell::errorValue(0x2A) << ""
            << QStringList{u"AMOUNT"_s, u"-100"_s, u"100.000"_s};
        // A date column takes a date as YYYYMMDD, as ever, and a date with its time of day as its day.
        QTest::newRow("VCHDATE, a date") << 0 << date << StoredCell::builtInFormat(45392, 14) << ""
                                         << QStringList{u"DATE"_s, u"20240410"_s};
        QTest::newRow("VCHDATE, a date and time") << 0 << date << StoredCell::formatted(45392.75, u"dd/mm/yyyy hh:mm"_s)
                                                  << "" << QStringList{u"DATE"_s, u"20240410"_s};
        // A text column takes a time as HH:MM:SS and a date with its time as "YYYYMMDD HH:MM:SS", as the grids
        // show them, and a binary number by its first fifteen digits.
        const int narration = int(voucherHeader.indexOf(u"Narration"_s));
        const int number = int(voucherHeader.indexOf(u"VchNo"_s));
        QTest::newRow("NARRATION, a time") << 0 << narration << StoredCell::formatted(0.4375, u"hh:mm"_s) << ""
                                           << QStringList{u"NARRATION"_s, u"10:30:00"_s};
        QTest::newRow("NARRATION, a date and time")
            << 0 << narration
            << StoredCell::formatted(45383.5, u"d mmm yyyy hh:mm"_s, StoredCell::Record::FormulaNumber) << ""
            << QStringList{u"NARRATION"_s, u"20240401 12:00:00"_s};
        QTest::newRow("NARRATION, a binary sum")
            << 0 << narration << StoredCell::builtInFormat(0.1 + 0.2, 0) << "" << QStringList{u"NARRATION"_s, u"0.3"_s};
        QTest::newRow("NARRATION, past fifteen whole digits")
            << 0 << narration << StoredCell::builtInFormat(1e300, 0) << "" << QStringList{u"NARRATION"_s, u"1E+300"_s};
        QTest::newRow("VCHNO, a twelve-digit cheque number")
            << 0 << number << StoredCell::builtInFormat(123456789012, 0) << ""
            << QStringList{u"VOUCHERNUMBER"_s, u"123456789012"_s};
        QTest::newRow("DEBIT, a binary sum") << 0 << debit << StoredCell::builtInFormat(0.1 + 0.2, 0) << ""
                                             << QStringList{u"AMOUNT"_s, u"-0.3"_s, u"100.000"_s};
        // NaN and the infinities are no values of any column.
        QTest::newRow("NARRATION, NaN") << 0 << narration
                                        << StoredCell::builtInFormat(std::numeric_limits<double>::quiet_NaN(), 0)
                                        << refused(u"NARRATION"_s, u"NaN"_s + notANumber) << QStringList();
        QTest::newRow("LEDGER, infinity")
            << 1 << ledger << StoredCell::builtInFormat(std::numeric_limits<double>::infinity(), 0)
            << refused(u"LEDGER"_s, u"infinity"_s + notANumber) << QStringList();
    }
    void voucherCell()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(StoredCell, cell);
        QFETCH(QString, refusal);
        QFETCH(QStringList, sent);
        // A column of the sheet's own, which the type does not read.
        const QStringList header = voucherHeader + QStringList{u"Memo"_s};
        SheetRows rows = rentPayment();
        rows[row][column] = cell;
        testsupport::loadWorkbook(*m_window, u"TRANSACTIONS"_s, saveSheet(m_dir, u"Transactions"_s, header, rows));
        vouchers::PostTransaction(testsupport::runOn(*m_window));

        testsupport::verifySentOrRefused(*m_window, *m_prompter, *m_server, 2, refusal);
        if (refusal.isEmpty())
            QCOMPARE(elementsSent(*m_server, sent.first()), sent.mid(1));
    }

    // An error in a voucher's number is not filled from the voucher above it, which the two would become one;
    // nor does the row below it take the error's place as an empty number: each is kept back, and the voucher
    // above goes out alone.
    void errorInVoucherNumberJoinsNoVoucher()
    {
        SheetRows rows = rentPayment(u"7"_s) + rentPayment(u"8"_s, u"Travel"_s, 50);
        rows[2][2] = StoredCell::errorValue(0x17);
        testsupport::loadWorkbook(*m_window, u"TRANSACTIONS"_s,
                                  saveSheet(m_dir, u"Transactions"_s, voucherHeader, rows));
        vouchers::PostTransaction(testsupport::runOn(*m_window));

        QCOMPARE(testsupport::reportedErrors(*m_prompter), QStringList());
        QCOMPARE(m_server->requests().size(), 1);
        const QString sent = requestsSent(*m_server);
        QVERIFY2(sent.contains(u"<LEDGERNAME>Rent</LEDGERNAME>"_s) && !sent.contains(u"Travel"_s), qPrintable(sent));
        const sources::WorkGrid &grid = m_window->workGrid();
        QStringList rowsShown;
        for (int r = 1; r <= grid.rows(); ++r) {
            if (!grid.text(r, u"LEDGER"_s).isEmpty())
                rowsShown.append(QStringList{grid.text(r, u"VCHNO"_s), grid.text(r, u"LEDGER"_s),
                                             grid.text(r, sources::ProcessStatusKey)}
                                     .join(u" | "_s));
        }
        QCOMPARE(rowsShown,
                 QStringList({u"7 | Rent | "_s, u"7 | Cash | CREATED"_s,
                              u" | Cash | ERROR: the column VCHNO holds nothing, where the row it continues "
                              u"holds the error #REF!; not posted."_s,
                              u"#REF! | Travel | ERROR: the column VCHNO holds the error #REF!; not posted."_s}));
    }

    // A register's columns that its map names hold amounts: a cell there is held to a number column's rules.
    void registerCell_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<StoredCell>("cell");
        QTest::addColumn<QString>("refusal");

        QTest::newRow("SALES, a date") << 10 << StoredCell::builtInFormat(45383, 14)
                                       << u"ERROR: the column SALES holds the date 01-04-2024, which is not a number; "
                                          u"not posted."_s;
        QTest::newRow("TOTALAMOUNT #VALUE!") << 11 << StoredCell::errorValue(0x0F, StoredCell::Record::FormulaError)
                                             << u"ERROR: the column TOTALAMOUNT holds the error #VALUE!; not posted."_s;
        QTest::newRow("SALES, a number") << 10 << StoredCell::builtInFormat(100, 2) << QString();
    }
    void registerCell()
    {
        QFETCH(int, column);
        QFETCH(StoredCell, cell);
        QFETCH(QString, refusal);
        biffwriter::Workbook book;
        biffwriter::Sheet &sheet = book.addSheet(u"VoucherRegister"_s);
        const QStringList header{u"VchType"_s,   u"VchDate"_s,   u"VchNo"_s,     u"RefNo"_s,
                                 u"Ledger"_s,    u"Narration"_s, u"AdjMethod"_s, u"AdjName"_s,
                                 u"AdjAmount"_s, u"AdjDate"_s,   u"Sales"_s,     u"TotalAmount"_s};
        for (int c = 0; c < header.size(); ++c)
            sheet.label(0, c, header.at(c));
        sheet.label(1, 0, u"Sales"_s).label(1, 1, u"20240401"_s).number(1, 2, 1).label(1, 3, u"INV-1"_s);
        sheet.label(1, 4, u"Cash"_s).number(1, 8, 0).number(1, 10, 100).number(1, 11, 100);
        cell.write(book, sheet, 1, column);
        biffwriter::Sheet &map = book.addSheet(u"VoucherRegisterMap"_s);
        const QStringList mapHeader{u"ColumnName"_s, u"LedgerName"_s, u"LedgerSign"_s, u"Order"_s};
        for (int c = 0; c < mapHeader.size(); ++c)
            map.label(0, c, mapHeader.at(c));
        map.label(1, 0, u"TotalAmount"_s).label(1, 1, u"Auto"_s).label(1, 2, u"Dr"_s).number(1, 3, 1);
        map.label(2, 0, u"Sales"_s).label(2, 1, u"Sales"_s).label(2, 2, u"Cr"_s).number(2, 3, 2);
        const QString path = m_dir.filePath(u"register.xls"_s);
        QVERIFY(book.save(path));
        testsupport::loadWorkbook(*m_window, u"VOUCHERREGISTER"_s, path);
        vouchers::PostVoucherRegister(testsupport::runOn(*m_window));

        testsupport::verifySentOrRefused(*m_window, *m_prompter, *m_server, 1, refusal);
    }

    // A percentage goes out as the same sheet saved as text gives it: 12.5% in the tax rate of a VAT invoice.
    void percentageAsTheSheetShowsIt_data()
    {
        QTest::addColumn<StoredCell>("cell");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("sentRate");
        QTest::newRow("0.0%") << StoredCell::formatted(0.125, u"0.0%"_s) << u"12.5%"_s << u"12.500"_s;
        QTest::newRow("built-in 0.00%") << StoredCell::builtInFormat(0.125, 10) << u"12.5%"_s << u"12.500"_s;
        QTest::newRow("0%, a formula's result")
            << StoredCell::formatted(0.05, u"0%"_s, StoredCell::Record::FormulaNumber) << u"5%"_s << u"5.000"_s;
    }
    void percentageAsTheSheetShowsIt()
    {
        QFETCH(StoredCell, cell);
        QFETCH(QString, shown);
        QFETCH(QString, sentRate);
        const QStringList header = voucherHeader + QStringList{u"AdjMethod"_s, u"AdjName"_s,       u"AdjDate"_s,
                                                               u"AdjAmount"_s, u"AssessableAmt"_s, u"TaxRate"_s};
        const auto invoice = [](const SheetCell &rate) {
            const QString none;
            return SheetRows{
                {u"Sales"_s, u"20240401"_s, 1.0, 1.0, u"INV-1"_s, none, u"Cash"_s, 112.5},
                {none, none, none, 2.0, none, none, u"Sales"_s, none, 100.0},
                {none, none, none, 3.0, none, none, u"Output VAT"_s, none, 12.5, none, none, none, none, 100.0, rate}};
        };
        testsupport::loadWorkbook(*m_window, u"VATTRANSACTIONS"_s,
                                  saveSheet(m_dir, u"VatTransactions"_s, header, invoice(cell)));
        QCOMPARE(m_window->workGrid().text(3, u"TAXRATE"_s), shown);
        vouchers::PostVATTransaction(testsupport::runOn(*m_window));
        const QString typed = requestsSent(*m_server);

        cleanup();
        init();
        testsupport::loadWorkbook(*m_window, u"VATTRANSACTIONS"_s,
                                  saveSheet(m_dir, u"VatTransactions"_s, header, invoice(shown)));
        vouchers::PostVATTransaction(testsupport::runOn(*m_window));
        QCOMPARE(m_server->requests().size(), 1);
        QCOMPARE(typed, requestsSent(*m_server));
        QCOMPARE(elementsSent(*m_server, u"BASICRATEOFINVOICETAX"_s), QStringList{sentRate});
    }

    void masterCell_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<StoredCell>("cell");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("sent"); // the opening balance, when the ledger goes out

        QTest::newRow("NAME #N/A") << 0 << StoredCell::errorValue(0x2A, StoredCell::Record::FormulaError)
                                   << u"ERROR: the column NAME holds the error #N/A; not posted."_s << "";
        QTest::newRow("PARENT #REF!") << 1 << StoredCell::errorValue(0x17)
                                      << u"ERROR: the column PARENT holds the error #REF!; not posted."_s << "";
        QTest::newRow("OPENINGBALANCE #DIV/0!")
            << 2 << StoredCell::errorValue(0x07, StoredCell::Record::FormulaError)
            << u"ERROR: the column OPENINGBALANCE holds the error #DIV/0!; not posted."_s << "";
        QTest::newRow("OPENINGBALANCE, a date")
            << 2 << StoredCell::builtInFormat(45383, 14)
            << u"ERROR: the column OPENINGBALANCE holds the date 01-04-2024, which is not a number; not posted."_s
            << "";
        QTest::newRow("OPENINGBALANCE, NaN")
            << 2 << StoredCell::builtInFormat(std::numeric_limits<double>::quiet_NaN(), 0)
            << u"ERROR: the column OPENINGBALANCE holds NaN, which is not a number; not posted."_s << "";
        QTest::newRow("NAME, NaN") << 0 << StoredCell::builtInFormat(std::numeric_limits<double>::quiet_NaN(), 0)
                                   << u"ERROR: the column NAME holds NaN, which is not a number; not posted."_s << "";
        QTest::newRow("OPENINGBALANCE in a number format") << 2 << StoredCell::formatted(1500.5, u"#,##0.00"_s) << ""
                                                           << "1500.5";
    }
    void masterCell()
    {
        QFETCH(int, column);
        QFETCH(StoredCell, cell);
        QFETCH(QString, refusal);
        QFETCH(QString, sent);
        SheetRows rows{{u"Sharma Traders"_s, u"Sundry Debtors"_s, 1500.5}};
        rows[0][column] = cell;
        testsupport::loadWorkbook(*m_window, u"LEDGERS"_s,
                                  saveSheet(m_dir, u"Ledgers"_s, {u"Name"_s, u"Parent"_s, u"OpeningBalance"_s}, rows));
        masters::PostLedgers(testsupport::runOn(*m_window));

        testsupport::verifySentOrRefused(*m_window, *m_prompter, *m_server, 1, refusal);
        if (refusal.isEmpty())
            QCOMPARE(elementsSent(*m_server, u"OPENINGBALANCE"_s), QStringList{sent});
    }

    // Every column every import type reads, walked from the types' own tables, takes each typed value as the
    // grids show it, sending what the same cell holding that text sends, or keeps its master or voucher from the
    // server with its row saying why: NaN and the infinities in every column, naming it; a time and a date with its
    // time of day go as HH:MM:SS and "YYYYMMDD HH:MM:SS" in a text column, as the YYYYMMDD of their day in a date
    // column; a binary number by its first fifteen digits.
    void typedValueInEveryColumn_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<sources::PostingProcedure>("post");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("leftOut");
        QTest::addColumn<QString>("key");

        const auto addType = [](const sources::PostingHandler &handler) {
            const QString keyword = handler.keyword;
            const sources::TypeColumns columns = handler.columns();
            QStringList fields = columns.read;
            fields.removeAll(sources::IdKey);
            if (!fields.contains(u"NAME"_s))
                fields.append(u"SRNO"_s);
            for (const QString &key : columns.read) {
                if (key == sources::IdKey)
                    continue;
                QTest::addRow("%s %s", qPrintable(keyword), qPrintable(key))
                    << keyword << handler.post << fields << columns.leftOut << key;
            }
        };
        for (const sources::PostingHandler &handler : masters::masterHandlers)
            addType(handler);
        // A register posts each row alone, its lines in the columns its map names (registerCell).
        for (const sources::PostingHandler &handler : vouchers::voucherHandlers) {
            if (handler.keyword != "SALE REGISTER"_L1)
                addType(handler);
        }
    }
    void typedValueInEveryColumn()
    {
        QFETCH(QString, keyword);
        QFETCH(sources::PostingProcedure, post);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, leftOut);
        QFETCH(QString, key);
        const QMap<QString, QString> valid = validRowOf(keyword);
        // The columns that take a date, by the names the types give them.
        const bool dateColumn = (key.endsWith(u"DATE"_s) || key.endsWith(u"DATES"_s)) && !key.startsWith(u"HAS"_s);
        // Posts the valid row with the value in the column; what was sent, and the row's status.
        const auto postWith = [&](const sources::Value &value) -> std::pair<QString, QString> {
            testsupport::Record record;
            for (const QString &field : std::as_const(fields)) {
                testsupport::Cell cell;
                if (field == key)
                    cell.value = value;
                else if (const QString text = valid.value(field); !text.isEmpty())
                    cell.value = sources::Value::text(text);
                record.append(cell);
            }
            m_server->clearRequests();
            {
                testsupport::MemorySource source;
                source.addTable(keyword, fields, {record});
                m_window->setImportTypeText(keyword);
                m_window->setSourceText(sources::SourceBox::txtMdbPath, u"memory.mdb"_s);
                sources::SourceSession session;
                std::ignore =
                    sources::LoadAccessData(*m_window, sources::removeBlanks(keyword), QString(), QString(), session);
            }
            if (m_window->workGrid().findColumn(sources::ProcessStatusKey) == 0)
                return {};
            post(testsupport::runOn(*m_window));
            return {requestsSent(*m_server), m_window->workGrid().text(1, sources::ProcessStatusKey)};
        };
        // A text that every column takes, a number column as a number: where it does not reach the request of a
        // master or voucher that goes out, the column has no part in a row of this shape, and no value of it does.
        const QString control = u"4321.75"_s;
        const auto [controlSent, controlStatus] = postWith(sources::Value::text(control));
        const bool reached = controlSent.contains(control) || !controlStatus.startsWith(u"CREATED"_s);

        for (const TypedValue &typed : typedValues) {
            const auto [sent, status] = postWith(typed.value);
            const QString what = u"%1 in %2: %3"_s.arg(QLatin1String(typed.name), key, status);
            QCOMPARE(testsupport::reportedErrors(*m_prompter), QStringList());
            QVERIFY2(!status.isEmpty(), qPrintable(what));
            QVERIFY2(!sent.contains(u"0.30000000000000004"_s) && !sent.contains(u"00000000000000000000"_s),
                     qPrintable(what + u"\n"_s + sent));
            if (m_server->requests().isEmpty()) {
                // NaN and the infinities are refused by their column; any value may make a row of another
                // shape, which its row says.
                QVERIFY2(status.startsWith(u"ERROR"_s), qPrintable(what));
                if (typed.text.isEmpty())
                    QVERIFY2(status.contains(key, Qt::CaseInsensitive), qPrintable(what));
                continue;
            }
            QVERIFY2(!typed.text.isEmpty(), qPrintable(what + u" was sent"_s));
            const QString expected = dateColumn && !typed.dateText.isEmpty() ? typed.dateText : typed.text;
            if (reached && !leftOut.contains(key))
                QVERIFY2(sent.contains(expected), qPrintable(what + u"\n"_s + sent));
            // What goes out is what the same cell holding that text sends, byte for byte.
            QCOMPARE(sent, postWith(sources::Value::text(expected)).first);
        }
    }

    // A database's typed fields are held to the same rules, read through ODBC: a date, a time or bytes in a
    // number column, or an infinity anywhere, keep the voucher back. Each field is read as the database holds it,
    // not as the driver would convert it: a text in a typed column is read as a text source's cell is, a date and
    // a time as the grids show them.
    void databaseCell_data()
    {
        QTest::addColumn<QString>("field"); // Debit, VchDate or Narration
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("literal");
        QTest::addColumn<QString>("refusal");  // "" when the voucher goes out
        QTest::addColumn<QStringList>("sent"); // then an element's name and its texts in the request

        const auto refused = [](const QString &column, const QString &holds) -> QString {
            return u"ERROR: the column "_s + column + u" holds "_s + holds + u"; not posted."_s;
        };
        const QString debit = u"Debit"_s;
        const QString date = u"VchDate"_s;
        const QString narration = u"Narration"_s;
        QTest::newRow("DEBIT, a date") << debit << "DATE"
                                       << "'2024-04-01'"
                                       << refused(u"DEBIT"_s, u"the date 01-04-2024, which is not a number"_s)
                                       << QStringList();
        QTest::newRow("DEBIT, a time") << debit << "TIME"
                                       << "'10:30:00'"
                                       << refused(u"DEBIT"_s, u"the time 10:30, which is not a number"_s)
                                       << QStringList();
        QTest::newRow("DEBIT, bytes") << debit << "BLOB"
                                      << "x'313030'" << refused(u"DEBIT"_s, u"a binary value, which is not a number"_s)
                                      << QStringList();
        QTest::newRow("DEBIT, infinity") << debit << "REAL"
                                         << "9e999" << refused(u"DEBIT"_s, u"infinity, which is not a number"_s)
                                         << QStringList();
        QTest::newRow("DEBIT, a number") << debit << "REAL"
                                         << "100" << QString() << QStringList{u"AMOUNT"_s, u"-100"_s, u"100.000"_s};
        // Texts in typed fields, as SQLite lets a field of any type hold.
        QTest::newRow("DEBIT, a grouped number in a REAL field")
            << debit << "REAL"
            << "'1,500.00'" << QString() << QStringList{u"AMOUNT"_s, u"-1500"_s, u"100.000"_s};
        QTest::newRow("DEBIT, a word in a REAL field")
            << debit << "REAL"
            << "'abc'" << u"ERROR: the column DEBIT holds \"abc\", which is not a number; not posted."_s
            << QStringList();
        QTest::newRow("DEBIT, bytes in a REAL field")
            << debit << "REAL"
            << "x'313030'" << u"ERROR: the column DEBIT holds \"X'313030'\", which is not a number; not posted."_s
            << QStringList();
        QTest::newRow("DEBIT, a driver's infinity in a REAL field")
            << debit << "REAL"
            << "'-Inf'" << refused(u"DEBIT"_s, u"minus infinity, which is not a number"_s) << QStringList();
        // A U+FEFF is part of its text, as a text file's cell keeps it.
        QTest::newRow("DEBIT, a number after U+FEFF")
            << debit << "TEXT"
            << "'\uFEFF1500'" << u"ERROR: the column DEBIT holds \"\uFEFF1500\", which is not a number; not posted."_s
            << QStringList();
        QTest::newRow("NARRATION, a text after U+FEFF")
            << narration << "TEXT"
            << "'\uFEFFabc'" << QString() << QStringList{u"NARRATION"_s, u"\uFEFFabc"_s};
        QTest::newRow("NARRATION, no date in a DATE field")
            << narration << "DATE"
            << "'2024-13-45'" << QString() << QStringList{u"NARRATION"_s, u"2024-13-45"_s};
        QTest::newRow("NARRATION, a word in a DATE field")
            << narration << "DATE"
            << "'garbage'" << QString() << QStringList{u"NARRATION"_s, u"garbage"_s};
        QTest::newRow("NARRATION, digits in a DATE field")
            << narration << "DATE"
            << "20240401" << QString() << QStringList{u"NARRATION"_s, u"20240401"_s};
        QTest::newRow("NARRATION, a time") << narration << "TIME"
                                           << "'18:45:30'" << QString() << QStringList{u"NARRATION"_s, u"18:45:30"_s};
        QTest::newRow("NARRATION, a timestamp")
            << narration << "TIMESTAMP"
            << "'2024-04-01 10:30:15'" << QString() << QStringList{u"NARRATION"_s, u"20240401 10:30:15"_s};
        QTest::newRow("NARRATION, infinity")
            << narration << "REAL"
            << "9e999" << refused(u"NARRATION"_s, u"infinity, which is not a number"_s) << QStringList();
        QTest::newRow("VCHDATE, a date") << date << "DATE"
                                         << "'2024-04-10'" << QString() << QStringList{u"DATE"_s, u"20240410"_s};
        QTest::newRow("VCHDATE, a timestamp")
            << date << "TIMESTAMP"
            << "'2024-04-10 23:59:59'" << QString() << QStringList{u"DATE"_s, u"20240410"_s};
    }
    void databaseCell()
    {
        if (!m_odbc->isValid())
            QSKIP("The SQLite ODBC driver is not installed.");
        QFETCH(QString, field);
        QFETCH(QString, type);
        QFETCH(QString, literal);
        QFETCH(QString, refusal);
        QFETCH(QStringList, sent);
        const QStringList fields{u"VchType"_s,   u"VchDate"_s, u"VchNo"_s, u"SrNo"_s,  u"RefNo"_s,
                                 u"Narration"_s, u"Ledger"_s,  u"Debit"_s, u"Credit"_s};
        QStringList types{u"TEXT"_s, u"TEXT"_s, u"TEXT"_s, u"INTEGER"_s, u"TEXT"_s,
                          u"TEXT"_s, u"TEXT"_s, u"REAL"_s, u"REAL"_s};
        QStringList first{u"'Payment'"_s,    u"'20240401'"_s, u"'7'"_s, u"1"_s,   u"'CHQ-7'"_s,
                          u"'April rent'"_s, u"'Rent'"_s,     u"100"_s, u"NULL"_s};
        const qsizetype at = fields.indexOf(field);
        types[at] = type;
        first[at] = literal;
        // The second row repeats the voucher's cells.
        QStringList second = first;
        second.replace(fields.indexOf(u"SrNo"_s), u"2"_s);
        second.replace(fields.indexOf(u"Ledger"_s), u"'Cash'"_s);
        second.replace(fields.indexOf(u"Debit"_s), u"NULL"_s);
        second.replace(fields.indexOf(u"Credit"_s), u"100"_s);
        QStringList columns;
        for (qsizetype i = 0; i < fields.size(); ++i)
            columns.append(fields.at(i) + u' ' + types.at(i));
        const QString failure = m_odbc->execute({u"DROP TABLE IF EXISTS Transactions"_s,
                                                 u"CREATE TABLE Transactions (%1)"_s.arg(columns.join(u", "_s)),
                                                 u"INSERT INTO Transactions VALUES (%1)"_s.arg(first.join(u", "_s)),
                                                 u"INSERT INTO Transactions VALUES (%1)"_s.arg(second.join(u", "_s))});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        loadDatabase(m_odbc->dataSourceName());
        vouchers::PostTransaction(testsupport::runOn(*m_window));

        testsupport::verifySentOrRefused(*m_window, *m_prompter, *m_server, 2, refusal);
        if (refusal.isEmpty())
            QCOMPARE(elementsSent(*m_server, sent.first()), sent.mid(1));
    }

    // A date of a database server goes out as YYYYMMDD in a date column, a time of day and a date with its time as
    // the grids show them in a text column.
    void serverDatesAndTimes()
    {
        const QString driver = testsupport::postgresOdbcDriver();
        if (driver.isEmpty())
            QSKIP("The PostgreSQL ODBC driver is not installed.");
        const QString user = u"pelko"_s;
        const QString password = u"typed"_s;
        testsupport::PostgresCluster server(user, password);
        if (!server.problem().isEmpty())
            QSKIP(qPrintable(server.problem()));
        const QString dataSource = u"Pelko Typed Postgres"_s;
        QVERIFY(m_odbc->addDataSource(dataSource, driver,
                                      {u"Servername=127.0.0.1"_s, u"Port=%1"_s.arg(server.port()),
                                       u"Database=postgres"_s, u"SSLmode=disable"_s}));
        const QString created = server.execute(
            {u"CREATE TABLE \"Transactions\" (\"VchType\" TEXT, \"VchDate\" DATE, \"VchNo\" TEXT, \"SrNo\" INTEGER, "
             u"\"RefNo\" TIME, \"Narration\" TIMESTAMP, \"Ledger\" TEXT, \"Debit\" NUMERIC(12,2), "
             u"\"Credit\" DOUBLE PRECISION)"_s,
             u"INSERT INTO \"Transactions\" VALUES ('Payment', '2024-04-10', '7', 1, '18:45:30', "
             u"'2024-04-01 10:30:15', 'Rent', 100.10, NULL), ('Payment', '2024-04-10', '7', 2, '18:45:30', "
             u"'2024-04-01 10:30:15', 'Cash', NULL, 100.1)"_s});
        QVERIFY2(created.isEmpty(), qPrintable(created));
        loadDatabase(dataSource, user, password);
        vouchers::PostTransaction(testsupport::runOn(*m_window));

        testsupport::verifySentOrRefused(*m_window, *m_prompter, *m_server, 2, QString());
        QCOMPARE(elementsSent(*m_server, u"DATE"_s), QStringList{u"20240410"_s});
        QCOMPARE(elementsSent(*m_server, u"REFERENCE"_s), QStringList{u"18:45:30"_s});
        QCOMPARE(elementsSent(*m_server, u"NARRATION"_s), QStringList{u"20240401 10:30:15"_s});
        QCOMPARE(elementsSent(*m_server, u"AMOUNT"_s), (QStringList{u"-100.1"_s, u"100.100"_s}));
    }

private:
    void loadDatabase(const QString &dataSourceName, const QString &user = {}, const QString &password = {})
    {
        m_window->setSelectedSourceKey(sources::OdbcSourceKey);
        m_window->setSourceText(sources::SourceBox::txtODBCPath, dataSourceName);
        m_window->setImportTypeText(u"TRANSACTIONS"_s);
        sources::SourceSession session;
        QVERIFY(
            sources::LoadODBCData(*m_window, u"TRANSACTIONS"_s, dataSourceName, user, password, session).succeeded());
        QVERIFY(m_window->workGrid().findColumn(sources::ProcessStatusKey) > 0);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<testsupport::OdbcTestSource> m_odbc;
};

QTEST_GUILESS_MAIN(TestTypedCells)
#include "testtypedcells.moc"
