#pragma once
// The start-up steps that come before the main window: the user check and the program's files.

#include <QString>

#include <functional>

namespace tavrel::ui {

struct AppContext;
class LoginDialog;

// With user control on and users present, asks for a login through the dialog (`exec` shows it
// and returns true for OK) and keeps the signed-in user in the context; without a login the
// context's user stays unset. Returns false when the program must end: the dialog was cancelled,
// the user is unknown or the password is wrong. Nothing is shown in those cases.
bool runUserCheck(AppContext& ctx, const std::function<bool(LoginDialog&)>& exec);

// Makes the resources built into the user interface library available.
void initUiResources();

// Installs the Russian translation of Qt's own dialogs and buttons when it is there.
void installRussianTranslations();

} // namespace tavrel::ui
