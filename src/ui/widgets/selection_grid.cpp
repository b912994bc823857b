#include "selection_grid.h"

#include "grid_style.h"

#include <QMouseEvent>

namespace tavrel::ui {

SelectionGrid::SelectionGrid(QWidget* parent) : QTableView(parent)
{
    styleGrid(this);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

QItemSelectionModel::SelectionFlags SelectionGrid::selectionCommand(const QModelIndex&,
                                                                    const QEvent* event) const
{
    if (event && event->type() == QEvent::MouseButtonPress) {
        const auto* click = static_cast<const QMouseEvent*>(event);
        if (click->button() == Qt::LeftButton && click->modifiers().testFlag(Qt::ControlModifier))
            return QItemSelectionModel::Toggle | QItemSelectionModel::Rows;
    }
    return QItemSelectionModel::NoUpdate;
}

} // namespace tavrel::ui
