#pragma once
// The frame all windows of the reference lists share: modal tool windows centred on the screen,
// closed with "OK" or "Отмена" (ui/widgets/ok_cancel.h).

#include <QString>

class QDialog;
class QWidget;

namespace tavrel::ui {

void setUpToolDialog(QDialog* dialog, const QString& caption);
void centreOnScreen(QWidget* window);

} // namespace tavrel::ui
