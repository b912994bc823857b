#pragma once
// The "OK" / "Отмена" pair under the program's dialogs.

#include <functional>

class QDialog;
class QDialogButtonBox;

namespace tavrel::ui {

// "OK", the default button, and "Отмена". "OK" runs `onOk`, or the dialog's own accept() when
// none is given; "Отмена" rejects. The captions are the program's own, whatever Qt's language.
QDialogButtonBox* makeOkCancel(QDialog* dialog, std::function<void()> onOk = {});

} // namespace tavrel::ui
