#include "date_picker.h"

#include <QDateEdit>

namespace tavrel::ui {

QDateEdit* makeDatePicker(const QDate& date, QWidget* parent)
{
    auto* picker = new QDateEdit(date, parent);
    picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    picker->setCalendarPopup(true);
    return picker;
}

} // namespace tavrel::ui
