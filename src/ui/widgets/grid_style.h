#pragma once
// The look every list grid of the program shares: bold column titles, whole-row selection,
// no in-place editing unless the window asks for it.

class QTableView;

namespace tavrel::ui {

void styleGrid(QTableView* grid, bool editable = false);

} // namespace tavrel::ui
