#pragma once
// The date picker of every window: day first, with a calendar that drops down.

#include <QDate>

class QDateEdit;
class QWidget;

namespace tavrel::ui {

QDateEdit* makeDatePicker(const QDate& date, QWidget* parent);

} // namespace tavrel::ui
