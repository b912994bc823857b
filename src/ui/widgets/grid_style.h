#pragma once
// The look every list grid of the program shares: bold column titles, whole-row selection, Tab
// leaving the grid, no in-place editing unless the window asks for it.

class QTableView;

namespace tavrel::ui {

void styleGrid(QTableView* grid, bool editable = false);

// Widens each column to its titles and values, one line a row, within a reasonable width; the
// last column takes what is left.
void fitColumns(QTableView* grid);

} // namespace tavrel::ui
