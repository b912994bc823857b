#include "dialog_frame.h"

#include <algorithm>

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTableView>

namespace tavrel::ui {

void setUpToolDialog(QDialog* dialog, const QString& caption)
{
    dialog->setWindowTitle(caption);
    dialog->setWindowFlags((dialog->windowFlags() & ~Qt::WindowType_Mask) | Qt::Tool);
    dialog->setModal(true);
}

void centreOnScreen(QWidget* window)
{
    if (const QScreen* s = window->screen())
        window->move(s->availableGeometry().center() - window->rect().center());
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
