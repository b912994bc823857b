#include "selection_grid.h"

#include "grid_style.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tavrel::ui {

QString selectionCountText(qsizetype selected)
{
    return QStringLiteral(" Выбрано %1 (Ctrl + лев.кн.мыши)").arg(selected);
}

SelectionGrid::SelectionGrid(QWidget* parent) : QTableView(parent)
{
    styleGrid(this);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

QList<int> SelectionGrid::selectedRowNumbers() const
{
    QList<int> rows;
    for (const QModelIndex& i : selectionModel()->selectedRows())
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void SelectionGrid::invertSelection()
{
    const QAbstractItemModel* m = model();
    if (!m || m->rowCount() == 0)
        return;
    const int last = m->rowCount() - 1;
    selectionModel()->select(QItemSelection(m->index(0, 0), m->index(last, m->columnCount() - 1)),
                             QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
    // The first shown column: the register keeps its key in a hidden column 0.
    int column = 0;
    while (column + 1 < m->columnCount() && isColumnHidden(column))
        ++column;
    selectionModel()->setCurrentIndex(m->index(last, column), QItemSelectionModel::NoUpdate);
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

void SelectionGrid::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::SelectAll)) {
        event->ignore();
        return;
    }
    QTableView::keyPressEvent(event);
}

void SelectionGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    viewport()->update();
}

void SelectionGrid::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    const QRect row(0, rowViewportPosition(current.row()), viewport()->width(),
                    rowHeight(current.row()));
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
    painter.drawRect(row.adjusted(0, 0, -1, -1));
}

} // namespace tavrel::ui
