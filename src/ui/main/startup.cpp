#include "startup.h"

#include "core/security/user_store.h"
#include "ui/app_context.h"
#include "ui/security/login_dialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

static void initResourcesOutsideNamespace()
{
    Q_INIT_RESOURCE(ui);
}

namespace tavrel::ui {

bool runUserCheck(AppContext& ctx, const std::function<bool(LoginDialog&)>& exec)
{
    ctx.signedInUser.reset();
    security::UserStore users(ctx.db);
    if (!security::userControlActive(ctx.settings, users))
        return true;
    QStringList logins;
    for (const security::UserRow& u : users.users())
        logins << u.login;
    LoginDialog dialog(logins, ctx.settings.value(QStringLiteral("Help"), QStringLiteral("Site")));
    if (!exec(dialog))
        return false;
    QString why;
    ctx.signedInUser = users.logIn(dialog.typedUser(), dialog.typedPassword(), &why);
    if (!ctx.signedInUser && !why.isEmpty())
        ctx.asker.inform(why);
    return ctx.signedInUser.has_value();
}

void initUiResources()
{
    initResourcesOutsideNamespace();
}

void installRussianTranslations()
{
    // Qt's own texts (Да/Нет, Отмена, the print preview, the file dialogs) in Russian, as the
    // program's own texts are; without the translation file they stay in English.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_ru"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace tavrel::ui
