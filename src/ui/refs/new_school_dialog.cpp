#include "new_school_dialog.h"

namespace tavrel::ui {

NewSchoolDialog::NewSchoolDialog(TeachersWindow& teachers, QWidget* parent)
    : FieldsDialog(QStringLiteral(" Новая школа"), parent)
{
    setObjectName(QStringLiteral("Form55"));
    addField(QStringLiteral("Школа:"));
    addField(QStringLiteral("Тип:"));
    addField(QStringLiteral("Адрес:"));
    addTeacher(QStringLiteral("Директор:"), teachers, 3);
    limitToList(refs::List::Schools);
    finish();
}

} // namespace tavrel::ui
