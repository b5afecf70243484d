/*
 * Tests how a Tally reply summary is classified and how that result is marked on a work grid row.
 * `outcome` checks `PostOutcome` against a table of summaries, and `rowMarks` checks what
 * `ReportPostResult` leaves on the row: the status text, the first cell's image, the text colour
 * and bold. `rowMarks` first marks rows 1 and 2 as created and then reports a second result on row
 * 2, so each case shows that the new result replaces the earlier marks rather than adding to them.
 */
#include "run/rowmarking.h"

#include "grid/workgrid.h"

#include <QTest>

using namespace sources;

// Registers `Outcome` with Qt's type system so that `QTest::addColumn<Outcome>` and `QFETCH` can
// carry it in the data table.
Q_DECLARE_METATYPE(sources::Outcome)

namespace {

// Two data columns and the status column, three rows.
void prepare(sources::WorkGrid &grid)
{
    grid.clear();
    grid.addColumn(QStringLiteral("NAME"), QStringLiteral("Name"));
    grid.addColumn(QStringLiteral("PARENT"), QStringLiteral("Parent"));
    // The status column is column 3. It receives the summary text and is the only column that
    // `rowMarks` expects to be bold.
    grid.addColumn(sources::ProcessStatusKey, sources::ProcessStatusCaption);
    for (int i = 0; i < 3; ++i)
        grid.appendRow();
}

} // namespace

class TestPostResult final : public QObject
{
    Q_OBJECT

private slots:
    void outcome_data()
    {
        QTest::addColumn<QString>("summary");
        QTest::addColumn<Outcome>("outcome");
        QTest::newRow("created") << "CREATED" << Outcome::Created;
        QTest::newRow("lower case") << "created" << Outcome::Created;
        QTest::newRow("altered") << "ALTERED" << Outcome::Altered;
        QTest::newRow("combined only") << "COMBINED" << Outcome::Altered;
        // These rows fix a precedence: `ERRORS` or `EXCEPTIONS` outrank `CREATED`, and `CREATED`
        // outranks `ALTERED`, whatever order the words come in.
        QTest::newRow("errors beats created") << "ERRORS CREATED" << Outcome::Error;
        QTest::newRow("a TallyPrime refusal") << "EXCEPTIONS Ledger 'X' does not exist! - " << Outcome::Error;
        QTest::newRow("exceptions beats created") << "EXCEPTIONS CREATED" << Outcome::Error;
        // An answer that names no counter imported nothing: a failed post.
        QTest::newRow("error text") << "Could not find Group 'X' - " << Outcome::Error;
        QTest::newRow("line error") << "ERRORS Group 'X' does not exist - " << Outcome::Error;
        QTest::newRow("created beats altered") << "ALTERED CREATED" << Outcome::Created;
        QTest::newRow("voucher id and created") << "LASTVCHID CREATED" << Outcome::Created;
        // A bare count such as "0" names no counter, so it is classified as a failed post, not as
        // unrecognised.
        QTest::newRow("nothing counted") << "0" << Outcome::Error;
        QTest::newRow("unknown request") << "Unknown Request, cannot be processed" << Outcome::Error;
        // Only the empty summary gives `Unrecognised`; every non-empty text in this table falls
        // into one of the other outcomes.
        QTest::newRow("empty") << "" << Outcome::Unrecognised;
    }
    void outcome()
    {
        QFETCH(QString, summary);
        QFETCH(Outcome, outcome);
        QCOMPARE(PostOutcome(summary), outcome);
    }

    void rowMarks_data()
    {
        QTest::addColumn<QString>("summary");
        QTest::addColumn<int>("image");
        QTest::addColumn<QColor>("colour");
        // Created and altered both get the posted image but differ in colour: blue for created,
        // and black for altered, the same black as the unrecognised case.
        QTest::newRow("created") << "CREATED" << imagePosted << QColor(0, 0, 255);
        QTest::newRow("altered") << "ALTERED" << imagePosted << QColor(0, 0, 0);
        QTest::newRow("error") << "ERRORS bad - " << imageRejected << QColor(255, 0, 0);
        QTest::newRow("empty") << "" << imageUnrecognised << QColor(0, 0, 0);
        QTest::newRow("other text") << "Unknown Request" << imageRejected << QColor(255, 0, 0);
    }
    // Every outcome sets all its marks itself: an unrecognised row after a created one, or on a row that an
    // earlier run marked created, shows neither the success image nor the success colour.
    void rowMarks()
    {
        QFETCH(QString, summary);
        QFETCH(int, image);
        QFETCH(QColor, colour);
        sources::WorkGrid grid;
        prepare(grid);
        // Row 1 stays created as a neighbour to check. Row 2 is marked created first, so the
        // reported outcome has earlier marks to overwrite.
        ReportPostResult(grid, 1, QStringLiteral("CREATED"));
        ReportPostResult(grid, 2, QStringLiteral("CREATED"));
        // Overwriting a data cell with a known value lets the test show that reporting again
        // changes only the marks and the status text.
        grid.setText(2, 1, QStringLiteral("kept"));

        ReportPostResult(grid, 2, summary);

        QCOMPARE(grid.text(2, sources::ProcessStatusKey), summary);
        QCOMPARE(grid.text(2, 1), QStringLiteral("kept"));
        QCOMPARE(grid.image(2, 1), image);
        // The colour covers every column of the row, while bold is checked only on the status
        // column.
        for (int column = 1; column <= 3; ++column)
            QCOMPARE(grid.textColor(2, column), colour);
        QVERIFY(grid.bold(2, 3));
        QVERIFY(!grid.bold(2, 1));
        // The row above keeps its own marks; the row below is untouched.
        QCOMPARE(grid.textColor(1, 1), QColor(0, 0, 255));
        // Row 3 never gets a result, so its lack of image and bold shows that `ReportPostResult`
        // touches only the row it is given.
        QCOMPARE(grid.image(3, 1), sources::NoImage);
        QVERIFY(!grid.bold(3, 3));
    }
};

QTEST_GUILESS_MAIN(TestPostResult)
#include "testpostresult.moc"
