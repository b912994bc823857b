// The desktop program: opens the store, checks the user, then shows the main window.

#include "core/common/data_folder.h"
#include "core/common/private_files.h"
#include "core/db/database.h"
#include "ui/app_context.h"
#include "ui/main/main_window.h"
#include "ui/main/startup.h"
#include "ui/security/login_dialog.h"
#include "ui/widgets/dialog_asker.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QStatusBar>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tavrel"));
    QApplication::setApplicationVersion(QStringLiteral("4.1"));
    tavrel::ui::initUiResources();
    tavrel::ui::installRussianTranslations();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Таврел для родителей"));
    parser.addHelpOption();
    const QCommandLineOption dataOption(QStringLiteral("data"), QStringLiteral("Папка данных."),
                                        QStringLiteral("DIR"));
    const QCommandLineOption dbOption(QStringLiteral("db"),
                                      QStringLiteral("База PostgreSQL вместо встроенной."),
                                      QStringLiteral("URL"));
    parser.addOption(dataOption);
    parser.addOption(dbOption);
    parser.process(app);

    // 1. The store.
    QString error;
    const QString folder = tavrel::resolveDataFolder(parser.value(dataOption), &error);
    std::unique_ptr<tavrel::db::Database> db;
    if (!folder.isEmpty())
        db = tavrel::db::Database::open(folder, parser.value(dbOption), &error);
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
    asker.setParent(&window);
    // With no one signed in every built item stays enabled.
    window.applyRights();
    // The journals open maximized inside it, so the main window takes the whole screen.
    window.showMaximized();
    // Without a window manager the window is never activated; the start-up state (pupil count,
    // modem auto-connect, archive check mark) must not wait for it.
    if (!window.isActiveWindow())
        window.onActivated();
    // Over the whole status bar for a minute, as a panel would cut it short; the window must be
    // shown first for the message to cover the panels.
    if (const QString warning = tavrel::openToOthersWarning(folder, *db); !warning.isEmpty())
        window.statusBar()->showMessage(warning, 60'000);
    return app.exec();
}
