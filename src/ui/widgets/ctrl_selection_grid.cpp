#include "ctrl_selection_grid.h"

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

CtrlSelectionGrid::CtrlSelectionGrid(QWidget* parent) : QTableView(parent)
{
    styleGrid(this);
    setSelectionMode(QAbstractItemView::MultiSelection);
}

QList<int> CtrlSelectionGrid::selectedRowNumbers() const
{
    QList<int> rows;
    for (const QModelIndex& i : selectionModel()->selectedRows())
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void CtrlSelectionGrid::invertSelection()
{
    QAbstractItemModel* m = model();
    if (!m || m->rowCount() == 0)
        return;
    const int last = m->rowCount() - 1;
    selectionModel()->select(QItemSelection(m->index(0, 0), m->index(last, m->columnCount() - 1)),
                             QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
    selectionModel()->setCurrentIndex(m->index(last, 0), QItemSelectionModel::NoUpdate);
}

QItemSelectionModel::SelectionFlags CtrlSelectionGrid::selectionCommand(const QModelIndex& index,
                                                                        const QEvent* event) const
{
    if (!index.isValid() || !event || event->type() != QEvent::MouseButtonPress)
        return QItemSelectionModel::NoUpdate;
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton && (mouse->modifiers() & Qt::ControlModifier))
        return QItemSelectionModel::Toggle | QItemSelectionModel::Rows;
    return QItemSelectionModel::NoUpdate;
}

// Ctrl+A would select every row without a click.
void CtrlSelectionGrid::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::SelectAll)) {
        event->ignore();
        return;
    }
    QTableView::keyPressEvent(event);
}

// The frame spans the whole row, so both rows are repainted, not only the two cells.
void CtrlSelectionGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    viewport()->update();
}

void CtrlSelectionGrid::paintEvent(QPaintEvent* event)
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
