#pragma once
// The start-up steps that come before the main window: the user check and the program's files.

#include <QString>

#include <functional>
#include <optional>

namespace tavrel::ui {

struct AppContext;
class LoginDialog;

// With user control on and users present, asks for a login through the dialog (`exec` shows it
// and returns true for OK). Returns the signed-in user, empty when no login was needed, or
// nothing when the program must end: the dialog was cancelled, the user is unknown or the
// password is wrong. Nothing is shown in those cases.
std::optional<QString> runUserCheck(AppContext& ctx, const std::function<bool(LoginDialog&)>& exec);

// Makes the resources built into the user interface library available.
void initUiResources();

// Installs the Russian translation of Qt's own dialogs and buttons when it is there.
void installRussianTranslations();

} // namespace tavrel::ui
