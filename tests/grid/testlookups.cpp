/*
 * Tests the grid lookups: finding a column by field name in a grid's first row, telling empty rows
 * on work and source grids, checking fields and headers for existence, validating header names and
 * fitting column widths. Names are compared through fieldKey, which trims Unicode white space and
 * upper-cases, and a lookup reads the header row as it is at the moment of the call. Where no
 * error is expected, each test checks that the scripted prompter showed no box; rows outside a
 * grid are expected to be reported under the routines' own location codes.
 */
#include "errors/errortrap.h"
#include "grid/gridtext.h"
#include "grid/lookups.h"
#include "grid/sourcegrid.h"
#include "grid/workgrid.h"
#include "support/reportederrors.h"
#include "support/scriptedprompter.h"
#include "support/testbed.h"
#include "support/testenvironment.h"

#include <QTest>

#include <memory>

using namespace sources;
using testsupport::ScriptedPrompter;
using testsupport::TestEnvironment;

namespace {

// A source grid with the given header and one record of "x" cells.
void bindHeader(SourceGrid &grid, const QStringList &header)
{
    // Header cells come first, then one record, so the header is row 0 and the record row 1.
    grid.bind(header, std::vector<QString>(std::size_t(header.size()), QStringLiteral("x")));
}

// A grid as a voucher load leaves it: source columns, the added ID column, the status column, data rows and a
// trailing blank row.
void fillVouchers(WorkGrid &grid)
{
    // Each column gets a key and a caption; the status column's caption differs from its key,
    // which headerExists uses to show that only keys count.
    grid.addColumn(QStringLiteral("VCHTYPE"), QStringLiteral("VchType"));
    grid.addColumn(QStringLiteral("LEDGER"), QStringLiteral("Ledger"));
    grid.addColumn(IdKey, IdKey);
    grid.addColumn(ProcessStatusKey, ProcessStatusCaption);
    // Cells are written from column 1; with the header as row 0 the data rows land at 1 to 4 and
    // the trailing blank row at 5, the rows isEmptyRow_data uses.
    const auto row = [&](const char *type, const char *ledger, const char *id, const char *status) {
        const int r = grid.appendRow();
        grid.setText(r, 1, QString::fromLatin1(type));
        grid.setText(r, 2, QString::fromLatin1(ledger));
        grid.setText(r, 3, QString::fromLatin1(id));
        grid.setText(r, 4, QString::fromLatin1(status));
    };
    row("Sales", "Cash", "Sales-1", "");
    // Row 2 holds only a status text, row 3 only spaces and row 4 a tab, giving one row for each
    // case isEmptyRow must tell apart.
    row("", "", "", "CREATED: 1");
    row("   ", " ", "", "  ");
    row("", "\t", "", "");
    grid.appendRow();
}

} // namespace

class TestLookups final : public testsupport::TestBed<>
{
    Q_OBJECT

private slots:
    void init() { startBed(); }
    void cleanup() { stopBed(); }

    void colPos_data()
    {
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("position");
        const QStringList vouchers{QStringLiteral("VchType"), QStringLiteral("VchNo"), QStringLiteral("Amount")};
        // Positions are zero-based and both the name and the header cell are trimmed and
        // upper-cased before comparing.
        QTest::newRow("first column is 0") << vouchers << "VchType" << 0;
        QTest::newRow("trimmed and upper-cased") << vouchers << " vchno " << 1;
        QTest::newRow("header trimmed too") << QStringList{QStringLiteral("  Amount ")} << "AMOUNT" << 0;
        // Only outer blanks are trimmed, so an inner space keeps "Vch No" apart from "VchNo".
        QTest::newRow("inner space does not match") << QStringList{QStringLiteral("Vch No")} << "VchNo" << -1;
        // Both later cells match "NAME" once trimmed; the first match, at 1, wins.
        QTest::newRow("first of two duplicates")
            << QStringList{QStringLiteral("Rate"), QStringLiteral("Name"), QStringLiteral(" NAME ")} << "name" << 1;
        QTest::newRow("absent") << vouchers << "RefNo" << -1;
        QTest::newRow("a tab is trimmed too") << QStringList{QStringLiteral("\tNarration")} << "Narration" << 0;
        QTest::newRow("no-break space after the header")
            << QStringList{QStringLiteral("Ledger"), QStringLiteral("Amount\u00a0")} << "amount" << 1;
        QTest::newRow("ideographic space before the name") << vouchers << QStringLiteral("\u3000VchNo") << 1;
        QTest::newRow("zero-width space is no blank") << QStringList{QStringLiteral("\u200bAmount")} << "Amount" << -1;
        // " " trims to empty and so matches the empty name, at position 1.
        QTest::newRow("empty name matches an empty header")
            << QStringList{QStringLiteral("Name"), QStringLiteral(" ")} << "" << 1;
    }
    void colPos()
    {
        QFETCH(QStringList, header);
        QFETCH(QString, name);
        QFETCH(int, position);
        SourceGrid grid;
        bindHeader(grid, header);
        QCOMPARE(ColPos(grid, name), position);
        // ColExists agrees with ColPos: true exactly when the position is not -1.
        QCOMPARE(ColExists(grid, name), position >= 0);
        QVERIFY(m_prompter->boxes().isEmpty());
    }

    // Around a field name every blank a number cell skips is a blank (Unicode's white space: a tab, a vertical tab,
    // a line break, every space separator), and no other character is: a zero-width space stays part of the name.
    void everyWhiteSpaceIsABlankAroundAName()
    {
        int separators = 0;
        // Walks every Unicode code point; lone surrogates are skipped because they form no
        // character of their own.
        for (char32_t code = 0; code <= 0x10FFFF; ++code) {
            if (QChar::isSurrogate(code))
                continue;
            // fromUcs4 gives one or two UTF-16 units, which become the string put on both sides of
            // the name.
            const auto units = QChar::fromUcs4(code);
            const QString around = QStringView(units).toString();
            const bool blank = QChar::isSpace(code);
            separators += blank ? 1 : 0;
            if ((fieldKey(around + QStringLiteral("Amount") + around) == QLatin1String("AMOUNT")) != blank)
                QFAIL(qPrintable(QStringLiteral("U+%1").arg(quint32(code), 4, 16, QLatin1Char('0'))));
        }
        // Guards the loop: it must have met a good number of white-space characters, or the check
        // above proved little.
        QVERIFY(separators > 20);
        QCOMPARE(fieldKey(QStringLiteral("\t\vName\r\n")), QStringLiteral("NAME"));
        QCOMPARE(fieldKey(QString(QChar(0x200B)) + QStringLiteral("Name")),
                 QString(QChar(0x200B)) + QStringLiteral("NAME"));
    }

    void lookupsFollowTheCurrentHeader()
    {
        SourceGrid grid;
        bindHeader(grid, {QStringLiteral("Name"), QStringLiteral("Parent")});
        QCOMPARE(ColPos(grid, QStringLiteral("PARENT")), 1);
        // Rewriting the header cell changes the lookup at once: "Parent" is gone and "Under" is
        // found at the same position.
        grid.setTextMatrix(0, 1, QStringLiteral("Under"));
        QCOMPARE(ColPos(grid, QStringLiteral("PARENT")), -1);
        QCOMPARE(ColPos(grid, QStringLiteral("under")), 1);
        // Binding again replaces the header, so "Parent" moves to position 0.
        bindHeader(grid, {QStringLiteral("Parent")});
        QCOMPARE(ColPos(grid, QStringLiteral("PARENT")), 0);

        // A read without records leaves two empty rows over the old columns: every name is then absent.
        grid.setRows(2);
        // Every cell of the two remaining rows is emptied, the header row included.
        for (int row = 0; row < 2; ++row) {
            for (int col = 0; col < grid.Cols(); ++col)
                grid.setTextMatrix(row, col, QString());
        }
        QCOMPARE(ColPos(grid, QStringLiteral("Parent")), -1);
        QVERIFY(!ColExists(grid, QStringLiteral("Parent")));
    }

    void isEmptyRow_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("empty");
        QTest::newRow("data row") << 1 << false;
        QTest::newRow("only a status text") << 2 << false;
        QTest::newRow("only spaces") << 3 << true;
        QTest::newRow("a tab is text") << 4 << false;
        QTest::newRow("trailing blank row") << 5 << true;
    }
    void isEmptyRow()
    {
        QFETCH(int, row);
        QFETCH(bool, empty);
        WorkGrid grid;
        fillVouchers(grid);
        // Row 2 counts as not empty because of its status text, and row 4 because a tab is text
        // here, while row 3's spaces alone leave it empty.
        QCOMPARE(IsEmptyRow(grid, row), empty);
        QVERIFY(m_prompter->boxes().isEmpty());
    }

    void isEmptyRowEx()
    {
        SourceGrid grid;
        // Two columns and six cells give the header row and three records: "Sales" and empty, two
        // blank-only cells, then empty and "1".
        grid.bind({QStringLiteral("VchType"), QStringLiteral("VchNo")},
                  {QStringLiteral("Sales"), QString(), QStringLiteral("  "), QStringLiteral(" "), QString(),
                   QStringLiteral("1")});
        QVERIFY(!IsEmptyRowEx(grid, 0));
        QVERIFY(!IsEmptyRowEx(grid, 1));
        // Row 2 has only spaces, so it is empty; row 3 has "1" in its second cell.
        QVERIFY(IsEmptyRowEx(grid, 2));
        QVERIFY(!IsEmptyRowEx(grid, 3));
        QVERIFY(m_prompter->boxes().isEmpty());
    }

    // A row outside the grid is a run-time error of the routine: reported under its own location code, and
    // the routine answers with what it held, which is True for a row in which nothing was seen.
    void rowOutsideTheGridIsReported()
    {
        WorkGrid work;
        fillVouchers(work);
        // Rows 6 and 0 are both reported as outside the work grid, and the empty source grid has
        // no row 2; each call still answers true.
        QVERIFY(IsEmptyRow(work, 6));
        QVERIFY(IsEmptyRow(work, 0));
        SourceGrid source;
        QVERIFY(IsEmptyRowEx(source, 2));
        // IsEmptyRow reports under F01-0046 and IsEmptyRowEx under F01-0046A, each as a subscript
        // out of range.
        QCOMPARE(testsupport::reportedErrors(*m_prompter),
                 (QStringList{testsupport::reportedError("F01-0046", errors::ErrNo::SubscriptOutOfRange),
                              testsupport::reportedError("F01-0046", errors::ErrNo::SubscriptOutOfRange),
                              testsupport::reportedError("F01-0046A", errors::ErrNo::SubscriptOutOfRange)}));
    }

    void fieldExists_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("exists");
        QTest::newRow("case ignored") << "vatrate" << true;
        QTest::newRow("exact") << "VchNo" << true;
        // FieldExists ignores case but trims nothing, so a leading space is enough to miss.
        QTest::newRow("not trimmed") << " VATRate" << false;
        QTest::newRow("absent") << "Rate" << false;
        QTest::newRow("empty") << "" << false;
    }
    void fieldExists()
    {
        QFETCH(QString, name);
        QFETCH(bool, exists);
        const QStringList fields{QStringLiteral("VchNo"), QStringLiteral("VATRate"), QStringLiteral("Amount")};
        QCOMPARE(FieldExists(fields, name), exists);
        // An empty field list never contains the name.
        QVERIFY(!FieldExists({}, name));
    }

    void validHeader_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        // The empty name is valid, and so is a backspace inside a name.
        QTest::newRow("empty") << "" << true;
        QTest::newRow("brackets and dot") << "Amount(Rs.)" << true;
        QTest::newRow("dash and digit") << "VAT-4" << true;
        QTest::newRow("every letter and digit")
            << "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789" << true;
        QTest::newRow("backspace") << "Vch\bNo" << true;
        QTest::newRow("blank") << "Sales Tax" << false;
        QTest::newRow("underscore") << "Sale_Amt" << false;
        QTest::newRow("percent") << "VAT4%" << false;
        // One refused character anywhere in the name makes it invalid, even at the start of an
        // otherwise valid name.
        QTest::newRow("refused first, allowed after") << "$Amount" << false;
        QTest::newRow("tab") << "Vch\tNo" << false;
        // Any character beyond the plain letters, digits, brackets, dot and dash tested above is
        // refused, even one that looks like an allowed letter.
        QTest::newRow("letter of the code page") << QStringLiteral("Caf\u00e9") << false;
        QTest::newRow("euro sign") << QStringLiteral("\u20ac") << false;
        QTest::newRow("outside the code page, even if it looks like A") << QStringLiteral("\uff21") << false;
        QTest::newRow("dotless i is no i") << QStringLiteral("\u0131") << false;
    }
    void validHeader()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(ValidHeader(name), valid);
    }

    void headerExists_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("exists");
        QTest::newRow("status column, lower case") << "processstatus" << true;
        QTest::newRow("added ID column") << "ID" << true;
        QTest::newRow("source column") << "Ledger" << true;
        // HeaderExists compares keys case-insensitively but does not trim them, so "LEDGER "
        // misses and "processstatus" matches.
        QTest::newRow("not trimmed") << "LEDGER " << false;
        QTest::newRow("caption is not a key") << "Process Status" << false;
        QTest::newRow("absent") << "Amount" << false;
    }
    void headerExists()
    {
        QFETCH(QString, name);
        QFETCH(bool, exists);
        WorkGrid grid;
        fillVouchers(grid);
        QCOMPARE(HeaderExists(grid, name), exists);
        // A grid with no columns has no headers at all.
        QVERIFY(!HeaderExists(WorkGrid(), name));
    }

    // Loaders also run where there is no GUI application to measure text with; fitting must still work.
    void widthsFitWithoutAGuiApplication()
    {
        WorkGrid grid;
        fillVouchers(grid);
        // fitColumnWidth takes either a column key or an index; the ID column is column 3.
        grid.fitColumnWidth(IdKey);
        const int idWidth = grid.columnWidth(3);
        grid.setText(1, 1, QStringLiteral("Sales Return Voucher"));
        grid.fitColumnWidth(1);
        QVERIFY(idWidth > 0);
        // The longer voucher type text makes column 1 wider than the ID column, showing widths are
        // measured from the text.
        QVERIFY(grid.columnWidth(1) > idWidth);
    }
};

QTEST_GUILESS_MAIN(TestLookups)
#include "testlookups.moc"
