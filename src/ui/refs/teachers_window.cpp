#include "teachers_window.h"

#include "new_teacher_dialog.h"

#include "ui/app_context.h"

namespace tavrel::ui {

TeachersWindow::TeachersWindow(AppContext& ctx, QWidget* parent)
    : ReferenceListWindow(ctx, refs::List::Teachers, QStringLiteral("Учителя"),
                          {QStringLiteral("Учитель"), QStringLiteral("Тел. моб."),
                           QStringLiteral("Тел. дом."), QStringLiteral("Специализация"),
                           QStringLiteral("Доп. информация")},
                          parent),
      m_newTeacher(new NewTeacherDialog(this))
{
    setObjectName(QStringLiteral("Form52"));
    addSideButton(QStringLiteral("Добавить"), [this] { addTeacher(); });
    addSideButton(QStringLiteral("Удалить"), [this] { deleteTeacher(); });
    addSideButton(QStringLiteral("Изменить"), [this] { editTeacher(); });
}

void TeachersWindow::addTeacher()
{
    if (m_newTeacher->exec() == QDialog::Accepted)
        appendRow(m_newTeacher->values());
}

void TeachersWindow::editTeacher()
{
    renameCurrent(QStringLiteral("Редактирование воспитателя"), QStringLiteral("Воспитатель:"),
                  currentName());
}

void TeachersWindow::deleteTeacher()
{
    deleteCurrent(QStringLiteral("Удалить воспитателя %1?").arg(currentName()));
}

void TeachersWindow::okPressed()
{
    if ((mode() == 3 || mode() == 4) && currentRow())
        emit picked(currentName());
    accept();
}

void TeachersWindow::doubleClicked()
{
    if (mode() != 0)
        okPressed();
}

} // namespace tavrel::ui
