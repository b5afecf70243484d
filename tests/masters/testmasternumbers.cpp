#include "masters/masterposting.h"
#include "sources/workgrid.h"
#include "support/gridloading.h"
#include "support/headlesswindow.h"
#include "support/reportederrors.h"
#include "support/simulatedserver.h"
#include "support/testbed.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString company = QStringLiteral("Pelko Traders");

using Cells = QMap<QString, QString>;

// The first row of a valid master of each type that has number columns, and the cells a number column needs
// beside it to be read at all: a unit's conversion is a compound unit's, a manufactured quantity goes with its unit.
Cells masterRowFor(const QString &keyword, const QString &key)
{
    if (keyword == u"LEDGERS"_s)
        return {{u"NAME"_s, u"Kestrel Ledger"_s}, {u"PARENT"_s, u"Sundry Debtors"_s}};
    if (keyword == u"UNITS"_s && key == u"CONVERSION"_s)
        return {{u"NAME"_s, u"Dozen"_s},
                {u"ISSIMPLEUNIT"_s, u"No"_s},
                {u"BASEUNITS"_s, u"Nos"_s},
                {u"ADDITIONALUNITS"_s, u"Box"_s}};
    if (keyword == u"UNITS"_s)
        return {{u"NAME"_s, u"kst"_s}, {u"ISSIMPLEUNIT"_s, u"Yes"_s}, {u"ORIGINALNAME"_s, u"Kestrels"_s}};
    if (keyword == u"STOCK ITEMS"_s) {
        Cells item{
            {u"NAME"_s, u"Kestrel Item"_s}, {u"PARENT"_s, u"Primary"_s},      {u"CATEGORY"_s, {}},
            {u"BASEUNITS"_s, {}},           {u"BASICRATEOFEXCISE"_s, u"0"_s}, {u"RATEOFVAT"_s, u"5"_s},
            {u"ISBATCHWISEON"_s, u"No"_s},  {u"ISCOSTCENTRESON"_s, u"No"_s},  {u"IGNORENEGATIVESTOCK"_s, u"No"_s},
            {u"OPENINGBALANCE"_s, u"10"_s}, {u"OPENINGVALUE"_s, u"100"_s},    {u"OPENINGRATE"_s, u"10"_s}};
        if (key == u"MFGQTY"_s)
            item.insert(u"MFGUNIT"_s, u"Nos"_s);
        return item;
    }
    return {{u"NAME"_s, u"Kestrel "_s + keyword.toLower()}, {u"PARENT"_s, u"Primary"_s}};
}

// What a run may do with a number text: send it, its number written so that the request holds the value the text
// shows, or keep the master from the server with its row naming the column.
enum class Refusal
{
    Never,     // an ordinary whole number every number column reads
    Column,    // a refusal naming the column
    WholeOnly, // a refusal naming the column because the number is not whole, as a count is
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

// The rows a number column is read on: each kind of continuation row whose cells hold the column, and the master's
// first row when it holds the column or no kind of row does (-1).
QList<int> rowsReading(const sources::TypeColumns &columns, const QString &keyword, const QString &key)
{
    QList<int> shapes;
    for (int shape = 0; shape < int(columns.shapes.size()); ++shape) {
        const auto cells = columns.shapes[std::size_t(shape)].cells;
        if (std::any_of(cells.begin(), cells.end(),
                        [&](const sources::ShapeCell &cell) { return key == QLatin1String(cell.key); }))
            shapes.append(shape);
    }
    if (shapes.isEmpty() || masterRowFor(keyword, key).contains(key))
        shapes.prepend(-1);
    return shapes;
}

} // namespace

// Every number column of every master type, walked from the type's own tables, on the master's first row and on
// each kind of continuation row that reads it, with number texts a sheet may hold: the master goes out holding the
// number the text shows, in a form the server reads as that number, or it is kept from the server with its row
// naming the column. A text is never sent as another number: not a small one as 0, not one with a word after it as
// the number alone, not an exponent or a number with blanks inside as it stands. A whole number must go out, so that a
// row that does not reach the request for some other reason fails the walk instead of passing for a refusal of the
// number.
class TestMasterNumbers final : public testsupport::TestBed<testsupport::HeadlessWindow>
{
    Q_OBJECT

private slots:
    void init() { startPostingBed(tallysim::Config{{company}, company}); }
    void cleanup() { stopBed(); }

    void numberText_data()
    {
        QTest::addColumn<int>("handler");
        QTest::addColumn<int>("shape");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("textCase");

        const QList<NumberCase> cases = numberCases();
        int index = 0;
        int walked = 0;
        for (const sources::PostingHandler &handler : masters::masterHandlers) {
            const QString keyword = handler.keyword;
            const sources::TypeColumns columns = handler.columns();
            for (const QString &key : columns.numbers) {
                ++walked;
                for (const int shape : rowsReading(columns, keyword, key)) {
                    const char *what = shape < 0 ? "first row" : columns.shapes[std::size_t(shape)].what;
                    for (int textCase = 0; textCase < cases.size(); ++textCase) {
                        QTest::addRow("%s, %s, %s, %s", handler.keyword.data(), qPrintable(key), what,
                                      cases[textCase].name)
                            << index << shape << key << textCase;
                    }
                }
            }
            ++index;
        }
        // The masters' tables name their number columns; a walk of none proves nothing.
        QVERIFY(walked > 0);
    }
    void numberText()
    {
        QFETCH(int, handler);
        QFETCH(int, shape);
        QFETCH(QString, key);
        QFETCH(int, textCase);
        const sources::PostingHandler &posting = masters::masterHandlers[handler];
        const QString keyword = posting.keyword;
        const NumberCase number = numberCases().at(textCase);

        QList<Cells> rows{masterRowFor(keyword, key)};
        if (shape >= 0) {
            Cells continuation;
            for (const sources::ShapeCell &cell : posting.columns().shapes[std::size_t(shape)].cells)
                continuation.insert(QString::fromLatin1(cell.key), QString::fromLatin1(cell.value));
            rows.append(continuation);
        }
        rows.last().insert(key, number.text);
        QStringList fields = rows.first().keys();
        for (const QString &field : rows.last().keys()) {
            if (!fields.contains(field))
                fields.append(field);
        }
        QList<QStringList> sheet;
        for (const Cells &cells : std::as_const(rows)) {
            QStringList row;
            for (const QString &field : std::as_const(fields))
                row.append(cells.value(field));
            sheet.append(row);
        }

        testsupport::loadRows(*m_window, keyword, fields, sheet);
        posting.post(*m_window);
        QCOMPARE(testsupport::reportedErrors(*m_prompter), QStringList());
        const QString status = m_window->workGrid().text(int(rows.size()), sources::ProcessStatusKey);

        if (m_server->requests().isEmpty()) {
            QVERIFY2(number.refusal != Refusal::Never, qPrintable(status));
            QVERIFY2(status.startsWith(u"ERROR"_s), qPrintable(status));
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

QTEST_GUILESS_MAIN(TestMasterNumbers)
#include "testmasternumbers.moc"
