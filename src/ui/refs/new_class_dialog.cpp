#include "new_class_dialog.h"

namespace tavrel::ui {

NewClassDialog::NewClassDialog(TeachersWindow& teachers, QWidget* parent)
    : FieldsDialog(QStringLiteral(" Новый класс"), parent)
{
    setObjectName(QStringLiteral("Form57"));
    addField(QStringLiteral("Класс:"));
    addField(QStringLiteral("Профиль:"));
    addTeacher(QStringLiteral("Кл.рук.:"), teachers, 4);
    addField(QStringLiteral("Доп. информация:"));
    limitToList(refs::List::Classes);
    finish();
}

} // namespace tavrel::ui
