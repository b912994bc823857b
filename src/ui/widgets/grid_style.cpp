#include "grid_style.h"

#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace tavrel::ui {

void styleGrid(QTableView* grid, bool editable)
{
    QFont bold = grid->horizontalHeader()->font();
    bold.setBold(true);
    grid->horizontalHeader()->setFont(bold);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->setVisible(false);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab goes on to the window's next control; the arrow keys move within the grid.
    grid->setTabKeyNavigation(false);
    grid->setEditTriggers(editable ? QAbstractItemView::DoubleClicked |
                                         QAbstractItemView::EditKeyPressed |
                                         QAbstractItemView::AnyKeyPressed
                                   : QAbstractItemView::NoEditTriggers);
}

void fitColumns(QTableView* grid)
{
    constexpr int kWidest = 320;
    grid->setWordWrap(false);
    const int last = grid->horizontalHeader()->count() - 1;
    for (int c = 0; c < last; ++c) {
        grid->resizeColumnToContents(c);
        grid->setColumnWidth(c, std::min(grid->columnWidth(c) + 8, kWidest));
    }
    grid->horizontalHeader()->setStretchLastSection(true);
}

} // namespace tavrel::ui
