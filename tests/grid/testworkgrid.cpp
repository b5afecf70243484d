/*
 * Checks WorkGrid, whose rows and columns count from 1 and whose columns are found by key, while
 * its Qt item model shows the same cells from 0 with the captions as header. Each cell carries a
 * text plus marks (alignment, colour, bold, image) that are kept apart from the text. Through
 * showCells and appendRecordRow, a row can show a record of a SourceGrid's cells, holding its own
 * cells once one of them is written. While repaint is off, by setRedraw or a RedrawSuspender,
 * structural and cell signals are held back. They are released as one reset, or one dataChanged,
 * when repaint returns.
 */
#include "errors/errortrap.h"
#include "grid/gridcells.h"
#include "grid/lookups.h"
#include "grid/sourcegrid.h"
#include "grid/workgrid.h"

#include <QAbstractItemModelTester>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

using namespace sources;

namespace {

// A grid as a master load leaves it: NAME, PARENT, the status column, two data rows and a blank row.
void fillMasters(WorkGrid &grid)
{
    grid.addColumn(QStringLiteral("NAME"), QStringLiteral("Name"));
    grid.addColumn(QStringLiteral("PARENT"), QStringLiteral("Parent"));
    grid.addColumn(ProcessStatusKey, ProcessStatusCaption);
    for (const auto &[name, parent] : {std::pair{"Cash", "Cash-in-hand"}, std::pair{"Bank", "Bank Accounts"}}) {
        // appendRow returns the new row's number counted from 1, so the first pair lands in row 1.
        const int row = grid.appendRow();
        grid.setText(row, 1, QString::fromLatin1(name));
        grid.setText(row, 2, QString::fromLatin1(parent));
    }
    // The trailing blank row makes rows() 3, with only rows 1 and 2 filled.
    grid.appendRow();
}

// Returns the thrown RuntimeError's number, or 0 when the body returns normally.
qint32 errorNumberOf(const std::function<void()> &body)
{
    try {
        body();
    } catch (const errors::RuntimeError &error) {
        return error.number();
    }
    return 0;
}

// Fills a grid with rows × columns cells shared from a source grid, as a load does it.
void load(WorkGrid &grid, const SourceGrid &source, int rows, int columns)
{
    // Repaint stays off until the suspender leaves scope, so the whole load reaches the view as
    // one reset instead of a signal per row and cell.
    const RedrawSuspender suspender(grid);
    grid.clear();
    for (int c = 0; c < columns; ++c)
        grid.addColumn(source.TextMatrix(0, c).toUpper(), source.TextMatrix(0, c));
    grid.addColumn(ProcessStatusKey, ProcessStatusCaption);
    for (int r = 1; r <= rows; ++r) {
        const int row = grid.appendRow();
        for (int c = 0; c < columns; ++c) {
            // Source columns count from 0 and grid columns from 1, so source column c lands in
            // grid column c + 1. Source row r, counted from 1 past the captions, becomes the r-th
            // appended row.
            grid.setText(row, c + 1, source.TextMatrix(r, c));
            grid.setAlignment(row, c + 1, CellAlign::Right);
        }
    }
    // Only the data columns are fitted; the status column keeps its default width.
    for (int c = 1; c <= columns; ++c)
        grid.fitColumnWidth(c);
    // The trailing blank row follows the records, so rows() becomes rows + 1.
    grid.appendRow();
}

// A source grid of typed values as a load binds it: DEBIT, CREDIT and NARRATION, the first record a date, an
// error passed down by the fill-down and a text, the second an infinity and two texts.
void bindTypedRecords(SourceGrid &source)
{
    // The captions give the three columns, and each appendRow hands back a row whose cells are
    // assigned by index from 0.
    Table table({QStringLiteral("Debit"), QStringLiteral("Credit"), QStringLiteral("Narration")});
    Table::RowCells first = table.appendRow();
    first[0] = Value::date(QDate(2024, 4, 1));
    first[1] = Value::errorBelow(7);
    first[2] = Value::text(QStringLiteral("Rent"));
    Table::RowCells second = table.appendRow();
    second[0] = Value::number(HUGE_VAL);
    second[1] = Value::text(QStringLiteral("250"));
    second[2] = Value::text(QStringLiteral("Salary"));
    source.bind(GridCells::fromTable(std::move(table)));
}

// Each cell's kind and detail, joined by "|".
QString naturesOf(const WorkGrid &grid, int row)
{
    // The names are indexed by the integer value of the cell's kind, so their order decides the
    // name each kind prints as.
    static const char *const kinds[] = {"Plain", "Error",     "BelowError", "Date",
                                        "Time",  "NotFinite", "TooLarge",   "Binary"};
    QStringList natures;
    // Every grid column is listed, including the status column when the grid has one.
    for (int c = 1; c <= grid.columns(); ++c) {
        const CellNature nature = grid.nature(row, c);
        natures.append(QString::fromLatin1(kinds[int(nature.kind)]) + QLatin1Char('/') +
                       QString::number(nature.detail));
    }
    return natures.join(QLatin1Char('|'));
}

} // namespace

class TestWorkGrid final : public QObject
{
    Q_OBJECT

private slots:
    void columnsAndRowsCountFromOne()
    {
        WorkGrid grid;
        fillMasters(grid);
        // The three columns include the status column, and the three rows include the blank one.
        QCOMPARE(grid.columns(), 3);
        QCOMPARE(grid.rows(), 3);
        QCOMPARE(grid.columnOfKey(QStringLiteral("PARENT")), 2);
        // Key and caption are kept separately: the key is upper case without spaces, the caption
        // is spaced.
        QCOMPARE(grid.keyOfColumn(3), QStringLiteral("PROCESSSTATUS"));
        QCOMPARE(grid.captionOfColumn(3), QStringLiteral("Process Status"));
        QCOMPARE(grid.text(2, QStringLiteral("NAME")), QStringLiteral("Bank"));
        QCOMPARE(grid.text(3, 1), QString());
        QCOMPARE(grid.columnTag(2), QString());
        // A column tag is an extra text per column, empty until set.
        grid.setColumnTag(2, QStringLiteral("LEDGERNAME"));
        QCOMPARE(grid.columnTag(2), QStringLiteral("LEDGERNAME"));

        // The model shows the same cells from 0 and the captions as its header.
        QCOMPARE(grid.rowCount(), 3);
        QCOMPARE(grid.columnCount(), 3);
        // Model index (1, 0) is grid row 2, column 1.
        QCOMPARE(grid.data(grid.index(1, 0)).toString(), QStringLiteral("Bank"));
        QCOMPARE(grid.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Process Status"));

        // A repeated key names its first column.
        grid.addColumn(QStringLiteral("NAME"), QStringLiteral("name"));
        QCOMPARE(grid.columnOfKey(QStringLiteral("NAME")), 1);

        // clear removes columns as well as rows, so the grid is rebuilt from addColumn afterwards.
        grid.clear();
        QCOMPARE(grid.rows(), 0);
        QCOMPARE(grid.columns(), 0);
        QCOMPARE(grid.rowCount(), 0);
        QCOMPARE(grid.columnCount(), 0);
    }

    void badAddressesAreRuntimeErrors_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        // Rows and columns count from 1, so 0 is out of range in either place. The grid has 3 of
        // each, so 4 is past the end.
        QTest::newRow("row 0") << 0 << 1;
        QTest::newRow("column 0") << 1 << 0;
        QTest::newRow("row past the end") << 4 << 1;
        QTest::newRow("column past the end") << 1 << 4;
    }
    void badAddressesAreRuntimeErrors()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        WorkGrid grid;
        fillMasters(grid);
        const qint32 outOfRange = errors::ErrNo::SubscriptOutOfRange;
        // Reading and every kind of write check the address the same way.
        QCOMPARE(errorNumberOf([&] { grid.text(row, column); }), outOfRange);
        QCOMPARE(errorNumberOf([&] { grid.setText(row, column, QStringLiteral("x")); }), outOfRange);
        QCOMPARE(errorNumberOf([&] { grid.setTextColor(row, column, Qt::red); }), outOfRange);
        QCOMPARE(errorNumberOf([&] { grid.setImage(row, column, 1); }), outOfRange);
        QCOMPARE(errorNumberOf([&] { grid.setAlignment(row, column, CellAlign::Right); }), outOfRange);
    }

    void missingKeyIsRuntimeError()
    {
        WorkGrid grid;
        fillMasters(grid);
        try {
            // Keys are matched case-sensitively: NAME exists, but name is not found.
            grid.columnOfKey(QStringLiteral("name"));
            QFAIL("a key the grid lacks was found");
        } catch (const errors::RuntimeError &error) {
            QCOMPARE(error.number(), errors::ErrNo::SubscriptOutOfRange);
            // The description quotes the missing key.
            QVERIFY(error.description().contains(QStringLiteral("\"name\"")));
        }
        QCOMPARE(errorNumberOf([&] { grid.fitColumnWidth(QStringLiteral("VCHNO")); }),
                 errors::ErrNo::SubscriptOutOfRange);
        // findColumn is the lookup that does not throw: a missing key gives 0, which no column
        // has, since columns count from 1.
        QCOMPARE(grid.findColumn(QStringLiteral("VCHNO")), 0);
    }

    void oleColours_data()
    {
        QTest::addColumn<quint32>("bgr");
        QTest::addColumn<QColor>("color");
        QTest::newRow("255 is red") << quint32(255) << QColor(255, 0, 0);
        QTest::newRow("&HFF0000 is blue") << OleBlue << QColor(0, 0, 255);
        QTest::newRow("&H00FF00 is green") << quint32(0x00FF00) << QColor(0, 255, 0);
        QTest::newRow("0 is black") << OleBlack << QColor(0, 0, 0);
        // An OLE colour keeps red in the lowest byte, then green, then blue, so 0x00123456 is red
        // 0x56, green 0x34 and blue 0x12.
        QTest::newRow("mixed bytes") << quint32(0x00123456) << QColor(0x56, 0x34, 0x12);
    }
    void oleColours()
    {
        QFETCH(quint32, bgr);
        QFETCH(QColor, color);
        QCOMPARE(oleColor(bgr), color);
    }

    void cellRolesShowTheMarks()
    {
        WorkGrid grid;
        fillMasters(grid);
        QList<int> asked;
        // The provider turns an image number into an icon; asked records each number it is given.
        grid.setIconProvider([&](int image) {
            asked.append(image);
            QPixmap pixmap(16, 16);
            pixmap.fill(image == 1 ? Qt::red : Qt::blue);
            return QIcon(pixmap);
        });

        // Alignments are marks set per cell, not per column.
        grid.setAlignment(1, 2, CellAlign::Centre);
        grid.setAlignment(2, 2, CellAlign::Right);
        grid.setImage(1, 1, 1);
        grid.setTextColor(1, 3, oleColor(OleRed));
        grid.setBold(1, 3, true);

        const auto role = [&](int row, int column, int r) { return grid.data(grid.index(row - 1, column - 1), r); };
        // Every alignment is vertically centred, and a cell never aligned is left-aligned.
        QCOMPARE(role(1, 1, Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignLeft | Qt::AlignVCenter);
        QCOMPARE(role(1, 2, Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignHCenter | Qt::AlignVCenter);
        QCOMPARE(role(2, 2, Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignRight | Qt::AlignVCenter);
        QCOMPARE(grid.alignment(2, 2), CellAlign::Right);
        QCOMPARE(grid.alignment(2, 1), CellAlign::Left);

        QCOMPARE(grid.image(1, 1), 1);
        QCOMPARE(grid.image(2, 1), NoImage);
        // Only a cell with an image gets a DecorationRole value.
        QVERIFY(!role(1, 1, Qt::DecorationRole).value<QIcon>().isNull());
        QVERIFY(!role(2, 1, Qt::DecorationRole).isValid());
        // The provider is asked once, for image 1; the cell without an image never reaches it.
        QCOMPARE(asked, QList<int>{1});

        QCOMPARE(role(1, 3, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        // The foreground and font roles are empty unless a colour or bold was set, so the view's
        // defaults apply.
        QVERIFY(!role(1, 2, Qt::ForegroundRole).isValid());
        QVERIFY(role(1, 3, Qt::FontRole).value<QFont>().bold());
        QVERIFY(!role(1, 2, Qt::FontRole).isValid());
        QVERIFY(grid.bold(1, 3));
        QVERIFY(!grid.bold(2, 3));
        QCOMPARE(grid.textColor(1, 3), QColor(Qt::red));
        // An unset colour reads back as an invalid QColor.
        QVERIFY(!grid.textColor(2, 3).isValid());

        // Marks are kept apart from the text.
        QCOMPARE(grid.text(1, 3), QString());
        // showsSourceRecords reads back 0, 1 and 2 as left, centre and right. 3 is none of them
        // and is refused with InvalidProcedureCall.
        QCOMPARE(errorNumberOf([&] { grid.setAlignment(1, 1, 3); }), errors::ErrNo::InvalidProcedureCall);
    }

    void changesSignalPerCellWhileRepainting()
    {
        WorkGrid grid;
        fillMasters(grid);
        QSignalSpy changed(&grid, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(&grid, &QAbstractItemModel::rowsInserted);
        // With repaint on, a single cell write signals exactly that cell: both corners of the
        // range are model index (1, 2), which is grid row 2, column 3.
        grid.setText(2, 3, QStringLiteral("CREATED: 1"));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex(), grid.index(1, 2));
        QCOMPARE(changed.first().at(1).toModelIndex(), grid.index(1, 2));
        grid.appendRow();
        QCOMPARE(inserted.size(), 1);
        // The first inserted row is 3, the model index of grid row 4.
        QCOMPARE(inserted.first().at(1).toInt(), 3);
        QCOMPARE(grid.rowCount(), 4);
    }

    void repaintOffHoldsBackStructureUntilSwitchedOn()
    {
        WorkGrid grid;
        fillMasters(grid);
        QSignalSpy changed(&grid, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(&grid, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&grid, &QAbstractItemModel::modelReset);

        // From here the grid changes shape completely while the view is told nothing.
        grid.setRedraw(false);
        grid.clear();
        grid.addColumn(QStringLiteral("NAME"), QStringLiteral("Name"));
        grid.addColumn(ProcessStatusKey, ProcessStatusCaption);
        for (int i = 0; i < 5; ++i)
            grid.setText(grid.appendRow(), 1, QStringLiteral("Godown %1").arg(i));
        grid.fitColumnWidth(1);

        // The view still sees the old shape, and asking it for cells that have gone is harmless.
        QCOMPARE(grid.rowCount(), 3);
        QCOMPARE(grid.columnCount(), 3);
        // data reads the current cells: model column 2 has gone, so it gives an invalid value,
        // while column 0 already shows the new text.
        QVERIFY(!grid.data(grid.index(0, 2)).isValid());
        QCOMPARE(grid.data(grid.index(0, 0)).toString(), QStringLiteral("Godown 0"));
        QCOMPARE(changed.size(), 0);
        QCOMPARE(inserted.size(), 0);
        QCOMPARE(reset.size(), 0);

        QSignalSpy width(&grid, &WorkGrid::columnWidthChanged);
        QSignalSpy widths(&grid, &WorkGrid::columnWidthsChanged);
        // Switching repaint on releases everything as one reset, with no separate dataChanged.
        grid.setRedraw(true);
        QCOMPARE(reset.size(), 1);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(grid.rowCount(), 5);
        QCOMPARE(grid.columnCount(), 2);
        // Every column's width reaches the view once it has the new columns, in one signal for all of them: the
        // fitted one, and the default for the one never fitted, which must not keep the width of the column that
        // stood there before.
        QCOMPARE(widths.size(), 1);
        QCOMPARE(width.size(), 0);
        QVERIFY(grid.columnWidth(1) > 0);
        // -1 is the width of a column never fitted.
        QCOMPARE(grid.columnWidth(2), -1);
    }

    void repaintOffTurnsCellChangesIntoOneRefresh()
    {
        WorkGrid grid;
        fillMasters(grid);
        QSignalSpy changed(&grid, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&grid, &QAbstractItemModel::modelReset);

        // An off-and-on with nothing changed in between signals nothing.
        grid.setRedraw(false);
        grid.setRedraw(true);
        QCOMPARE(changed.size(), 0);

        grid.setRedraw(false);
        for (int column = 1; column <= 3; ++column)
            grid.setTextColor(1, column, Qt::red);
        grid.setBold(1, 3, true);
        QCOMPARE(changed.size(), 0);
        // The shape is unchanged, so the held-back cell changes come out as one dataChanged
        // instead of a reset.
        grid.setRedraw(true);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(changed.size(), 1);
        // The range spans the whole 3 by 3 model, from (0, 0) to (2, 2), not only the row that
        // changed.
        QCOMPARE(changed.first().at(0).toModelIndex(), grid.index(0, 0));
        QCOMPARE(changed.first().at(1).toModelIndex(), grid.index(2, 2));
    }

    // A view relies on the model's signals matching its counts, through every repaint state.
    void keepsTheModelContract()
    {
        WorkGrid grid;
        // The tester checks each signal the grid emits against rowCount and columnCount, and fails
        // the test on a mismatch.
        QAbstractItemModelTester tester(&grid, QAbstractItemModelTester::FailureReportingMode::QtTest);
        fillMasters(grid);
        grid.setText(1, 3, QStringLiteral("CREATED"));
        {
            // The structure changes while repaint is off; when the suspender ends, the view must
            // reach two rows in one step.
            const RedrawSuspender suspender(grid);
            grid.clear();
            grid.addColumn(QStringLiteral("NAME"), QStringLiteral("Name"));
            grid.setText(grid.appendRow(), 1, QStringLiteral("Main Location"));
            grid.appendRow();
        }
        QCOMPARE(grid.rowCount(), 2);
        // With repaint back on, adding a column and setting a mark on the blank row are signalled
        // as they happen.
        grid.addColumn(ProcessStatusKey, ProcessStatusCaption);
        grid.setTextColor(2, 2, Qt::red);
        // Clearing with repaint on must also leave the view at zero columns.
        grid.clear();
        QCOMPARE(grid.columnCount(), 0);
    }

    void suspenderSwitchesRepaintOnWhenAnErrorEnds()
    {
        WorkGrid grid;
        fillMasters(grid);
        try {
            const RedrawSuspender suspender(grid);
            // The suspender switches repaint off for its scope.
            QVERIFY(!grid.redraw());
            // The lookup throws, so the scope is left by unwinding.
            grid.columnOfKey(QStringLiteral("MISSING"));
        } catch (const errors::RuntimeError &) {
        }
        // The suspender's destructor ran during unwinding and switched repaint back on.
        QVERIFY(grid.redraw());
    }

    void currentRowIsSignalled()
    {
        WorkGrid grid;
        fillMasters(grid);
        QSignalSpy current(&grid, &WorkGrid::currentRowChanged);
        // setCurrentRow takes the grid's row numbers from 1 and signals the new row.
        grid.setCurrentRow(2);
        QCOMPARE(grid.currentRow(), 2);
        QCOMPARE(current.size(), 1);
        QCOMPARE(current.first().at(0).toInt(), 2);
        // Row 4 is past the 3 rows, so the call throws and the current row stays 2.
        QCOMPARE(errorNumberOf([&] { grid.setCurrentRow(4); }), errors::ErrNo::SubscriptOutOfRange);
        QCOMPARE(grid.currentRow(), 2);
    }

    void fittedWidthFollowsTheWidestText()
    {
        WorkGrid grid;
        fillMasters(grid);
        QSignalSpy widths(&grid, &WorkGrid::columnWidthChanged);
        // Fitting by key fits column 1; with repaint on it emits one columnWidthChanged.
        grid.fitColumnWidth(QStringLiteral("NAME"));
        const int narrow = grid.columnWidth(1);
        QVERIFY(narrow > 0);
        QCOMPARE(widths.size(), 1);

        // A longer text in the same column makes the fitted width grow.
        grid.setText(1, 1, QStringLiteral("Sundry Debtors of the Northern Region"));
        grid.fitColumnWidth(1);
        QVERIFY(grid.columnWidth(1) > narrow);

        // The caption counts too, and texts outside Latin-1 are measured as well.
        grid.fitColumnWidth(3);
        const int statusWidth = grid.columnWidth(3);
        QVERIFY(statusWidth > 0);
        // Sixty copies of a character outside Latin-1 must still widen the column.
        grid.setText(2, 3, QString(60, QChar(0x0141)));
        grid.fitColumnWidth(3);
        QVERIFY(grid.columnWidth(3) > statusWidth);
    }

    // Rows that show source records read the source grid's cells as they were when shown: a later change of
    // the source grid does not reach them, and writing one of their cells changes that cell alone.
    void showsSourceRecords()
    {
        SourceGrid source;
        source.bind({QStringLiteral("Name"), QStringLiteral("Rate"), QStringLiteral("Unit")},
                    {QStringLiteral("Soap"), QStringLiteral("12.5"), QStringLiteral("Nos"), QStringLiteral("Oil"),
                     QString(), QStringLiteral("Ltr")});
        WorkGrid grid;
        QAbstractItemModelTester tester(&grid, QAbstractItemModelTester::FailureReportingMode::QtTest);
        for (const char *key : {"NAME", "RATE", "UNIT"})
            grid.addColumn(QString::fromLatin1(key), QString::fromLatin1(key));
        grid.addColumn(ProcessStatusKey, ProcessStatusCaption);
        // Alignments are given per source column. -1 for NAME leaves its cells at 0, the left
        // alignment.
        grid.showCells(source.cells(), {-1, CellAlign::Right, CellAlign::Centre});
        // Each call appends a grid row showing the given record, counted from 1, and returns that
        // row's number: record 2 becomes row 1.
        QCOMPARE(grid.appendRecordRow(2), 1);
        QCOMPARE(grid.appendRecordRow(1), 2);
        // The source has only two records.
        QCOMPARE(errorNumberOf([&] { grid.appendRecordRow(3); }), errors::ErrNo::SubscriptOutOfRange);
        // This change to the source comes after the rows were appended and must not reach them.
        source.setTextMatrix(1, 0, QStringLiteral("Wax"));

        const auto row = [&](int r) {
            QStringList cells;
            for (int c = 1; c <= grid.columns(); ++c)
                cells.append(grid.text(r, c) + QLatin1Char('/') + QString::number(grid.alignment(r, c)));
            return cells.join(QLatin1Char('|'));
        };
        // Oil's rate was empty in the source, so row 1's second cell is empty but still
        // right-aligned.
        QCOMPARE(row(1), QStringLiteral("Oil/0|/2|Ltr/1|/0"));
        QCOMPARE(row(2), QStringLiteral("Soap/0|12.5/2|Nos/1|/0"));
        QCOMPARE(grid.data(grid.index(1, 1)).toString(), QStringLiteral("12.5"));
        QCOMPARE(grid.data(grid.index(1, 1), Qt::TextAlignmentRole).value<Qt::Alignment>(),
                 Qt::AlignRight | Qt::AlignVCenter);

        // Writing a record's field and the status column changes only the grid; the source keeps
        // 12.5.
        grid.setText(2, 2, QStringLiteral("13"));
        grid.setText(2, 4, QStringLiteral("Posted"));
        // Re-aligning one cell of row 1 leaves row 2's Unit centred.
        grid.setAlignment(1, 3, CellAlign::Left);
        QCOMPARE(row(2), QStringLiteral("Soap/0|13/2|Nos/1|Posted/0"));
        QCOMPARE(row(1), QStringLiteral("Oil/0|/2|Ltr/0|/0"));
        QCOMPARE(source.TextMatrix(1, 1), QStringLiteral("12.5"));

        grid.clear();
        grid.addColumn(QStringLiteral("NAME"), QStringLiteral("Name"));
        QCOMPARE(grid.text(grid.appendRow(), 1), QString());
        // clear drops the shown cells, so no record can be appended after it.
        QCOMPARE(errorNumberOf([&] { grid.appendRecordRow(1); }), errors::ErrNo::SubscriptOutOfRange);
    }

    // A row that shows a record holds the record's cells once one of them is written; the others keep what their
    // texts leave unsaid, and the written cell alone turns plain. Steps are "column=text" or "column@alignment".
    void writtenRowKeepsItsCellKinds_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("natures");
        // As loaded, the debit is a date, the credit is the error passed down with detail 7, and
        // the narration and status are plain.
        const QString asLoaded = QStringLiteral("Date/0|BelowError/7|Plain/0|Plain/0");
        QTest::newRow("nothing written") << QStringList() << asLoaded;
        QTest::newRow("narration written") << QStringList{QStringLiteral("3=Paid rent")} << asLoaded;
        // Writing a cell makes that cell plain, even when it is written empty.
        QTest::newRow("debit written") << QStringList{QStringLiteral("1=100")}
                                       << QStringLiteral("Plain/0|BelowError/7|Plain/0|Plain/0");
        QTest::newRow("debit emptied") << QStringList{QStringLiteral("1=")}
                                       << QStringLiteral("Plain/0|BelowError/7|Plain/0|Plain/0");
        // Writing the narration first does not change the credit's kind; the later credit write
        // does, and the debit keeps its date.
        QTest::newRow("narration, then credit written")
            << QStringList{QStringLiteral("3=Paid rent"), QStringLiteral("2=0")}
            << QStringLiteral("Date/0|Plain/0|Plain/0|Plain/0");
        // The status column belongs to the grid, and writing it changes no record kind.
        QTest::newRow("status written") << QStringList{QStringLiteral("4=Posted")} << asLoaded;
        QTest::newRow("narration aligned") << QStringList{QStringLiteral("3@2")} << asLoaded;
        // An alignment is not a write: the debit keeps its date after being aligned.
        QTest::newRow("debit aligned, then credit written") << QStringList{QStringLiteral("1@1"), QStringLiteral("2=0")}
                                                            << QStringLiteral("Date/0|Plain/0|Plain/0|Plain/0");
    }

    void writtenRowKeepsItsCellKinds()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, natures);
        SourceGrid source;
        bindTypedRecords(source);
        WorkGrid grid;
        for (const char *key : {"DEBIT", "CREDIT", "NARRATION"})
            grid.addColumn(QString::fromLatin1(key), QString::fromLatin1(key));
        grid.addColumn(ProcessStatusKey, ProcessStatusCaption);
        grid.showCells(source.cells(), {CellAlign::Right, CellAlign::Right, CellAlign::Left});
        grid.appendRecordRow(1);
        grid.appendRecordRow(2);

        for (const QString &step : steps) {
            // Each step splits at its first = or @. The number before it is the column; the rest
            // is a text to write or an alignment to set.
            const qsizetype at = step.indexOf(QRegularExpression(QStringLiteral("[=@]")));
            const int column = step.left(at).toInt();
            if (step.at(at) == QLatin1Char('='))
                grid.setText(1, column, step.mid(at + 1));
            else
                grid.setAlignment(1, column, step.mid(at + 1).toInt());
        }
        // The steps never touch row 2, so it keeps the kinds it was loaded with.
        QCOMPARE(naturesOf(grid, 1), natures);
        QCOMPARE(naturesOf(grid, 2), QStringLiteral("NotFinite/1|Plain/0|Plain/0|Plain/0"));
    }

    // Rows that show records know only the record's number, so the grid refuses other cells under them; rows
    // that show none, or no longer do, and a cleared grid take new cells.
    void newCellsAreRefusedUnderRowsThatShowRecords()
    {
        SourceGrid source;
        bindTypedRecords(source);
        WorkGrid grid;
        for (const char *key : {"DEBIT", "CREDIT", "NARRATION"})
            grid.addColumn(QString::fromLatin1(key), QString::fromLatin1(key));
        const std::vector<int> alignments{CellAlign::Right, CellAlign::Right, CellAlign::Left};
        // The grid has no status column here, so naturesOf lists three cells.
        grid.showCells(source.cells(), alignments);
        grid.appendRow();
        // Only a plain row exists, so showing cells again is allowed.
        QCOMPARE(errorNumberOf([&] { grid.showCells(source.cells(), alignments); }), 0);

        // Row 1 is the plain row, so the record row is row 2.
        const int row = grid.appendRecordRow(2);
        SourceGrid other;
        other.bind({QStringLiteral("Debit"), QStringLiteral("Credit"), QStringLiteral("Narration")},
                   {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("Other")});
        // While a row shows a record by number, other cells would change what it shows, so they
        // are refused with InternalError and the row still shows Salary.
        QCOMPARE(errorNumberOf([&] { grid.showCells(other.cells(), alignments); }), errors::ErrNo::InternalError);
        QCOMPARE(grid.text(row, 3), QStringLiteral("Salary"));
        QCOMPARE(naturesOf(grid, row), QStringLiteral("NotFinite/1|Plain/0|Plain/0"));

        // Writing one cell makes the row hold its own cells. After that the other cells are taken,
        // and the row keeps its text and kinds.
        grid.setText(row, 2, QStringLiteral("300"));
        QCOMPARE(errorNumberOf([&] { grid.showCells(other.cells(), alignments); }), 0);
        QCOMPARE(grid.text(row, 3), QStringLiteral("Salary"));
        QCOMPARE(naturesOf(grid, row), QStringLiteral("NotFinite/1|Plain/0|Plain/0"));

        // This row shows a record of the other cells. clear drops it with the rest, so the rebuilt
        // grid takes the other cells again.
        grid.appendRecordRow(1);
        grid.clear();
        for (const char *key : {"DEBIT", "CREDIT", "NARRATION"})
            grid.addColumn(QString::fromLatin1(key), QString::fromLatin1(key));
        QCOMPARE(errorNumberOf([&] { grid.showCells(other.cells(), alignments); }), 0);
        QCOMPARE(grid.text(grid.appendRecordRow(1), 3), QStringLiteral("Other"));
    }

    void sharesTheSourceTexts()
    {
        SourceGrid source;
        source.bind({QStringLiteral("Name")}, {QStringLiteral("Stores")});
        WorkGrid grid;
        grid.addColumn(QStringLiteral("NAME"), QStringLiteral("Name"));
        grid.setText(grid.appendRow(), 1, source.TextMatrix(1, 0));
        // Equal constData pointers show that the grid keeps the source's implicitly shared buffer
        // rather than a copy of the characters.
        QCOMPARE(grid.text(1, 1).constData(), source.TextMatrix(1, 0).constData());
    }

    // A large load, and a load again over it, signals no row of its own: the view is reset once per load. How
    // long loads take is measured by bench_loaders.
    void largeLoadIsQuiet()
    {
        constexpr int Columns = 20;
        // 100000 rows of 20 columns make two million cells.
        constexpr int Rows = 100000;
        QStringList names;
        for (int c = 0; c < Columns; ++c)
            names.append(QStringLiteral("Field%1").arg(c));
        std::vector<QString> cells;
        cells.reserve(std::size_t(Rows) * Columns);
        for (int r = 0; r < Rows; ++r) {
            for (int c = 0; c < Columns; ++c)
                cells.push_back(QString::number(r * 31 + c));
        }
        SourceGrid source;
        source.bind(names, std::move(cells));

        WorkGrid grid;
        QSignalSpy changed(&grid, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(&grid, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&grid, &QAbstractItemModel::modelReset);

        // A quarter load followed by a full load over it also exercises clearing a filled grid
        // under a suspender.
        load(grid, source, Rows / 4, Columns);
        load(grid, source, Rows, Columns);

        QCOMPARE(grid.rows(), Rows + 1);
        QCOMPARE(grid.rowCount(), Rows + 1);
        // Grid row 100000, column 20 holds source record 100000, field 19: 99999 * 31 + 19 =
        // 3099988.
        QCOMPARE(grid.text(Rows, Columns), QString::number((Rows - 1) * 31 + Columns - 1));
        QCOMPARE(inserted.size(), 0);
        QCOMPARE(changed.size(), 0);
        // There is one reset per load and nothing per row or cell.
        QCOMPARE(reset.size(), 2);

        int blank = 0;
        for (int row = 1; row <= grid.rows(); ++row)
            blank += IsEmptyRow(grid, row) ? 1 : 0;
        // Only the trailing blank row counts as empty.
        QCOMPARE(blank, 1);
    }
};

// QTEST_MAIN creates a GUI application, which the QPixmap in cellRolesShowTheMarks needs.
QTEST_MAIN(TestWorkGrid)
#include "testworkgrid.moc"
