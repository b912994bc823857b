/*
 * Exercises the main window and the startup login check through a UiFixture whose asker records
 * messages, questions and opened addresses instead of showing them, and whose queues of file paths
 * and confirm answers script the replies. Menu items are reached by object name through action();
 * applyRights sets their enabled state from the signed-in user's rights, and onActivated refreshes
 * the status panels, the archive check mark and the start panel, so cases call these before
 * checking what they set. The two name lists split built items into those a right governs and
 * those left enabled, and the rights cases check each list as a whole. Journals are MDI
 * sub-windows keyed by form name, and several cases check files that backup, rollover, export and
 * version history leave in the store folder.
 */
#include "core/common/program_version.h"
#include "core/db/row_writer.h"
#include "core/maintenance/backup.h"
#include "core/maintenance/csv_export.h"
#include "core/maintenance/rollover.h"
#include "core/security/password.h"
#include "core/security/rights.h"
#include "core/security/secret_store.h"
#include "core/security/user_store.h"
#include "core/sms/delivery_channel.h"
#include "support/ui_fixture.h"
#include "ui/main/guide.h"
#include "ui/main/main_window.h"
#include "ui/main/startup.h"
#include "ui/security/login_dialog.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolBar>

using namespace tavrel;

namespace {

// Items that no right governs and whose windows exist: they stay enabled for every user.
const QStringList kUngovernedBuilt = {
    "csvExport", "rssExport",      "parameters",       "archiveOnExit",   "help",
    "website",   "mailDevelopers", "versionHistory",   "about",           "exit",
    "teachers",  "messageFormat",  "requestsButton",   "gatewaySettings", "gatewayButton",
    "paidList",  "expiredList",    "expiringTodayList"};
// Items governed by a right whose windows exist.
const QStringList kGovernedBuilt = {
    "registerJournal",  "classes",        "subjects",    "carriers",      "gradeNotes",
    "messageTemplates", "schools",        "security",    "modemSettings", "modemButton",
    "mailboxSettings",  "timetable",      "sendJournal", "backup",        "restore",
    "nextSchoolYear",   "paymentJournal", "gradeJournal"};

// Flattens the menu bar into one list: each top-level caption followed by its items indented by
// two spaces, separators written as "-". A menu holding one item and a separator thus yields the
// caption, "  item", "  -", so order and neighbours can be checked with plain string comparisons.
QStringList menuCaptions(const QMenuBar* bar)
{
    QStringList out;
    for (QAction* top : bar->actions()) {
        out << top->text();
        if (top->menu())
            for (QAction* item : top->menu()->actions())
                out << QStringLiteral("  ") +
                           (item->isSeparator() ? QStringLiteral("-") : item->text());
    }
    return out;
}

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before every case, so UI resources are registered before any window is built.
    void initTestCase() { ui::initUiResources(); }

    void frameMenusAndPanels();
    void freshStartEnablesWhatIsBuilt();
    void rightsOfAUserWithoutRights();
    void administratorHasEverything();
    void loginPaths_data();
    void loginPaths();
    void emptyLoginSignsInWithItsOwnRights();
    void oneWindowPerJournal();
    void gradeJournalOpensMaximizedOnce();
    void activationReadsArchiveSwitch();
    void backupAndRestoreItems();
    void nextSchoolYearItem();
    void archiveOnExit();
    void csvExportItem();
    void helpItemsOpenTheirAddresses();
    void channelTroublesAreShown();
    void startPanelLeadsToTheFirstSteps();
    void aboutShowsTheVersion();
    void helpOpensTheGuideUnlessTheSettingsNameOne();
    void guideIsFoundBesideTheProgram_data();
    void guideIsFoundBesideTheProgram();
};

void MainWindowTest::frameMenusAndPanels()
{
    test::UiFixture f;
    f.open();
    // Two pupils are written before the window is built so the count panel has a known value.
    db::RowWriter pupils(*f.db, "Ucheniki", {"Fam"});
    QVERIFY(pupils.append({"Иванов"}));
    QVERIFY(pupils.append({"Петров"}));

    ui::MainWindow window(*f.ctx);
    QCOMPARE(window.windowTitle(), QStringLiteral(" Таврел для родителей 4.1"));
    const QStringList menu = menuCaptions(window.menuBar());
    QCOMPARE(menu.first(), QStringLiteral("Журналы"));
    for (const char* caption :
         {"Журналы", "Оплата услуг", "Справочники", "Настройка", "Архивация", "Помощь", "Выход",
          "  Журнал отправки", "  Срок оплаты истекает сегодня",
          "  Переход на следующий учёбный год", "  Экспорт в mySQL", "  История версий"})
        QVERIFY2(menu.contains(QString::fromUtf8(caption)), caption);
    // "Выход" being last means that top-level action has no menu, since menuCaptions would list
    // its items after it.
    QCOMPARE(menu.last(), QStringLiteral("Выход"));
    QCOMPARE(menu.at(menu.size() - 2), QStringLiteral("  -")); // the separator closing "Помощь"
    QVERIFY(window.action("archiveOnExit")->isCheckable());

    QStringList hints;
    // Tool tips of ToolBar1 in order with separators skipped, so both the number and the order of
    // buttons are fixed here.
    for (QAction* a : window.findChild<QToolBar*>("ToolBar1")->actions())
        if (!a->isSeparator())
            hints << a->toolTip();
    QCOMPARE(hints,
             QStringList({"Журнал учеников", "Журнал оценок", "Журнал оплаты", "Расписание занятий",
                          "Журнал отправки", "Включить/отключить модем", "Подключить шлюз",
                          "Запросы", "Справка"}));
    for (const char* name : {"modemButton", "gatewayButton", "requestsButton"})
        QVERIFY(window.action(name)->isCheckable());

    // Panel 1 already shows the modem state after construction, while panel 2's pupil count
    // appears only after onActivated, which rereads the table, as the third pupil shows.
    QCOMPARE(window.panelText(1), QStringLiteral(" Модем не подключен"));
    window.onActivated();
    QCOMPARE(window.panelText(2), QStringLiteral(" Всего в базе: 2"));
    // Panel 3 holds the signed-in user's name; f.open() with no name leaves it empty.
    QCOMPARE(window.panelText(3), QString());
    QVERIFY(pupils.append({"Сидоров"}));
    window.onActivated();
    QCOMPARE(window.panelText(2), QStringLiteral(" Всего в базе: 3"));
}

void MainWindowTest::freshStartEnablesWhatIsBuilt()
{
    test::UiFixture f;
    f.open();
    ui::MainWindow window(*f.ctx);
    // With no user rows and no name given, applyRights enables every built item, yet mysqlExport
    // stays disabled.
    window.applyRights();
    for (const QString& name : kUngovernedBuilt + kGovernedBuilt)
        QVERIFY2(window.action(name)->isEnabled(), qPrintable(name));
    // Windows of later work are present but not yet enabled.
    for (const char* name : {"mysqlExport"})
        QVERIFY2(!window.action(name)->isEnabled(), name);
}

void MainWindowTest::rightsOfAUserWithoutRights()
{
    test::UiFixture f;
    // The user's row exists but grants nothing, so every governed item is disabled while every
    // ungoverned one stays enabled.
    f.open(QStringLiteral("Учитель"));
    security::UserStore(*f.db).add(QStringLiteral("Учитель"));
    ui::MainWindow window(*f.ctx);
    window.applyRights();
    QCOMPARE(window.panelText(3), QStringLiteral(" Учитель"));
    for (const QString& name : kGovernedBuilt)
        QVERIFY2(!window.action(name)->isEnabled(), qPrintable(name));
    QVERIFY(!window.action("modemButton")->isEnabled());
    for (const QString& name : kUngovernedBuilt)
        QVERIFY2(window.action(name)->isEnabled(), qPrintable(name));

    security::UserStore users(*f.db);
    // Granting the right keyed "bez" and calling applyRights again enables the security item, so
    // rights are read anew on each call rather than only at construction.
    QVERIFY(users.setRights(users.find("Учитель")->key, {{"bez", true}}));
    window.applyRights();
    QVERIFY(window.action("security")->isEnabled());
}

void MainWindowTest::administratorHasEverything()
{
    test::UiFixture f;
    // The administrator name outweighs the stored row: every built item is enabled though the row
    // grants nothing.
    f.open(security::kAdministrator);
    security::UserStore(*f.db).add(security::kAdministrator); // every right false in the row
    ui::MainWindow window(*f.ctx);
    window.applyRights();
    for (const QString& name : kUngovernedBuilt + kGovernedBuilt)
        QVERIFY2(window.action(name)->isEnabled(), qPrintable(name));
}

void MainWindowTest::loginPaths_data()
{
    // Zap in section Pass switches the check; with it off, or on but with no users, the dialog is
    // not shown and proceeding leaves no one signed in. With users the dialog is shown and the
    // outcome depends on the password and on OK.
    QTest::addColumn<QString>("zap");
    QTest::addColumn<bool>("withUsers");
    QTest::addColumn<bool>("pressOk");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("dialogShown");
    // "-" when the program must end, "(нет)" when no one signs in
    QTest::addColumn<QString>("result");
    QTest::newRow("control off") << "0" << true << true << "" << false << "(нет)";
    QTest::newRow("control on, no users") << "1" << false << true << "" << false << "(нет)";
    QTest::newRow("right password") << "1" << true << true << "тайна" << true << "Учитель";
    QTest::newRow("wrong password") << "1" << true << true << "тайн" << true << "-";
    QTest::newRow("cancelled") << "1" << true << false << "тайна" << true << "-";
}

void MainWindowTest::loginPaths()
{
    QFETCH(QString, zap);
    QFETCH(bool, withUsers);
    QFETCH(bool, pressOk);
    QFETCH(QString, password);
    QFETCH(bool, dialogShown);
    QFETCH(QString, result);
    test::UiFixture f;
    f.open();
    f.ctx->settings.setValue("Pass", "Zap", zap);
    if (withUsers) {
        security::UserStore users(*f.db);
        users.add(QStringLiteral("Учитель"));
        users.add(security::kAdministrator);
        f.db->run("UPDATE Prav SET Pass = ? WHERE Login = ?",
                  {QStringLiteral("тайна"), QStringLiteral("Учитель")});
    }
    bool shown = false;
    // The callback plays the user: it checks the dialog's first state (Администратор listed first
    // though added second, nothing chosen, password hidden) and returns false on any mismatch,
    // which then shows as a wrong result; otherwise it types the name and password and returns
    // whether OK is pressed.
    const bool proceed = ui::runUserCheck(*f.ctx, [&](ui::LoginDialog& dialog) {
        shown = true;
        const QStringList offered = [&] {
            QStringList l;
            for (int i = 0; i < dialog.userBox()->count(); ++i)
                l << dialog.userBox()->itemText(i);
            return l;
        }();
        if (offered != QStringList({"Администратор", "Учитель"}) ||
            !dialog.userBox()->currentText().isEmpty())
            return false;
        if (dialog.passwordField()->echoMode() != QLineEdit::Password)
            return false;
        dialog.userBox()->setEditText(QStringLiteral("Учитель"));
        dialog.passwordField()->setText(password);
        return pressOk;
    });
    QCOMPARE(shown, dialogShown);
    // A refused check maps to "-", a proceed with no one signed in to "(нет)", and otherwise the
    // user's name, so one column covers all three outcomes.
    QCOMPARE(proceed ? f.ctx->signedInUser.value_or(QStringLiteral("(нет)")) : QStringLiteral("-"),
             result);
    if (result == u"Учитель") // the password kept as typed is now a hash
        QVERIFY(security::isPasswordHash(
            f.db->scalar("SELECT Pass FROM Prav WHERE Login = 'Учитель'")->toString()));
}

// A row with an empty login made outside the program, and OK on the empty login dialog: that
// user is signed in with the row's rights (none), not with every right.
void MainWindowTest::emptyLoginSignsInWithItsOwnRights()
{
    test::UiFixture f;
    f.open();
    // The row is inserted by raw SQL rather than through UserStore, with both login and password
    // empty.
    QVERIFY(f.db->run("INSERT INTO Prav (Login, Pass) VALUES ('', '')").isActive());
    f.ctx->settings.setValue("Pass", "Zap", "1");
    // The callback presses OK on the untouched dialog after checking that both fields are empty.
    QVERIFY(ui::runUserCheck(*f.ctx, [](ui::LoginDialog& dialog) {
        return dialog.userBox()->currentText().isEmpty() &&
               dialog.passwordField()->text().isEmpty();
    }));
    // Signed in under the empty name, which differs from an empty optional meaning no one is
    // signed in.
    QCOMPARE(f.ctx->signedInUser, std::optional<QString>(QString()));
    ui::MainWindow window(*f.ctx);
    window.applyRights();
    QVERIFY(!window.action("security")->isEnabled());
    for (const QString& name : kGovernedBuilt)
        QVERIFY2(!window.action(name)->isEnabled(), qPrintable(name));
    for (const QString& name : kUngovernedBuilt)
        QVERIFY2(window.action(name)->isEnabled(), qPrintable(name));
}

void MainWindowTest::oneWindowPerJournal()
{
    test::UiFixture f;
    f.open();
    ui::MainWindow window(*f.ctx);
    int made = 0;
    // make counts how often a widget is built; openJournal calls it only when no sub-window exists
    // for that form name.
    auto make = [&] {
        ++made;
        return new QWidget;
    };
    QMdiSubWindow* first = window.openJournal("Form4", make);
    window.openJournal("Form21", make);
    QMdiSubWindow* again = window.openJournal("Form4", make);
    // Reopening Form4 returns its existing sub-window and makes it active again, though Form21 was
    // opened after it.
    QCOMPARE(again, first);
    QCOMPARE(made, 2);
    QCOMPARE(window.mdiArea()->subWindowList().size(), 2);
    QCOMPARE(window.mdiArea()->activeSubWindow(), first);

    QPointer<QMdiSubWindow> closed = first;
    first->close();
    // Waits for deferred deletion: once the sub-window is freed, opening Form4 again builds a new
    // widget and made becomes 3.
    QTRY_VERIFY(closed.isNull()); // freed on close
    window.openJournal("Form4", make);
    QCOMPARE(made, 3);
}

// The menu item and the tool button open one grade journal, maximized; closing it empties panel 0.
void MainWindowTest::gradeJournalOpensMaximizedOnce()
{
    test::UiFixture f;
    f.open();
    ui::MainWindow window(*f.ctx);
    window.applyRights();
    // Triggering the item twice leaves a single sub-window, found under form name Form23.
    window.action("gradeJournal")->trigger();
    window.action("gradeJournal")->trigger();
    QCOMPARE(window.mdiArea()->subWindowList().size(), 1);
    QMdiSubWindow* sub = window.findJournal("Form23");
    QVERIFY(sub);
    QVERIFY(sub->isMaximized());
    QCOMPARE(sub->widget()->windowTitle(), QStringLiteral("Журнал оценок"));
    // Panel 0 is set by hand so that its clearing on close can be seen; no waiting is needed here.
    window.setPanelText(0, QStringLiteral(" Всего СМС 3"));
    sub->close();
    QCOMPARE(window.panelText(0), QString());
}

void MainWindowTest::activationReadsArchiveSwitch()
{
    test::UiFixture f;
    f.open();
    ui::MainWindow window(*f.ctx);
    // The setting is written after construction, and only onActivated reads it into the check
    // mark.
    f.ctx->settings.setValue("Arch", "Auto", "1");
    window.onActivated();
    QVERIFY(window.action("archiveOnExit")->isChecked());
    window.action("archiveOnExit")->trigger(); // the item toggles itself and stores its state
    QVERIFY(!window.action("archiveOnExit")->isChecked());
    QCOMPARE(f.ctx->settings.value("Arch", "Auto"), QStringLiteral("0"));
    window.onActivated();
    QVERIFY(!window.action("archiveOnExit")->isChecked());
}

void MainWindowTest::backupAndRestoreItems()
{
    test::UiFixture f;
    // This and the other store-file cases end without checks when open() fails.
    if (!f.open())
        return;
    ui::MainWindow window(*f.ctx);
    window.action("backup")->trigger(); // the save dialog cancelled: nothing written, nothing said
    QVERIFY(f.asker.messages.isEmpty());

    // Each queued path answers one save dialog; with none queued the dialog is taken as cancelled.
    const QString archive = f.store.folder() + "/copy.zip";
    f.asker.filePaths.enqueue(archive);
    window.action("backup")->trigger();
    QVERIFY(QFileInfo::exists(archive));
    // The mail is offered to the address of the settings, or to the hint where to set one.
    QCOMPARE(f.asker.questions,
             QStringList{"Отправить базу на e-mail: Не введён (вводится в /Настройка/ - "
                         "/E-mail/)\nТема: Таврел - База"});
    QVERIFY(f.asker.messages.isEmpty()); // answered No: nothing more
    f.asker.filePaths.enqueue(archive);
    f.asker.confirmAnswers.enqueue(true); // Yes, with no mailbox set
    // The queued Yes leads to a send attempt that fails with no mailbox set, giving one message
    // that begins with the connection hint.
    window.action("backup")->trigger();
    QCOMPARE(f.asker.messages.size(), 1);
    QVERIFY2(f.asker.messages[0].startsWith("Проверьте соединение с интернетом!\n"),
             qPrintable(f.asker.messages[0]));
    f.asker.messages.clear();

    const QString wrong = f.store.folder() + "/wrong.zip";
    QFile text(wrong);
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not an archive");
    text.close();
    f.asker.messages.clear();
    f.asker.filePaths.enqueue(wrong);
    window.action("restore")->trigger();
    // A file that is not a ZIP yields two messages, the reason and the restart notice, and
    // disables the menu bar.
    QCOMPARE(f.asker.messages.size(), 2);
    QCOMPARE(f.asker.messages[0],
             QStringLiteral("База не восстановлена: архив не читается: это не архив ZIP"));
    QCOMPARE(f.asker.messages[1], QStringLiteral("Необходим перезапуск программы"));
    QVERIFY(!window.menuBar()->isEnabled()); // the store is given up until the program ends
}

void MainWindowTest::nextSchoolYearItem()
{
    test::UiFixture f;
    if (!f.open())
        return;
    // Klass rows 9А and 5АБ in Schet order; the first row shows whether the rollover ran.
    db::RowWriter klass(*f.db, "Klass", {"Klass"});
    QVERIFY(klass.append({"9А"}));
    QVERIFY(klass.append({"5АБ"}));
    ui::MainWindow window(*f.ctx);
    const QString question = "Переход на следующий учебный год! 11 классы будут удалены! ";
    window.action("nextSchoolYear")->trigger(); // answered No
    QCOMPARE(f.asker.questions, QStringList{question});
    QVERIFY(f.asker.messages.isEmpty());
    // Answered No: the first class keeps its name.
    QCOMPARE(f.db->scalar("SELECT Klass FROM Klass ORDER BY Schet")->toString(), "9А");

    f.asker.confirmAnswers.enqueue(true);
    window.action("nextSchoolYear")->trigger();
    // After Yes, 9А becomes 10А, the archive named for today exists, and the one message mentions
    // 5АБ and the archive path.
    QCOMPARE(window.panelText(2), QStringLiteral(" Переходим на следующий год"));
    QCOMPARE(f.asker.messages.size(), 1);
    const QString archive =
        f.store.folder() + '/' + maintenance::rolloverArchiveName(QDate::currentDate());
    QVERIFY(QFileInfo::exists(archive));
    QVERIFY(f.asker.messages[0].startsWith(" Переход на следующий год выполнен\n"));
    QVERIFY(f.asker.messages[0].contains("5АБ"));
    QVERIFY(f.asker.messages[0].contains(archive));
    QCOMPARE(f.db->scalar("SELECT Klass FROM Klass ORDER BY Schet")->toString(), "10А");
}

void MainWindowTest::archiveOnExit()
{
    test::UiFixture f;
    if (!f.open())
        return;
    // The pattern matches backup archive names, so at the end the listing must hold exactly the
    // name backupArchiveName gives for today.
    const QStringList pattern{"tavrel??_??_????.zip"};
    {
        ui::MainWindow window(*f.ctx);
        window.show();
        window.close(); // switched off: nothing written
        QCOMPARE(QDir(f.store.folder()).entryList(pattern), QStringList());
        f.ctx->settings.setValue("Arch", "Auto", "1");
        // Two finishes with the switch on, a close and the exit item, still leave exactly one
        // archive, and no message is shown.
        window.show();
        window.close();
        window.show();
        window.action("exit")->trigger();
    }
    QCOMPARE(QDir(f.store.folder()).entryList(pattern),
             QStringList{maintenance::backupArchiveName(QDate::currentDate())});
    QVERIFY(f.asker.messages.isEmpty());
}

void MainWindowTest::csvExportItem()
{
    test::UiFixture f;
    if (!f.open())
        return;
    ui::MainWindow window(*f.ctx);
    const QString title = window.windowTitle();
    window.action("csvExport")->trigger();
    // The title is left unchanged, and the message lists Ucheniki.csv first; 17 CSV files and an
    // archive named for today stay in the store folder.
    QCOMPARE(window.windowTitle(), title);
    QCOMPARE(f.asker.messages.size(), 1);
    QVERIFY(f.asker.messages[0].startsWith("Созданы следующие файлы\n\n" + f.store.folder() +
                                           "/Ucheniki.csv\n"));
    QCOMPARE(QDir(f.store.folder()).entryList({"*.csv"}).size(), 17);
    QVERIFY(QFileInfo::exists(f.store.folder() + '/' +
                              maintenance::csvArchiveName(QDate::currentDate())));
}

void MainWindowTest::helpItemsOpenTheirAddresses()
{
    test::UiFixture f;
    f.open();
    // Site in section Help gives the website address; the other two items do not read it.
    f.ctx->settings.setValue("Help", "Site", "https://school.example/");
    ui::MainWindow window(*f.ctx);
    window.action("website")->trigger();
    window.action("mailDevelopers")->trigger();
    window.action("versionHistory")->trigger();
    QCOMPARE(f.asker.opened.size(), 3);
    QCOMPARE(f.asker.opened[0], QUrl("https://school.example/"));
    QCOMPARE(f.asker.opened[1], QUrl("mailto:support@tavrel.example"));
    // The version history is written to versions.txt in the store folder, opened as a local file,
    // and names the installed version.
    const QString versions = f.asker.opened[2].toLocalFile();
    QCOMPARE(versions, QDir(f.store.folder()).filePath("versions.txt"));
    QFile file(versions);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString history = QString::fromUtf8(file.readAll());
    QVERIFY(history.startsWith(QStringLiteral("Таврел")));
    QVERIFY(history.contains(QStringLiteral("Установлена версия ") + programVersion()));
}

void MainWindowTest::channelTroublesAreShown()
{
    test::UiFixture f;
    f.open();
    // The secret store file is overwritten with truncated JSON, so every read of it fails with a
    // message saying it is damaged.
    QFile damaged(security::SecretStore(f.store.folder()).filePath());
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write("{\"soap\": \"half");
    damaged.close();
    ui::MainWindow window(*f.ctx);
    // Clears anything said while the window was built, so only messages from the steps below are
    // counted.
    f.asker.messages.clear();

    // The gateway button: why it cannot connect is said, and the button lets go as after any
    // failed balance query.
    QAction* button = window.action("gatewayButton");
    button->trigger();
    QVERIFY(!button->isChecked());
    QCOMPARE(window.panelText(1), QStringLiteral(" Не удалось подключиться к шлюзу"));
    QCOMPARE(f.asker.messages.size(), 1);
    QVERIFY2(f.asker.messages[0].contains(QStringLiteral("повреждён")),
             qPrintable(f.asker.messages[0]));

    // The send journal's channels: none is made, and each time the reason is said.
    QVERIFY(!window.gatewayChannel());
    // Neither channel is made, and each attempt repeats the first message, giving three in all.
    QVERIFY(!window.openMailChannel());
    QCOMPARE(f.asker.messages.size(), 3);
    QCOMPARE(f.asker.messages[1], f.asker.messages[0]);
    QCOMPARE(f.asker.messages[2], f.asker.messages[0]);
}

QTEST_MAIN(MainWindowTest)
void MainWindowTest::startPanelLeadsToTheFirstSteps()
{
    test::UiFixture f;
    f.open();
    ui::MainWindow window(*f.ctx);
    window.applyRights();
    // On a store with no pupils the start panel is shown once rights are applied and onActivated
    // has run.
    window.onActivated();
    QVERIFY(window.startPanelShown());

    // Every link names an enabled menu item; the steps name the windows a newcomer needs.
    auto* panel = window.findChild<QLabel*>("startPanel");
    QVERIFY(panel);
    QStringList targets;
    // Collects the href targets in order; each must be the object name of an enabled action.
    static const QRegularExpression href(R"re(href="([^"]+)")re");
    for (auto m = href.globalMatch(panel->text()); m.hasNext();)
        targets << m.next().captured(1);
    QCOMPARE(targets, QStringList({"schools", "classes", "registerJournal", "modemSettings"}));
    for (const QString& name : targets)
        QVERIFY2(window.action(name) && window.action(name)->isEnabled(), qPrintable(name));

    // A step opens its window; the panel steps aside while a journal is open.
    emit panel->linkActivated("registerJournal");
    QVERIFY(window.findJournal("Form4"));
    QVERIFY(!window.startPanelShown());
    QPointer<QMdiSubWindow> sub = window.findJournal("Form4");
    sub->close();
    // Waits for deferred deletion; the panel returns only after the journal's sub-window is gone.
    QTRY_VERIFY(sub.isNull());
    QVERIFY(window.startPanelShown());

    // Once there are pupils, it is gone.
    db::RowWriter pupils(*f.db, "Ucheniki", {"Fam"});
    QVERIFY(pupils.append({"Иванов"}));
    window.onActivated();
    QVERIFY(!window.startPanelShown());
}

void MainWindowTest::aboutShowsTheVersion()
{
    test::UiFixture f;
    f.open();
    ui::MainWindow window(*f.ctx);
    window.action("about")->trigger();
    QCOMPARE(f.asker.messages.size(), 1);
    // The about message names the version and the store folder written with native separators.
    QVERIFY(f.asker.messages[0].contains(programVersion()));
    QVERIFY(f.asker.messages[0].contains(QDir::toNativeSeparators(f.store.folder())));
}

void MainWindowTest::helpOpensTheGuideUnlessTheSettingsNameOne()
{
    test::UiFixture f;
    f.open();
    ui::MainWindow window(*f.ctx);
    // This test program has no guide beside it: the product's address stands in.
    window.action("help")->trigger();
    const QString guide = ui::findGuide(QCoreApplication::applicationDirPath());
    QCOMPARE(f.asker.opened.last(),
             guide.isEmpty() ? QUrl("https://tavrel.example/manual/") : QUrl::fromLocalFile(guide));
    // A Manual entry in section Help is opened in place of whatever the guide search gives.
    f.ctx->settings.setValue("Help", "Manual", "https://school.example/guide.html");
    window.action("help")->trigger();
    QCOMPARE(f.asker.opened.last(), QUrl("https://school.example/guide.html"));
}

void MainWindowTest::guideIsFoundBesideTheProgram_data()
{
    // Each row lays out a program folder and, unless the page is empty, a guide page under a
    // temporary root; findGuide must return that page or an empty string.
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("page"); // empty: no guide is found
    QTest::newRow("installed") << "usr/bin"
                               << "usr/share/doc/tavrel/guide/index.html";
    QTest::newRow("build tree") << "build/src/app"
                                << "build/docs/guide/index.html";
    QTest::newRow("none") << "opt/bin"
                          << "";
}

void MainWindowTest::guideIsFoundBesideTheProgram()
{
    QFETCH(QString, program);
    QFETCH(QString, page);
    QTemporaryDir root;
    const QDir dir(root.path());
    QVERIFY(dir.mkpath(program));
    if (!page.isEmpty()) {
        QVERIFY(dir.mkpath(QFileInfo(page).path()));
        QFile file(dir.filePath(page));
        // An empty file is enough, since only its presence is looked for.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The expected path is canonical, which resolves any symbolic links in the temporary root's
    // path.
    const QString expected =
        page.isEmpty() ? QString() : QFileInfo(dir.filePath(page)).canonicalFilePath();
    QCOMPARE(ui::findGuide(dir.filePath(program)), expected);
}

#include "tst_main_window.moc"
