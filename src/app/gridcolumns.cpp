#include "app/gridcolumns.h"

#include "grid/workgrid.h"

#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace app {

void applyColumnWidths(QTableView &view, const sources::WorkGrid &grid)
{
    // A section resized while its header repaints finds its place from the sizes of every section before it, which
    // made a header of 320,000 columns take minutes; with repainting off it only takes its own size, and the header
    // repaints once when it is switched back on.
    QHeaderView &header = *view.horizontalHeader();
    const bool repainting = header.updatesEnabled();
    header.setUpdatesEnabled(false);
    const int fallback = header.defaultSectionSize();
    const int columns = std::min(grid.columns(), header.count());
    for (int column = 1; column <= columns; ++column) {
        const int width = grid.columnWidth(column);
        header.resizeSection(column - 1, width >= 0 ? width : fallback);
    }
    header.setUpdatesEnabled(repainting);
}

} // namespace app
