// Who may run a command: the same login and rights as in the program's windows.

#include "cli.h"

#include "core/db/database.h"
#include "core/security/rights.h"
#include "core/security/user_store.h"
#include "core/settings/settings.h"

#include <QTextStream>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace tavrel::cli {
namespace {

// Reads one line from the terminal without showing it.
QString askPassword(QTextStream& err)
{
    err << "Пароль: " << Qt::flush;
    termios saved{};
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    QTextStream in(stdin);
    const QString line = in.readLine();
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        err << Qt::endl;
    }
    return line;
}

QString rightCaption(const QString& code)
{
    for (const security::RightDef& r : security::rightDefs())
        if (code == QLatin1String(r.code))
            return QString::fromUtf16(r.caption);
    return code;
}

} // namespace

int authorise(Context& ctx, const Command& command, const QString& password)
{
    const QString folder = ctx.dataFolder();
    if (folder.isEmpty())
        return Failed;
    const settings::Settings settings(folder);
    if (!settings.isOn(QStringLiteral("Pass"), QStringLiteral("Zap")))
        return Done;
    db::Database* store = ctx.database();
    if (!store)
        return Failed;
    const security::UserStore users(*store);
    if (!users.hasUsers())
        return Done;
    if (!ctx.user())
        return ctx.fail(QStringLiteral("Включён контроль пользователей: укажите --user ЛОГИН."));

    QString typed = password;
    if (typed.isEmpty())
        typed = qEnvironmentVariableIsSet("TAVREL_PASSWORD")
                    ? qEnvironmentVariable("TAVREL_PASSWORD")
                    : askPassword(ctx.err);
    QString why;
    const auto login = users.logIn(*ctx.user(), typed, &why);
    if (!login)
        return ctx.fail(why.isEmpty() ? QStringLiteral("Неверное имя пользователя или пароль.")
                                      : why);
    ctx.setSignedInUser(*login);

    const auto restrictions = security::restrictionsFor(users, *login);
    for (const QString& right : {command.windowRight, command.right})
        if (!right.isEmpty() && restrictions && !restrictions->value(right, false))
            return ctx.fail(QStringLiteral("Нет доступа: у пользователя %1 нет права «%2».")
                                .arg(login->isEmpty() ? QStringLiteral("без имени") : *login,
                                     rightCaption(right)));
    return Done;
}

} // namespace tavrel::cli
