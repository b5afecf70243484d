/*
 * Builds the data rows for tests that post number and unit texts through each posting handler, and
 * checks what each run sent. addNumberTextRows and addUnitRows walk handlers, columns, the row
 * shapes rowsReading gives and the text cases, adding a QTest row for each one in this test's
 * shard. A test then runs a number row with checkNumberCase, which posts through its own function
 * (often postRows) and judges the result with verifyNumberCase by the case's Refusal, or a unit
 * row with postUnitCase. postRows loads the rows into the window's grid, posts them and gathers
 * the last row's status, every request body the server recorded and the errors reported.
 */
#include "support/numbercases.h"

#include "grid/workgrid.h"
#include "run/runcontext.h"
#include "support/gridloading.h"
#include "support/headlesswindow.h"
#include "support/reportederrors.h"
#include "support/shard.h"
#include "support/simulatedserver.h"
#include "support/testrun.h"
#include "support/voucherrows.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace testsupport {

namespace {

// A number as the request may write it: a sign or nothing before it, and trailing zeros after its decimals.
QString written(const QString &whole, const QString &decimals = {})
{
    // Example: written("4321", "75") gives (?<![\d.,])4321\.750*(?![\d.]), and written("4321")
    // lets an optional point and zeros follow.
    const QString fraction = decimals.isEmpty() ? u"(\\.0*)?"_s : u"\\."_s + decimals + u"0*"_s;
    // The lookbehind refuses a digit, point or comma just before, so "14321" or "1,4321" do not
    // count; the lookahead refuses "4321.5" as the whole number 4321, failing both with and
    // without the point.
    return u"(?<![\\d.,])"_s + whole + fraction + u"(?![\\d.])"_s;
}

} // namespace

QList<NumberCase> numberCases(numbers::NumberClass numberClass)
{
    // A spreadsheet's accounting format shows 0 as a dash; a rate of "%" alone states no rate.
    const NumberCase percentAlone = numberClass == numbers::NumberClass::Rate
                                        ? NumberCase{"percent alone", u"%"_s, Refusal::AsTwin, {}, {}, u""_s}
                                        : NumberCase{"percent alone", u"%"_s, Refusal::Always, {}, {}, {}};
    // Used as an absent pattern: a request holding 4, then blanks or character references such as
    // an escaped blank, then 321 went out as the text stands.
    const QString blankInside = u"4(\\s|&#x?[0-9a-fA-F]+;)+321"_s;
    // Rows store a case's index, so each number class must give these in the same count and order;
    // only percentAlone differs between classes.
    return {
        {"whole", u"4321"_s, Refusal::Never, written(u"4321"_s), {}, {}},
        {"decimals", u"4321.75"_s, Refusal::WholeOnly, written(u"4321"_s, u"75"_s), {}, {}},
        {"grouped", u"4,321.75"_s, Refusal::WholeOnly, written(u"4,?321"_s, u"75"_s), {}, {}},
        // Written with three decimals this would be 0.000.
        {"tiny", u"0.0004"_s, Refusal::Column, written(u"0"_s, u"0004"_s), {}, {}},
        {"currency after", u"4321 Rs"_s, Refusal::Column, written(u"4321"_s) + u" ?Rs"_s, {}, {}},
        {"word after", u"4321 only"_s, Refusal::Column, written(u"4321"_s) + u" ?only"_s, {}, {}},
        {"hexadecimal", u"0x10"_s, Refusal::Always, {}, {}, {}},
        {"exponent", u"4.32175E+3"_s, Refusal::Column, written(u"4321"_s, u"75"_s), u"4\\.32175|E\\+3"_s, {}},
        {"narrow no-break space", u"4\u202F321.75"_s, Refusal::Column, written(u"4321"_s, u"75"_s), blankInside, {}},
        {"tab", u"4\t321"_s, Refusal::Column, written(u"4321"_s), blankInside, {}},
        {"sixteen whole digits", u"1234567890123456"_s, Refusal::Always, {}, {}, {}},
        {"300 digits", QString(300, u'9'), Refusal::Always, {}, {}, {}},
        {"letters", u"abc"_s, Refusal::Always, {}, {}, {}},
        {"lone dash", u"-"_s, Refusal::AsTwin, {}, {}, u"0"_s},
        {"minus sign between blanks", u" \u2212\t"_s, Refusal::AsTwin, {}, {}, u"0"_s},
        {"full-width minus between no-break spaces", u"\u00A0\uFF0D\u00A0"_s, Refusal::AsTwin, {}, {}, u"0"_s},
        percentAlone,
    };
}

// Shape indexes follow columns.shapes; the first row is -1 and comes first. Example: key in shapes
// 0 and 2, first row not holding it, gives {0, 2}; key in no shape gives {-1}.
QList<int> rowsReading(const sources::TypeColumns &columns, const QString &key, bool firstRowHoldsIt)
{
    QList<int> shapes;
    for (int shape = 0; shape < int(columns.shapes.size()); ++shape) {
        const auto cells = columns.shapes[std::size_t(shape)].cells;
        if (std::any_of(cells.begin(), cells.end(),
                        [&](const sources::ShapeCell &cell) { return key == QLatin1String(cell.key); }))
            shapes.append(shape);
    }
    // With no shape holding the key the first row is the only one left to read it, so it is tried
    // even when firstRowHoldsIt is false.
    if (shapes.isEmpty() || firstRowHoldsIt)
        shapes.prepend(-1);
    return shapes;
}

void verifyNumberCase(const NumberCase &number, const QString &key, const PostedRows &posted, const PostedRows &twin)
{
    const QString &status = posted.status;
    const QList<QByteArray> &bodies = posted.bodies;
    // No run may prompt an error, whether it sends or refuses.
    QCOMPARE(posted.errorsReported, QStringList());
    if (number.refusal == Refusal::AsTwin) {
        QCOMPARE(twin.errorsReported, QStringList());
        QCOMPARE(status, twin.status);
        // Equal counts are checked first, so the loop below can index twin.bodies by the same i.
        QCOMPARE(bodies.size(), twin.bodies.size());
        // A failure shows the bodies from a little before where they part: their heads are alike.
        for (qsizetype i = 0; i < bodies.size(); ++i) {
            const QByteArray &body = bodies.at(i);
            const QByteArray &twinBody = twin.bodies.at(i);
            // at stops at the first differing byte or the shorter body's end; the message shows up
            // to 160 bytes from 80 before it, so a difference at byte 200 shows bytes 120 to 279.
            qsizetype at = 0;
            while (at < body.size() && at < twinBody.size() && body.at(at) == twinBody.at(at))
                ++at;
            const qsizetype from = std::max<qsizetype>(0, at - 80);
            QVERIFY2(body == twinBody, qPrintable(u"%1 went out unlike \"%2\":\n  sent: %3\n  twin: %4"_s.arg(
                                           key, number.twin, QString::fromUtf8(body.mid(from, 160)),
                                           QString::fromUtf8(twinBody.mid(from, 160)))));
        }
        // An AsTwin case is judged only by its twin, not by sent or absent.
        return;
    }
    // No request went out, so the run refused: the case must allow that and the status must name
    // the column.
    if (bodies.isEmpty()) {
        QVERIFY2(number.refusal != Refusal::Never, qPrintable(status));
        QVERIFY2(status.startsWith(u"ERROR"_s), qPrintable(status));
        // Word boundaries keep a key found only inside a longer column name from counting.
        const QRegularExpression namesColumn(u"\\b"_s + key + u"\\b"_s);
        QVERIFY2(status.contains(namesColumn), qPrintable(status));
        // Only WholeOnly needs the reason; a Column refusal need only name the column.
        if (number.refusal == Refusal::WholeOnly)
            QVERIFY2(status.contains(u"not a whole number"_s), qPrintable(status));
        return;
    }
    // A request went out, so the case must be one that may send.
    QVERIFY2(number.refusal != Refusal::Always, qPrintable(u"%1 was sent: %2"_s.arg(key, status)));
    QVERIFY2(status.startsWith(u"CREATED"_s), qPrintable(status));
    QCOMPARE(bodies.size(), 1);
    const QString body = QString::fromUtf8(bodies.front());
    QVERIFY2(body.contains(QRegularExpression(number.sent)),
             qPrintable(u"%1 went out without its number %2"_s.arg(key, number.sent)));
    // absent is empty for most cases, which then skip this check.
    if (!number.absent.isEmpty())
        QVERIFY2(!body.contains(QRegularExpression(number.absent)),
                 qPrintable(u"%1 went out as its text stands"_s.arg(key)));
}

int addNumberTextRows(std::span<const sources::PostingHandler> handlers,
                      const std::function<bool(const QString &keyword, const QString &key)> &firstRowHolds,
                      const std::function<bool(const QString &keyword)> &skip)
{
    QTest::addColumn<int>("handler");
    QTest::addColumn<int>("shape");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("textCase");

    // walked counts columns, including those whose rows all fall outside the shard.
    int walked = 0;
    // row counts every candidate, in or out of the shard, so a row's number depends only on the
    // handlers and each shard sees the same numbering.
    int row = 0;
    for (std::size_t index = 0; index < handlers.size(); ++index) {
        const sources::PostingHandler &handler = handlers[index];
        const QString keyword = handler.keyword;
        // The handler column holds the index in the span, so skipping a handler keeps later
        // indexes pointing at the right one.
        if (skip && skip(keyword))
            continue;
        const sources::TypeColumns columns = handler.columns();
        for (const QString &key : columns.numbers.uniqueKeys()) {
            ++walked;
            // The cases depend on the column's number class, e.g. a Rate column gets a
            // percentAlone that behaves as its empty twin.
            const QList<NumberCase> cases = numberCases(columns.numbers.value(key));
            for (const int shape : rowsReading(columns, key, firstRowHolds(keyword, key))) {
                // Names the row kind in the row title, e.g. "keyword, key, first row, whole".
                const char *what = shape < 0 ? "first row" : columns.shapes[std::size_t(shape)].what;
                for (int textCase = 0; textCase < cases.size(); ++textCase) {
                    if (!inShard(row++))
                        continue;
                    QTest::addRow("%s, %s, %s, %s", handler.keyword.data(), qPrintable(key), what, cases[textCase].name)
                        << int(index) << shape << key << textCase;
                }
            }
        }
    }
    return walked;
}

void checkNumberCase(const NumberCase &number, const QString &key,
                     const std::function<PostedRows(const QString &text)> &post, const std::function<void()> &afresh)
{
    PostedRows twin;
    // The twin is posted first and afresh then resets the server, so the text's own run starts on
    // a server that has received nothing.
    if (number.refusal == Refusal::AsTwin) {
        twin = post(number.twin);
        afresh();
    }
    // Other cases pass an empty twin, which verifyNumberCase never reads for them.
    verifyNumberCase(number, key, post(number.text), twin);
}

PostedRows postRows(HeadlessWindow &window, const ScriptedPrompter &prompter, const SimulatedServer &server,
                    const sources::PostingHandler &posting, const QStringList &fields,
                    const QList<QMap<QString, QString>> &rows)
{
    QList<QStringList> sheet;
    for (const Cells &cells : rows)
        sheet.append(rowOf(fields, cells));
    loadRows(window, posting.keyword, fields, sheet);
    posting.post(runOn(window));
    PostedRows posted{
        window.workGrid().text(int(rows.size()), sources::ProcessStatusKey), {}, reportedErrors(prompter)};
    // Takes every request the server holds, so bodies mean this run only if the server had
    // received nothing before.
    for (const tallysim::RecordedRequest &request : server.requests())
        posted.bodies.append(request.body);
    return posted;
}

// Rows store a text's index, so this order is part of the data rows; sent picks which UnitColumn
// field the request must hold, and nullptr marks a text to be refused.
QList<UnitText> unitTexts()
{
    return {
        {"the unit sent, in other letters", u"7 nos"_s, &UnitColumn::sent},
        {"the unit sent, after a number with a blank inside", u"7 000 nos"_s, &UnitColumn::sentFromValue},
        {"another unit", u"7 Kg"_s, nullptr},
    };
}

void addUnitRows(std::span<const sources::PostingHandler> handlers, std::span<const UnitColumn> written,
                 const std::function<bool(const QString &keyword, const QString &key)> &firstRowHolds)
{
    // Each entry reads "keyword key in unitKey"; the sorted comparison below fails the test when a
    // handler gains, loses or renames a unit column the written list lacks or has.
    QStringList tables;
    for (const sources::PostingHandler &handler : handlers) {
        const QMap<QString, QString> units = handler.columns().units;
        for (auto unit = units.cbegin(); unit != units.cend(); ++unit)
            tables.append(u"%1 %2 in %3"_s.arg(QString(handler.keyword), unit.key(), unit.value()));
    }
    QStringList expected;
    for (const UnitColumn &column : written)
        expected.append(
            u"%1 %2 in %3"_s.arg(QLatin1String(column.type), QLatin1String(column.key), QLatin1String(column.unitKey)));
    tables.sort();
    expected.sort();
    QCOMPARE(tables, expected);

    QTest::addColumn<int>("handler");
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("textCase");
    const QList<UnitText> texts = unitTexts();
    int row = 0;
    for (int column = 0; column < int(written.size()); ++column) {
        const UnitColumn &unit = written[std::size_t(column)];
        const QString keyword = QLatin1String(unit.type);
        // QCOMPARE returns from this function on a mismatch, so here every written type matched a
        // handler and find_if finds one.
        const auto handler =
            std::find_if(handlers.begin(), handlers.end(),
                         [&](const sources::PostingHandler &posting) { return posting.keyword == keyword; });
        const sources::TypeColumns columns = handler->columns();
        const QString key = QLatin1String(unit.key);
        for (const int shape : rowsReading(columns, key, firstRowHolds(keyword, key))) {
            const char *what = shape < 0 ? "first row" : columns.shapes[std::size_t(shape)].what;
            for (int textCase = 0; textCase < texts.size(); ++textCase) {
                // Counted as in addNumberTextRows, so shards split these rows the same way.
                if (!inShard(row++))
                    continue;
                QTest::addRow("%s, %s, %s, %s", unit.type, unit.key, what, texts[textCase].name)
                    << int(handler - handlers.begin()) << shape << column << textCase;
            }
        }
    }
}

void postUnitCase(HeadlessWindow &window, const ScriptedPrompter &prompter, const SimulatedServer &server,
                  const sources::PostingHandler &posting, const QStringList &fields,
                  const QList<QMap<QString, QString>> &rows, const UnitColumn &column, const UnitText &text)
{
    QList<QStringList> sheet;
    for (const Cells &cells : rows)
        sheet.append(rowOf(fields, cells));
    loadRows(window, posting.keyword, fields, sheet);
    posting.post(runOn(window));
    // Neither outcome may prompt an error.
    QCOMPARE(reportedErrors(prompter), QStringList());
    const QString status = window.workGrid().text(int(rows.size()), sources::ProcessStatusKey);

    // A refused text: nothing may reach the server and the status must name the column, the cell's
    // text and the unit column, with "Kg" and "Nos" as unitTexts and the test's unit column give
    // them.
    if (!text.sent) {
        QCOMPARE(server.requests().size(), 0);
        const QString refusal =
            u"ERROR: the column %1 holds \"%2\", whose unit \"Kg\" is not the %3 \"Nos\" it is sent in"_s;
        QVERIFY2(status.startsWith(refusal.arg(QLatin1String(column.key), text.text, QLatin1String(column.unitKey))),
                 qPrintable(status));
        return;
    }
    QVERIFY2(server.requests().size() == 1, qPrintable(status));
    const QByteArray body = server.requests().front().body;
    // The member pointer picks the expected text: sent for "7 nos", sentFromValue for "7 000 nos".
    const QByteArray sent = column.*(text.sent);
    QVERIFY2(body.contains(sent),
             qPrintable(u"%1 went out without %2: %3"_s.arg(QLatin1String(column.key), QLatin1String(sent), status)));
    // Case-sensitive, so the cell's own "nos" is refused while the unit "Nos" may appear.
    QVERIFY2(!body.contains("nos"),
             qPrintable(u"%1 went out with the cell's own unit"_s.arg(QLatin1String(column.key))));
}

} // namespace testsupport
