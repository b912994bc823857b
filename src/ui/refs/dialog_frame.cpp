#include "dialog_frame.h"

#include <QDialog>
#include <QScreen>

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

} // namespace tavrel::ui
