#include "classes_window.h"

#include "new_class_dialog.h"

#include "core/refs/removal.h"
#include "ui/app_context.h"

#include <QKeyEvent>
#include <QTableWidget>

namespace tavrel::ui {

ClassesWindow::ClassesWindow(AppContext& ctx, TeachersWindow& teachers, QWidget* parent)
    : ReferenceListWindow(ctx, refs::List::Classes, QStringLiteral(" Классы"),
                          {QStringLiteral("Класс"), QStringLiteral("Профиль"),
                           QStringLiteral("Кл. рук."), QStringLiteral("Доп. информация")},
                          parent),
      m_newClass(new NewClassDialog(teachers, this))
{
    setObjectName(QStringLiteral("Form3"));
    addSideButton(QStringLiteral("Добавить"), [this] { addClass(); });
    addSideButton(QStringLiteral("Удалить"), [this] { deleteCurrentClass(); });
    addSideButton(QStringLiteral("Изменить"), [this] { editCurrentClass(); });
    grid()->installEventFilter(this);
}

bool ClassesWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Insert) {
            addClass();
            return true;
        }
        if (key == Qt::Key_Delete) {
            deleteCurrentClass();
            return true;
        }
    }
    return ReferenceListWindow::eventFilter(watched, event);
}

void ClassesWindow::addClass()
{
    if (m_newClass->exec() == QDialog::Accepted)
        appendRow(m_newClass->values());
}

void ClassesWindow::editCurrentClass()
{
    renameCurrent(QStringLiteral("Редактирование класса"), QStringLiteral("Класс:"),
                  currentValue(0).trimmed());
}

void ClassesWindow::deleteCurrentClass()
{
    deleteCurrent(QStringLiteral("Удалить класс %1?").arg(currentValue(0).trimmed()),
                  &refs::deleteClass);
}

} // namespace tavrel::ui
