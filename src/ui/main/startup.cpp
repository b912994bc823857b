#include "startup.h"

#include "core/security/user_store.h"
#include "ui/app_context.h"
#include "ui/security/login_dialog.h"

#include <QDir>

static void initResourcesOutsideNamespace()
{
    Q_INIT_RESOURCE(ui);
}

namespace tavrel::ui {

std::optional<QString> runUserCheck(AppContext& ctx, const std::function<bool(TForm27&)>& exec)
{
    security::UserStore users(ctx.db);
    if (!security::userControlActive(ctx.settings, users))
        return QString();
    QStringList logins;
    for (const security::UserRow& u : users.users())
        logins << u.login;
    TForm27 dialog(logins, ctx.settings.value(QStringLiteral("Help"), QStringLiteral("Site")));
    if (!exec(dialog))
        return std::nullopt;
    const auto login = users.logIn(dialog.typedUser(), dialog.typedPassword());
    if (!login)
        return std::nullopt;
    return *login;
}

void initUiResources()
{
    initResourcesOutsideNamespace();
}

} // namespace tavrel::ui
