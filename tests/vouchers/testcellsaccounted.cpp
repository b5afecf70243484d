#include "grid/workgrid.h"
#include "support/gridloading.h"
#include "support/headlesswindow.h"
#include "support/postingbed.h"
#include "support/reportederrors.h"
#include "support/shard.h"
#include "support/simulatedserver.h"
#include "support/testbed.h"
#include "support/testrun.h"
#include "support/texts.h"
#include "support/voucherrows.h"
#include "vouchers/voucherposting.h"

#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString company = QStringLiteral("Pelko Traders");

// The one cell of a case holds a value that occurs nowhere else in it, and that a number column reads as well as a
// text column.
const QString cellValue = u"4321.75"_s;

// A cell that holds a blank of each kind and nothing else.
QString allBlanks()
{
    QString blanks;
    for (const testsupport::BlankKind &blank : testsupport::blankKinds())
        blanks += blank.text;
    return blanks;
}

// A line's own value, which rows under the line may give again.
const QString lineNarration = u"Rent for April"_s;

} // namespace

// Every column a voucher type reads, walked from the type's own tables on every kind of row the type makes (and on a
// row of its voucher key alone): one cell of it on a later row of a voucher either reaches the request of that
// voucher, or keeps the voucher from the server with its row saying why; a cell of blanks there has nothing to lose. A
// column or a kind of row added to a type's tables is tried here without a line of test more.
class TestCellsAccounted final : public testsupport::TestBed<testsupport::HeadlessWindow>
{
    Q_OBJECT

private slots:
    void init() { startPostingBed(testsupport::voucherRowsServer(company)); }
    void cleanup() { stopBed(); }

    void laterRowCell_data()
    {
        QTest::addColumn<int>("handler");
        QTest::addColumn<int>("shape");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("blanks"); // the cell holds a blank of each kind and nothing else

        int index = 0;
        int row = 0;
        for (const sources::PostingHandler &handler : vouchers::voucherHandlers) {
            const QString keyword = handler.keyword;
            const sources::TypeColumns columns = handler.columns();
            // A register posts each row alone, its lines in the columns its map names (testvoucherregisters).
            if (keyword != u"SALE REGISTER"_s) {
                for (int shape = -1; shape < int(columns.shapes.size()); ++shape) {
                    const char *what = shape < 0 ? "key row" : columns.shapes[std::size_t(shape)].what;
                    const std::span<const sources::ShapeCell> ownCells =
                        shape < 0 ? std::span<const sources::ShapeCell>() : columns.shapes[std::size_t(shape)].cells;
                    for (const QString &key : columns.read) {
                        if (testsupport::voucherKeyCells().contains(key) || key == sources::IdKey)
                            continue;
                        // Blanks are tried in a cell the kind of row leaves empty.
                        const bool ownCell =
                            std::any_of(ownCells.begin(), ownCells.end(),
                                        [&](const sources::ShapeCell &cell) { return key == QLatin1String(cell.key); });
                        for (const bool blanks : {false, true}) {
                            if (!(blanks && ownCell) && testsupport::inShard(row++))
                                QTest::addRow("%s, %s, %s%s", qPrintable(keyword), what, qPrintable(key),
                                              blanks ? " of blanks" : "")
                                    << index << shape << key << blanks;
                        }
                    }
                }
            }
            ++index;
        }
    }
    void laterRowCell()
    {
        QFETCH(int, handler);
        QFETCH(int, shape);
        QFETCH(QString, key);
        QFETCH(bool, blanks);
        const sources::PostingHandler &posting = vouchers::voucherHandlers[handler];

        const QStringList fields = testsupport::voucherFields(posting);
        const QMap<QString, QString> first = testsupport::firstVoucherRow(posting);
        QMap<QString, QString> later = testsupport::laterVoucherRow(posting, shape);

        // The row of its kind alone posts without a word.
        testsupport::loadRows(*m_window, posting.keyword, fields,
                              {testsupport::rowOf(fields, first), testsupport::rowOf(fields, later)});
        posting.post(testsupport::runOn(*m_window));
        QCOMPARE(testsupport::reportedErrors(*m_prompter), QStringList());
        QVERIFY2(m_server->requests().size() == 1, qPrintable(m_window->workGrid().text(2, sources::ProcessStatusKey)));
        const QByteArray without = m_server->requests().front().body;
        m_server->clearRequests();

        later.insert(key, blanks ? allBlanks() : cellValue);
        testsupport::loadRows(*m_window, posting.keyword, fields,
                              {testsupport::rowOf(fields, first), testsupport::rowOf(fields, later)});
        posting.post(testsupport::runOn(*m_window));
        QCOMPARE(testsupport::reportedErrors(*m_prompter), QStringList());
        const QString status = m_window->workGrid().text(2, sources::ProcessStatusKey);
        // A cell of blanks holds nothing to lose: it never keeps its voucher back as a value no line takes. Where the
        // type takes the cell as it stands, it goes out with it.
        if (blanks) {
            QVERIFY2(!status.contains(u"which no line of its voucher takes"_s), qPrintable(status));
            return;
        }
        if (m_server->requests().isEmpty()) {
            QVERIFY2(status.startsWith(u"ERROR: row 2 "_s), qPrintable(status));
            return;
        }
        const QByteArray with = m_server->requests().front().body;
        // A cell the type leaves out on purpose, such as the ledger of a line of no amount, loses nothing.
        if (posting.columns().leftOut.contains(key) && with == without)
            return;
        QVERIFY2(with.contains(cellValue.toUtf8()), qPrintable(u"%1 reached no line: %2"_s.arg(key, status)));
        QVERIFY(with != without);
    }

    // A line's own value, given again on a row under the line that starts no line of its own (a bill or cost-centre
    // row), with or without a blank of any kind around it, loses nothing, as exports write it; a different value
    // there is lost, and refuses its voucher.
    void lineOwnValueRepeated_data()
    {
        QTest::addColumn<int>("handler");
        QTest::addColumn<int>("shape");
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("same");

        const QString lineOwn = u"LINENARRATION"_s;
        int index = 0;
        for (const sources::PostingHandler &handler : vouchers::voucherHandlers) {
            const sources::TypeColumns columns = handler.columns();
            for (int shape = 0; columns.read.contains(lineOwn) && shape < int(columns.shapes.size()); ++shape) {
                const sources::RowShape &kind = columns.shapes[std::size_t(shape)];
                if (std::any_of(kind.cells.begin(), kind.cells.end(),
                                [](const sources::ShapeCell &cell) { return qstrcmp(cell.key, "LEDGER") == 0; }))
                    continue;
                QTest::addRow("%s, %s, same", handler.keyword.data(), kind.what)
                    << index << shape << lineNarration << true;
                for (const testsupport::BlankKind &blank : testsupport::blankKinds()) {
                    QTest::addRow("%s, %s, same with %s before", handler.keyword.data(), kind.what, blank.name)
                        << index << shape << blank.text + lineNarration << true;
                    QTest::addRow("%s, %s, same with %s after", handler.keyword.data(), kind.what, blank.name)
                        << index << shape << lineNarration + blank.text << true;
                }
                QTest::addRow("%s, %s, different", handler.keyword.data(), kind.what)
                    << index << shape << u"Rent for May"_s << false;
            }
            ++index;
        }
    }
    void lineOwnValueRepeated()
    {
        QFETCH(int, handler);
        QFETCH(int, shape);
        QFETCH(QString, given);
        QFETCH(bool, same);
        const sources::PostingHandler &posting = vouchers::voucherHandlers[handler];

        const QStringList fields = testsupport::voucherFields(posting);
        QMap<QString, QString> first = testsupport::firstVoucherRow(posting);
        first.insert(u"LINENARRATION"_s, lineNarration);
        QMap<QString, QString> later = testsupport::laterVoucherRow(posting, shape);
        later.insert(u"LINENARRATION"_s, given);

        testsupport::loadRows(*m_window, posting.keyword, fields,
                              {testsupport::rowOf(fields, first), testsupport::rowOf(fields, later)});
        posting.post(testsupport::runOn(*m_window));
        QCOMPARE(testsupport::reportedErrors(*m_prompter), QStringList());
        const QString status = m_window->workGrid().text(2, sources::ProcessStatusKey);
        if (same) {
            QVERIFY2(status.startsWith(u"CREATED"_s), qPrintable(status));
            QCOMPARE(m_server->requests().size(), 1);
        } else {
            QCOMPARE(status, u"ERROR: row 2 gives LINENARRATION Rent for May, which no line of its voucher takes; the "
                             u"voucher was not sent"_s);
            QCOMPARE(m_server->requests().size(), 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestCellsAccounted)
#include "testcellsaccounted.moc"
