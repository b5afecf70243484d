#pragma once

class QTableView;

namespace sources {
class WorkGrid;
}

namespace app {

// Gives every column of the view the width the work grid holds for it (the view's default where it holds none), in
// time linear in the columns: the header does not repaint, nor work out where each section stands, until the last
// one is sized.
void applyColumnWidths(QTableView &view, const sources::WorkGrid &grid);

} // namespace app
