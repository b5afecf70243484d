/*
 * Checks SourceGrid, a grid addressed by TextMatrix(row, col) counting from 0, whose row 0 holds
 * the field captions. The same grid also serves as a Qt item model that shows rows 1 onward, with
 * row 0 as the header. bind replaces captions, cells and per-column alignments in one model reset,
 * while setRows and setTextMatrix change the grid in place and signal the view. Bad addresses and
 * bad shapes surface as errors::RuntimeError, whose number errorNumberOf extracts.
 */
#include "errors/errortrap.h"
#include "grid/sourcegrid.h"

#include <QSignalSpy>
#include <QTest>

using namespace sources;

namespace {

// Turns literals into the flat, row-major cell list that bind takes, one record after another.
std::vector<QString> texts(std::initializer_list<const char *> cells)
{
    std::vector<QString> result;
    for (const char *cell : cells)
        result.push_back(QString::fromUtf8(cell));
    return result;
}

// Returns the number of the errors::RuntimeError the body throws, or 0 when it throws none; any
// other exception passes through.
qint32 errorNumberOf(const std::function<void()> &body)
{
    try {
        body();
    } catch (const errors::RuntimeError &error) {
        return error.number();
    }
    return 0;
}

} // namespace

class TestSourceGrid final : public QObject
{
    Q_OBJECT

private slots:
    void startsAsTheControlDoes()
    {
        SourceGrid grid;
        // A grid never bound has one caption row and one record row over two columns, all empty.
        QCOMPARE(grid.Rows(), 2);
        QCOMPARE(grid.Cols(), 2);
        QCOMPARE(grid.TextMatrix(1, 1), QString());
        QCOMPARE(grid.ColAlignment(0), FlexAlign::LeftCenter);
    }

    void bindReplacesTheContent()
    {
        SourceGrid grid;
        QSignalSpy reset(&grid, &QAbstractItemModel::modelReset);
        // Six cells over three captions make two records. The alignment list is one short, so Unit
        // falls back to LeftCenter.
        grid.bind({QStringLiteral("Name"), QStringLiteral("Rate"), QStringLiteral("Unit")},
                  texts({"Soap", "12.5", "Nos", "Oil", "", "Ltr"}), {FlexAlign::LeftCenter, FlexAlign::RightCenter});
        QCOMPARE(reset.size(), 1);
        QCOMPARE(grid.Rows(), 3);
        QCOMPARE(grid.Cols(), 3);
        QCOMPARE(grid.TextMatrix(0, 1), QStringLiteral("Rate"));
        QCOMPARE(grid.TextMatrix(2, 0), QStringLiteral("Oil"));
        QCOMPARE(grid.TextMatrix(2, 1), QString());
        QCOMPARE(grid.ColAlignment(1), FlexAlign::RightCenter);
        QCOMPARE(grid.ColAlignment(2), FlexAlign::LeftCenter);

        // Row 0 is the view's header; model row r is grid row r + 1.
        QCOMPARE(grid.rowCount(), 2);
        QCOMPARE(grid.columnCount(), 3);
        QCOMPARE(grid.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Unit"));
        QCOMPARE(grid.data(grid.index(0, 0)).toString(), QStringLiteral("Soap"));

        // A second bind drops the old shape instead of merging with it: one caption and one cell
        // give Rows 2 and Cols 1.
        grid.bind({QStringLiteral("Name")}, texts({"Stores"}));
        QCOMPARE(grid.Rows(), 2);
        QCOMPARE(grid.Cols(), 1);
        QCOMPARE(grid.TextMatrix(1, 0), QStringLiteral("Stores"));
    }

    // After a read without records the grid has rows 0 and 1, all empty, over the columns it had.
    void emptyReadKeepsTheColumns()
    {
        SourceGrid grid;
        grid.bind({QStringLiteral("Name"), QStringLiteral("Parent"), QStringLiteral("Alias")},
                  texts({"a", "b", "c", "d", "e", "f", "g", "h", "i"}));
        // Shrinking to 2 rows keeps row 1's old texts, so each remaining cell is blanked
        // explicitly; the column count is untouched.
        grid.setRows(2);
        for (int row = 0; row < 2; ++row) {
            for (int col = 0; col < grid.Cols(); ++col)
                grid.setTextMatrix(row, col, QString());
        }
        QCOMPARE(grid.Rows(), 2);
        QCOMPARE(grid.Cols(), 3);
        for (int col = 0; col < 3; ++col) {
            QCOMPARE(grid.TextMatrix(0, col), QString());
            QCOMPARE(grid.TextMatrix(1, col), QString());
        }
    }

    void rowsGrowAndShrink()
    {
        SourceGrid grid;
        grid.bind({QStringLiteral("VchNo")}, texts({"1", "2", "3"}));
        // Three records give Rows 4. Growing to 6 keeps them and adds empty rows 4 and 5.
        grid.setRows(6);
        QCOMPARE(grid.Rows(), 6);
        QCOMPARE(grid.TextMatrix(3, 0), QStringLiteral("3"));
        QCOMPARE(grid.TextMatrix(5, 0), QString());
        // Shrinking keeps the leading rows, so row 1 still reads 1, and rowCount leaves out the
        // caption row.
        grid.setRows(2);
        QCOMPARE(grid.TextMatrix(1, 0), QStringLiteral("1"));
        QCOMPARE(grid.rowCount(), 1);
        // A row count of 0 is refused with InvalidProcedureCall.
        QCOMPARE(errorNumberOf([&] { grid.setRows(0); }), errors::ErrNo::InvalidProcedureCall);
    }

    void writesReachTheView()
    {
        SourceGrid grid;
        grid.bind({QStringLiteral("VchType"), QStringLiteral("VchNo")}, texts({"Sales", "1", "", "2"}));
        QSignalSpy changed(&grid, &QAbstractItemModel::dataChanged);
        QSignalSpy header(&grid, &QAbstractItemModel::headerDataChanged);
        // Grid row 2 is model row 1, so the change is reported at index(1, 0).
        grid.setTextMatrix(2, 0, QStringLiteral("Sales"));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex(), grid.index(1, 0));
        // Writing row 0 changes a caption, which is reported through headerDataChanged; fieldKeys
        // follows it as the upper-cased caption.
        grid.setTextMatrix(0, 1, QStringLiteral("Number"));
        QCOMPARE(header.size(), 1);
        QCOMPARE(grid.fieldKeys(), (std::vector<QString>{QStringLiteral("VCHTYPE"), QStringLiteral("NUMBER")}));
    }

    void badAddressesAreRuntimeErrors()
    {
        SourceGrid grid;
        const qint32 outOfRange = errors::ErrNo::SubscriptOutOfRange;
        // The default grid is 2 by 2, so row 2 and column 2 are past the end.
        QCOMPARE(errorNumberOf([&] { grid.TextMatrix(2, 0); }), outOfRange);
        QCOMPARE(errorNumberOf([&] { grid.TextMatrix(0, -1); }), outOfRange);
        QCOMPARE(errorNumberOf([&] { grid.setTextMatrix(0, 2, QStringLiteral("x")); }), outOfRange);
        QCOMPARE(errorNumberOf([&] { grid.ColAlignment(2); }), outOfRange);
        // Two captions cannot divide three cells into whole records, so bind fails with
        // InternalError and leaves the grid as it was.
        QCOMPARE(errorNumberOf([&] {
                     grid.bind({QStringLiteral("A"), QStringLiteral("B")}, texts({"1", "2", "3"}));
                 }),
                 errors::ErrNo::InternalError);
        QCOMPARE(grid.Rows(), 2);
    }
};

// No pixmaps or widgets are used, so a core application is enough.
QTEST_GUILESS_MAIN(TestSourceGrid)
#include "testsourcegrid.moc"
