#include "new_teacher_dialog.h"

namespace tavrel::ui {

NewTeacherDialog::NewTeacherDialog(QWidget* parent)
    : FieldsDialog(QStringLiteral(" Новый учитель"), parent)
{
    setObjectName(QStringLiteral("Form56"));
    for (const char16_t* caption :
         {u"ФИО:", u"Моб. телефон:", u"Дом. телефон:", u"Специализация:", u"Доп.инфо.:"})
        addField(QString::fromUtf16(caption));
    limitToList(refs::List::Teachers);
    finish();
}

} // namespace tavrel::ui
