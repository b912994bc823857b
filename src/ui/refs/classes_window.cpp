#include "classes_window.h"

#include "new_class_dialog.h"

#include "core/refs/removal.h"
#include "ui/app_context.h"

#include <QKeyEvent>
#include <QTableWidget>

namespace tavrel::ui {

TForm3::TForm3(AppContext& ctx, TForm52& teachers, QWidget* parent)
    : ReferenceListWindow(ctx, refs::List::Classes, QStringLiteral(" Классы"),
                          {QStringLiteral("Класс"), QStringLiteral("Профиль"),
                           QStringLiteral("Кл. рук."), QStringLiteral("Доп. информация")},
                          parent),
      m_newClass(new TForm57(teachers, this))
{
    setObjectName(QStringLiteral("Form3"));
    addSideButton(QStringLiteral("Добавить"), [this] { AddKlass(); });
    addSideButton(QStringLiteral("Удалить"), [this] { DelKlass(); });
    addSideButton(QStringLiteral("Изменить"), [this] { EditKlass(); });
    grid()->installEventFilter(this);
}

bool TForm3::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Insert) {
            AddKlass();
            return true;
        }
        if (key == Qt::Key_Delete) {
            DelKlass();
            return true;
        }
    }
    return ReferenceListWindow::eventFilter(watched, event);
}

void TForm3::AddKlass()
{
    if (m_newClass->exec() == QDialog::Accepted)
        appendRow(m_newClass->values());
}

void TForm3::EditKlass()
{
    renameCurrent(QStringLiteral("Редактирование класса"), QStringLiteral("Класс:"),
                  currentValue(0).trimmed());
}

void TForm3::DelKlass()
{
    deleteCurrent(QStringLiteral("Удалить класс %1?").arg(currentValue(0).trimmed()),
                  &refs::deleteClass);
}

} // namespace tavrel::ui
