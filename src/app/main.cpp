// The desktop program: opens the store, checks the user, then shows the main window.

#include "demo_data.h"

#include "core/common/data_folder.h"
#include "core/common/private_files.h"
#include "core/common/program_version.h"
#include "core/db/database.h"
#include "ui/app_context.h"
#include "ui/main/main_window.h"
#include "ui/main/startup.h"
#include "ui/security/login_dialog.h"
#include "ui/widgets/dialog_asker.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QStatusBar>

#include <cstdio>
#include <cstring>

namespace {

struct Options
{
    QCommandLineOption data{QStringLiteral("data"),
                            QStringLiteral("Папка данных (иначе $TAVREL_DATA, иначе "
                                           "~/.local/share/tavrel)."),
                            QStringLiteral("DIR")};
    QCommandLineOption db{QStringLiteral("db"),
                          QStringLiteral("База PostgreSQL вместо встроенной: "
                                         "postgresql://пользователь@сервер:порт/база; пароль "
                                         "берётся из PGPASSWORD или ~/.pgpass."),
                          QStringLiteral("URL")};
    QCommandLineOption demo{QStringLiteral("demo"),
                            QStringLiteral("Открыть пример данных: отдельную папку (иначе "
                                           "~/.local/share/tavrel-demo) с одной примерной "
                                           "школой, заполняемую при первом запуске.")};
};

void describe(QCommandLineParser& parser, const Options& o)
{
    parser.setApplicationDescription(
        QStringLiteral("Таврел для родителей: журнал учеников с телефонами родителей, оценки, "
                       "сообщения, домашние задания, расписание и оплата; отчёты родителям по "
                       "СМС через GSM-модем, СМС-шлюз или по электронной почте."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({o.data, o.db, o.demo});
}

// --help and --version need no display: they are answered before the window system is opened,
// so they work on a server, in a build and in a package check.
bool asksOnlyForText(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i)
        for (const char* word : {"--help", "-h", "-?", "--help-all", "--version", "-v"})
            if (std::strcmp(argv[i], word) == 0)
                return true;
    return false;
}

void name(QCoreApplication& app)
{
    app.setApplicationName(QStringLiteral("tavrel"));
    app.setApplicationVersion(tavrel::programVersion());
}

} // namespace

int main(int argc, char* argv[])
{
    const Options options;
    if (asksOnlyForText(argc, argv)) {
        QCoreApplication app(argc, argv);
        name(app);
        QCommandLineParser parser;
        describe(parser, options);
        // Answered here rather than by process(), which would end the program from inside.
        if (!parser.parse(app.arguments())) {
            std::fputs(qPrintable(parser.errorText() + u'\n'), stderr);
            return 2;
        }
        const QString text = parser.isSet(QStringLiteral("version"))
                                 ? app.applicationName() + u' ' + app.applicationVersion() + u'\n'
                                 : parser.helpText();
        std::fputs(text.toUtf8().constData(), stdout);
        return 0;
    }

    QApplication app(argc, argv);
    name(app);
    tavrel::ui::initUiResources();
    tavrel::ui::installRussianTranslations();
    QCommandLineParser parser;
    describe(parser, options);
    parser.process(app);
    const bool demo = parser.isSet(options.demo);

    // 1. The store; the example store is always the embedded one, filled on its first opening.
    QString error;
    const QString folder = demo ? tavrel::app::resolveDemoFolder(parser.value(options.data), &error)
                                : tavrel::resolveDataFolder(parser.value(options.data), &error);
    std::unique_ptr<tavrel::db::Database> db;
    if (!folder.isEmpty())
        db =
            tavrel::db::Database::open(folder, demo ? QString() : parser.value(options.db), &error);
    if (db && demo && !tavrel::app::fillDemoStore(*db, &error))
        db.reset();
    if (!db) {
        QMessageBox::critical(nullptr, QStringLiteral("Таврел"), error);
        return 1;
    }

    // 2. The user check, before any other window exists; a failed login ends the program quietly.
    tavrel::ui::DialogAsker asker;
    tavrel::ui::AppContext ctx{*db, tavrel::settings::Settings(folder), asker, folder, {}};
    if (!tavrel::ui::runUserCheck(ctx, [](tavrel::ui::LoginDialog& dialog) {
            return dialog.exec() == QDialog::Accepted;
        }))
        return 0;

    // 3. The main window creates the dialogs it owns; 4. it is shown.
    tavrel::ui::MainWindow window(ctx);
    if (demo)
        window.setWindowTitle(window.windowTitle() + tavrel::app::kDemoTitleSuffix);
    asker.setParent(&window);
    // With no one signed in every built item stays enabled.
    window.applyRights();
    // The journals open maximized inside it, so the main window takes the whole screen.
    window.showMaximized();
    // Without a window manager the window is never activated; the start-up state (pupil count,
    // modem auto-connect, archive check mark) must not wait for it.
    if (!window.isActiveWindow())
        window.onActivated();
    // The example opens on its register, so the first look shows the school's pupils.
    if (QAction* pupils = window.action(QStringLiteral("registerJournal"));
        demo && pupils->isEnabled())
        pupils->trigger();
    // Over the whole status bar for a minute, as a panel would cut it short; the window must be
    // shown first for the message to cover the panels.
    if (const QString warning = tavrel::openToOthersWarning(folder, *db); !warning.isEmpty())
        window.statusBar()->showMessage(warning, 60'000);
    return app.exec();
}
