#include "sources/workgrid.h"
#include "support/gridloading.h"
#include "support/headlesswindow.h"
#include "support/reportederrors.h"
#include "support/shard.h"
#include "support/simulatedserver.h"
#include "support/testbed.h"
#include "vouchers/voucherposting.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString company = QStringLiteral("Pelko Traders");

const QMap<QString, QString> ledgerLine{{u"LEDGER"_s, u"Cash"_s}, {u"DEBIT"_s, u"100"_s}};

// The first row of a voucher each type sends without a word, by the type's keyword.
QMap<QString, QString> firstRowOf(const QString &keyword)
{
    if (keyword == u"QUICKTRANSACTIONS"_s)
        return {{u"DRLEDGER"_s, u"Cash"_s}, {u"CRLEDGER"_s, u"Sales"_s}, {u"AMOUNT"_s, u"100"_s}};
    if (keyword == u"VATTRANSACTIONSMC"_s)
        return {{u"LEDGER"_s, u"Cash"_s},
                {u"DEBIT"_s, u"100"_s},
                {u"VCHCURRENCY"_s, u"USD"_s},
                {u"BASECURRENCY"_s, u"INR"_s},
                {u"EXCHANGERATE"_s, u"2"_s}};
    if (keyword == u"PHYSICALSTOCK"_s)
        return {{u"ITEMNAME"_s, u"Widget"_s}, {u"BATCHQUANTITY"_s, u"5"_s}};
    if (keyword == u"STOCKJV"_s)
        return {{u"ITEMNAME"_s, u"Widget"_s}, {u"QUANTITY"_s, u"5"_s}, {u"UNIT"_s, u"Nos"_s},
                {u"RATE"_s, u"2"_s},          {u"AMOUNT"_s, u"10"_s},  {u"DIRECTION"_s, u"IN"_s}};
    return ledgerLine;
}

const QMap<QString, QString> voucherKey{
    {u"VCHTYPE"_s, u"Journal"_s}, {u"VCHDATE"_s, u"20240401"_s}, {u"VCHNO"_s, u"1"_s}};

// The cells a number column needs beside it on its row to be read at all: a tax amount goes with a service-tax bill
// (whose ledger a VAT invoice names as SERVICETAXON, the others as SERVICETAXLEDGER), a TDS rate with a TDS bill, a
// batch's amount with its batch. Cells in columns the type does not read stay out of the sheet.
QMap<QString, QString> cellsBeside(const QString &key, const QStringList &read)
{
    const QMap<QString, QString> bill{
        {u"ADJMETHOD"_s, u"New Ref"_s}, {u"ADJNAME"_s, u"INV-9"_s}, {u"ADJAMOUNT"_s, u"100"_s}};
    QMap<QString, QString> cells;
    if (key == u"SERVICETAX"_s || key == u"CESS"_s || key == u"SECCESS"_s) {
        cells = bill;
        cells.insert(u"ASSESSABLEAMT"_s, u"100"_s);
        cells.insert(read.contains(u"SERVICETAXON"_s) ? u"SERVICETAXON"_s : u"SERVICETAXLEDGER"_s, u"Service Tax"_s);
    } else if (key == u"TDSRATE"_s) {
        cells = bill;
        cells.insert(u"TDSLEDGER"_s, u"TDS"_s);
    } else if (key == u"BATCHAMOUNT"_s) {
        cells = {{u"GODOWNNAME"_s, u"Main Location"_s}, {u"BATCHQUANTITY"_s, u"5"_s}};
    }
    return cells;
}

QStringList rowOf(const QStringList &fields, const QMap<QString, QString> &cells)
{
    QStringList row;
    for (const QString &field : fields)
        row.append(cells.value(field));
    return row;
}

// What a run may do with a number text: send it, its number written so that the request holds the value the text
// shows, or keep the voucher from the server with its row naming the column.
enum class Refusal
{
    Never,     // an ordinary number every number column reads
    Column,    // a refusal naming the column
    WholeOnly, // a refusal naming the column because the number is not whole; no voucher column counts
    Always,    // the text shows no number the server could be sent, or one beyond fifteen whole digits
};

struct NumberCase
{
    const char *name;
    QString text;
    Refusal refusal;
    QString sent;   // what a request that took the cell holds, as a pattern
    QString absent; // what it may not hold: the text's own form where that is not an ordinary number's
};

// A number as the request may write it: a sign or nothing before it, and trailing zeros after its decimals.
QString written(const QString &whole, const QString &decimals = {})
{
    const QString fraction = decimals.isEmpty() ? u"(\\.0*)?"_s : u"\\."_s + decimals + u"0*"_s;
    return u"(?<![\\d.,])"_s + whole + fraction + u"(?![\\d.])"_s;
}

QList<NumberCase> numberCases()
{
    const QString blankInside = u"4(\\s|&#x?[0-9a-fA-F]+;)+321"_s;
    return {
        {"whole", u"4321"_s, Refusal::Never, written(u"4321"_s), {}},
        {"decimals", u"4321.75"_s, Refusal::WholeOnly, written(u"4321"_s, u"75"_s), {}},
        {"grouped", u"4,321.75"_s, Refusal::WholeOnly, written(u"4,?321"_s, u"75"_s), {}},
        // Written with three decimals this would be 0.000.
        {"tiny", u"0.0004"_s, Refusal::Column, written(u"0"_s, u"0004"_s), {}},
        {"currency after", u"4321 Rs"_s, Refusal::Column, written(u"4321"_s) + u" ?Rs"_s, {}},
        {"word after", u"4321 only"_s, Refusal::Column, written(u"4321"_s) + u" ?only"_s, {}},
        {"hexadecimal", u"0x10"_s, Refusal::Always, {}, {}},
        {"exponent", u"4.32175E+3"_s, Refusal::Column, written(u"4321"_s, u"75"_s), u"4\\.32175|E\\+3"_s},
        {"narrow no-break space", u"4\u202F321.75"_s, Refusal::Column, written(u"4321"_s, u"75"_s), blankInside},
        {"tab", u"4\t321"_s, Refusal::Column, written(u"4321"_s), blankInside},
        {"sixteen whole digits", u"1234567890123456"_s, Refusal::Always, {}, {}},
        {"300 digits", QString(300, u'9'), Refusal::Always, {}, {}},
        {"letters", u"abc"_s, Refusal::Always, {}, {}},
    };
}

// The rows a number column is read on: each kind of later row whose cells hold the column, and the voucher's first
// row when it holds the column or no kind of row does (-1).
QList<int> rowsReading(const sources::TypeColumns &columns, const QString &key, const QString &keyword)
{
    QList<int> shapes;
    for (int shape = 0; shape < int(columns.shapes.size()); ++shape) {
        const auto cells = columns.shapes[std::size_t(shape)].cells;
        if (std::any_of(cells.begin(), cells.end(),
                        [&](const sources::ShapeCell &cell) { return key == QLatin1String(cell.key); }))
            shapes.append(shape);
    }
    if (shapes.isEmpty() || firstRowOf(keyword).contains(key))
        shapes.prepend(-1);
    return shapes;
}

} // namespace

// Every number column of every voucher type, walked from the type's own tables, on each row that reads it, with number
// texts a sheet may hold: the voucher goes out holding the number the text shows, in a form the server reads as that
// number, or it is kept from the server with its row naming the column. A text is never sent as another number: not a
// small one as 0, not one with a word after it as the number alone, not an exponent or a number with blanks inside as
// it stands. A whole number must go out, so that a row that does not reach the request for some other reason fails the
// walk instead of passing for a refusal of the number. A number column added to a type's tables is walked here without
// a line of test more.
class TestNumberTexts final : public testsupport::TestBed<testsupport::HeadlessWindow>
{
    Q_OBJECT

private slots:
    void init()
    {
        tallysim::Config config{{company}, company};
        config.ledgers = {u"Sales"_s};
        config.stockItems = {u"Widget"_s};
        startPostingBed(config);
    }
    void cleanup() { stopBed(); }

    void numberText_data()
    {
        QTest::addColumn<int>("handler");
        QTest::addColumn<int>("shape");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("textCase");

        const QList<NumberCase> cases = numberCases();
        int index = 0;
        int row = 0;
        for (const sources::PostingHandler &handler : vouchers::voucherHandlers) {
            const QString keyword = handler.keyword;
            const sources::TypeColumns columns = handler.columns();
            // A register posts each row alone, its amounts in the columns its map names (testvoucherregisters).
            if (keyword != u"SALE REGISTER"_s) {
                QVERIFY2(!columns.numbers.isEmpty(), handler.keyword.data());
                for (const QString &key : columns.numbers) {
                    for (const int shape : rowsReading(columns, key, keyword)) {
                        const char *what = shape < 0 ? "first row" : columns.shapes[std::size_t(shape)].what;
                        for (int textCase = 0; textCase < cases.size(); ++textCase) {
                            if (!testsupport::inShard(row++))
                                continue;
                            QTest::addRow("%s, %s, %s, %s", handler.keyword.data(), qPrintable(key), what,
                                          cases[textCase].name)
                                << index << shape << key << textCase;
                        }
                    }
                }
            }
            ++index;
        }
    }
    void numberText()
    {
        QFETCH(int, handler);
        QFETCH(int, shape);
        QFETCH(QString, key);
        QFETCH(int, textCase);
        const sources::PostingHandler &posting = vouchers::voucherHandlers[handler];
        const NumberCase number = numberCases().at(textCase);

        // Without an ID column the type, date and number tell the voucher.
        QStringList fields = posting.columns().read;
        fields.removeAll(sources::IdKey);
        fields.append(u"SRNO"_s);
        QMap<QString, QString> first = voucherKey;
        first.insert(firstRowOf(posting.keyword));
        first.insert(u"SRNO"_s, u"1"_s);
        QList<QMap<QString, QString>> rows{first};
        if (shape >= 0) {
            QMap<QString, QString> later = voucherKey;
            later.insert(u"SRNO"_s, u"2"_s);
            for (const sources::ShapeCell &cell : posting.columns().shapes[std::size_t(shape)].cells)
                later.insert(QString::fromLatin1(cell.key), QString::fromLatin1(cell.value));
            rows.append(later);
        }
        rows.last().insert(cellsBeside(key, fields));
        rows.last().insert(key, number.text);
        QList<QStringList> sheet;
        for (const QMap<QString, QString> &cells : std::as_const(rows))
            sheet.append(rowOf(fields, cells));

        testsupport::loadRows(*m_window, posting.keyword, fields, sheet);
        posting.post(*m_window);
        QCOMPARE(testsupport::reportedErrors(*m_prompter), QStringList());
        const QString status = m_window->workGrid().text(int(rows.size()), sources::ProcessStatusKey);

        if (m_server->requests().isEmpty()) {
            QVERIFY2(number.refusal != Refusal::Never, qPrintable(status));
            QVERIFY2(status.startsWith(u"ERROR: "_s), qPrintable(status));
            const QRegularExpression namesColumn(u"\\b"_s + key + u"\\b"_s);
            QVERIFY2(status.contains(namesColumn), qPrintable(status));
            if (number.refusal == Refusal::WholeOnly)
                QVERIFY2(status.contains(u"not a whole number"_s), qPrintable(status));
            return;
        }
        QVERIFY2(number.refusal != Refusal::Always, qPrintable(u"%1 was sent: %2"_s.arg(key, status)));
        QVERIFY2(status.startsWith(u"CREATED"_s), qPrintable(status));
        QCOMPARE(m_server->requests().size(), 1);
        const QString body = QString::fromUtf8(m_server->requests().front().body);
        QVERIFY2(body.contains(QRegularExpression(number.sent)),
                 qPrintable(u"%1 went out without its number %2"_s.arg(key, number.sent)));
        if (!number.absent.isEmpty())
            QVERIFY2(!body.contains(QRegularExpression(number.absent)),
                     qPrintable(u"%1 went out as its text stands"_s.arg(key)));
    }
};

QTEST_GUILESS_MAIN(TestNumberTexts)
#include "testnumbertexts.moc"
