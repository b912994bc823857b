#include "schools_window.h"

#include "new_school_dialog.h"

#include "core/refs/removal.h"
#include "ui/app_context.h"

namespace tavrel::ui {

SchoolsWindow::SchoolsWindow(AppContext& ctx, TeachersWindow& teachers, QWidget* parent)
    : ReferenceListWindow(ctx, refs::List::Schools, QStringLiteral(" Школы"),
                          {QStringLiteral("Школа"), QStringLiteral("Тип"), QStringLiteral("Адрес"),
                           QStringLiteral("Директор")},
                          parent),
      m_newSchool(new NewSchoolDialog(teachers, this))
{
    setObjectName(QStringLiteral("Form45"));
    addSideButton(QStringLiteral("Добавить"), [this] { addSchool(); });
    addSideButton(QStringLiteral("Удалить"), [this] { deleteSchool(); });
    addSideButton(QStringLiteral("Изменить"), [this] { editSchool(); });
}

void SchoolsWindow::addSchool()
{
    if (m_newSchool->exec() == QDialog::Accepted)
        appendRow(m_newSchool->values());
}

void SchoolsWindow::editSchool()
{
    renameCurrent(QStringLiteral("Редактирование школы"), QStringLiteral("Школа:"),
                  currentValue(0));
}

void SchoolsWindow::deleteSchool()
{
    deleteCurrent(QStringLiteral("Удалить школу %1? (все классы с учениками будут удалены))")
                      .arg(currentValue(0)),
                  &refs::deleteSchool);
}

} // namespace tavrel::ui
