#include "startup.h"

#include "core/security/user_store.h"
#include "ui/app_context.h"
#include "ui/security/login_dialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

#include <algorithm>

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
    // program's own texts are; without the translation file they stay in English. The files
    // installed with the program come first, then Qt's own.
    const QStringList folders = {QDir(QCoreApplication::applicationDirPath())
                                     .filePath(QStringLiteral("../share/tavrel/translations")),
                                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    for (const QString name : {QStringLiteral("qtbase_ru"), QStringLiteral("qtserialport_ru")}) {
        auto* translator = new QTranslator(QCoreApplication::instance());
        const bool loaded = std::any_of(folders.begin(), folders.end(), [&](const QString& folder) {
            return translator->load(name, folder);
        });
        if (loaded)
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    }
}

} // namespace tavrel::ui
