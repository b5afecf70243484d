#include "app/gridcolumns.h"
#include "grid/workgrid.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

class TestGridColumns final : public QObject
{
    Q_OBJECT

private slots:
    // A header of many columns takes its widths in one pass: each section is sized with the header's repainting
    // off, where sizing it does not place it among all the sections before it (which made a header of N columns
    // cost N squared), and the header repaints again afterwards. Seen through the header's own state, not timed.
    void sizesEveryColumnWithoutPlacingEach()
    {
        constexpr int columns = 100000;
        sources::WorkGrid grid;
        {
            const sources::RedrawSuspender suspender(grid);
            for (int column = 1; column <= columns; ++column)
                grid.addColumn(QStringLiteral("F%1").arg(column), QStringLiteral("F%1").arg(column));
            for (int column = 1; column <= columns; column += 2)
                grid.setColumnWidth(column, 60 + column % 50);
        }
        QTableView view;
        view.resize(400, 300);
        view.setModel(&grid);
        view.show();
        QHeaderView &header = *view.horizontalHeader();
        int placedWhileRepainting = 0;
        int sized = 0;
        connect(&header, &QHeaderView::sectionResized, this, [&] {
            ++sized;
            placedWhileRepainting += header.updatesEnabled() ? 1 : 0;
        });
        app::applyColumnWidths(view, grid);

        // Every column the grid gave a width of its own; the others keep the view's default.
        QCOMPARE(sized, columns / 2);
        QCOMPARE(placedWhileRepainting, 0);
        QVERIFY(header.updatesEnabled());
        for (const int column : {1, 2, 3, 777, columns - 1, columns})
            QCOMPARE(header.sectionSize(column - 1),
                     grid.columnWidth(column) >= 0 ? grid.columnWidth(column) : header.defaultSectionSize());
    }
};

QTEST_MAIN(TestGridColumns)
#include "testgridcolumns.moc"
