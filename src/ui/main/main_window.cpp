/*
 * Builds the program's frame: a work area that holds the journals as child windows, menus and a
 * tool bar made from tables of item specs, four status panels, and a start panel with first steps.
 * Every action is made by makeAction, kept under its object name and bound to a right. Later code
 * finds actions by that name, so the menus must be built before the tool bar and the start panel.
 * Journals open through openJournal, at most one per name. Activating a child refreshes it if it
 * is a journal, and activating the main window rereads the archive setting and recounts the
 * pupils.
 */
#include "main_window.h"

#include "guide.h"
#include "shared_dialogs.h"
#include "start_panel.h"

#include "core/common/program_version.h"
#include "gsm/modem_channel.h"
#include "gsm/serial_modem.h"
#include "io/gateway/gateway_channel.h"
#include "ui/app_context.h"
#include "ui/gateway/gateway_account_window.h"
#include "ui/grades/grade_windows.h"
#include "ui/gsm/modem_settings_window.h"
#include "ui/journal/grade_journal_window.h"
#include "ui/mail/mailbox_window.h"
#include "ui/messages/message_windows.h"
#include "ui/payments/payment_windows.h"
#include "ui/pupils/register_window.h"
#include "ui/refs/reference_windows.h"
#include "ui/rss/rss_export_window.h"
#include "ui/schedule/timetable_window.h"
#include "ui/security/security_window.h"
#include "ui/sms/sending_channels.h"
#include "ui/widgets/journal_window.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace tavrel::ui {

// One menu item: its menu, caption, handler name, right and what it does. Items whose window
// has no handler have no action and stay disabled.
struct MainWindow::ItemSpec
{
    const char16_t* menu;
    const char16_t* caption;
    // The object name: the key in the action table, so the tool bar, the start panel and other
    // code can find the item with action().
    const char* name;
    // Passed to the rights binder together with whether the item has a handler.
    const char* right;
    // An empty function leaves the action with nothing connected to triggered.
    std::function<void(MainWindow*)> run;
    // A checkable item's pressed state is its setting: the archive-on-exit item and the three
    // channel buttons.
    bool checkable = false;
};

namespace {

struct PanelSpec
{
    int width;
    const char16_t* initialText;
};
// Indexed by panel number: panel 1 starts with the modem mark, panel 2 gets the pupil count and
// panel 3 the signed-in user. Panel 3 is the last and stretches over the width that is left.
constexpr PanelSpec kPanels[MainWindow::kPanelCount] = {
    {200, u""}, {200, u" Модем не подключен"}, {300, u""}, {50, u""}};

const QString kSeparator = QStringLiteral("-");

} // namespace

// The order of the steps matters. The shared dialogs must exist before the RSS window, which takes
// a picker from them. The menus must exist before the tool bar looks up their actions. The status
// panels must be filled before panel 3 is written.
MainWindow::MainWindow(AppContext& ctx, QWidget* parent) : QMainWindow(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral(" Таврел для родителей ") + releaseNumber());
    m_mdi = new QMdiArea(this);
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);

    m_dialogs = std::make_unique<SharedDialogs>(ctx, *this, this);
    m_payments = std::make_unique<PaymentWindows>(ctx, this);
    m_security = new SecurityWindow(ctx, this);
    m_gatewayAccount = new GatewayAccountWindow(ctx, this);
    m_mailbox = new MailboxWindow(ctx, this);
    m_rssExport = new RssExportWindow(ctx, m_dialogs->references().sendingPupilPicker(), this);
    setUpModem();
    // A journal refreshes itself each time it becomes the active child window.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        // The sub-window is null when no child is active, for example after the last one closes.
        // qobject_cast gives null for a widget that is not a JournalWindow.
        if (auto* journal = sub ? qobject_cast<JournalWindow*>(sub->widget()) : nullptr)
            journal->onActivated();
        // Runs on every activation change, including the null one, so closing the last child can
        // bring back the start panel.
        updateStartPanel();
    });

    buildMenus();
    buildToolBar();
    buildStatusBar();
    buildStartPanel();
    // Only when someone is signed in; the name goes into panel 3 after a leading space.
    if (ctx.signedInUser)
        setPanelText(3, u' ' + *ctx.signedInUser);
    resize(1000, 700);
}

// The child windows are hidden as the base class tears them down, and the area then announces
// activations; by that time this window is no longer a MainWindow to answer them.
MainWindow::~MainWindow()
{
    disconnect(m_mdi, nullptr, this, nullptr);
}

// The action is parented to the window, so it lives as long as the window does.
QAction* MainWindow::makeAction(const ItemSpec& item)
{
    auto* action = new QAction(QString::fromUtf16(item.caption), this);
    action->setObjectName(QLatin1String(item.name));
    action->setCheckable(item.checkable);
    if (item.run) {
        // The handler is copied into the connection because the spec tables are locals of the
        // build methods and end with them.
        const auto run = item.run;
        connect(action, &QAction::triggered, this, [this, run] { run(this); });
    }
    m_rights.bind(action, QLatin1String(item.right), bool(item.run));
    // QHash::insert replaces an earlier action of the same name, so names must be unique across
    // the menu and channel tables.
    m_actions.insert(action->objectName(), action);
    return action;
}

void MainWindow::buildMenus()
{
    // Turns a pointer to a window member into a handler that runs that window modally. The member
    // is read when the item is triggered, not when the menus are built. For example,
    // dialog(&MainWindow::m_security) runs w->m_security->exec().
    auto dialog = [](auto member) { return [member](MainWindow* w) { (w->*member)->exec(); }; };
    // Menus appear in the order their titles first occur in this table, and items keep their table
    // order inside each menu.
    const ItemSpec items[] = {
        {u"Журналы", u"Журнал учеников", "registerJournal", "gu",
         [](MainWindow* w) { w->openRegister(); }},
        {u"Журналы", u"Журнал оценок", "gradeJournal", "goo",
         [](MainWindow* w) { w->openGradeJournal(); }},
        {u"Журналы", u"Журнал оплаты", "paymentJournal", "gp",
         [](MainWindow* w) { w->openPaymentJournal(); }},
        {u"Журналы", u"Расписание занятий", "timetable", "rz",
         [](MainWindow* w) { w->openTimetable(); }},
        {u"Журналы", u"Журнал отправки", "sendJournal", "otp",
         [](MainWindow* w) { w->openSendJournal(); }},
        {u"Оплата услуг", u"Оплачено", "paidList", "",
         [](MainWindow* w) { w->openPaidServices(payments::ServiceList::Paid); }},
        {u"Оплата услуг", u"Срок истёк", "expiredList", "",
         [](MainWindow* w) { w->openPaidServices(payments::ServiceList::Expired); }},
        {u"Оплата услуг", u"Срок оплаты истекает сегодня", "expiringTodayList", "",
         [](MainWindow* w) { w->openPaidServices(payments::ServiceList::EndsToday); }},
        {u"Справочники", u"Классы", "classes", "sk", [](MainWindow* w) { w->openClasses(); }},
        {u"Справочники", u"Предметы", "subjects", "sp",
         [](MainWindow* w) { w->m_dialogs->references().openSubjects(); }},
        {u"Справочники", u"Операторы", "carriers", "so",
         [](MainWindow* w) { w->m_dialogs->references().openCarriers(); }},
        {u"Справочники", u"Примечания к оценкам", "gradeNotes", "op",
         [](MainWindow* w) { w->m_dialogs->references().openNotes(); }},
        {u"Справочники", u"Шаблоны сообщений", "messageTemplates", "op1",
         [](MainWindow* w) { w->m_dialogs->references().openTemplates(); }},
        {u"Справочники", u"Школы", "schools", "op2",
         [](MainWindow* w) { w->m_dialogs->references().openSchools(); }},
        {u"Справочники", u"Учителя", "teachers", "",
         [](MainWindow* w) { w->m_dialogs->references().openTeachers(); }},
        {u"Настройка", u"E-mail", "mailboxSettings", "ot", dialog(&MainWindow::m_mailbox)},
        {u"Настройка", u"GSM", "modemSettings", "sot", dialog(&MainWindow::m_modemSettings)},
        {u"Настройка", u"Безопасность", "security", "bez", dialog(&MainWindow::m_security)},
        {u"Настройка", u"Формат сообщения", "messageFormat", "",
         [](MainWindow* w) { w->m_dialogs->openMessageFormat(); }},
        {u"Настройка", u"Шлюз", "gatewaySettings", "", dialog(&MainWindow::m_gatewayAccount)},
        {u"Настройка", u"Переход на следующий учёбный год", "nextSchoolYear", "psg",
         [](MainWindow* w) { w->moveToNextSchoolYear(); }},
        {u"Настройка", u"Параметры", "parameters", "",
         [](MainWindow* w) { w->m_dialogs->openParameters(); }},
        {u"Архивация", u"Сформировать копию базы", "backup", "safe",
         [](MainWindow* w) { w->makeBackup(); }},
        {u"Архивация", u"Восстановить копию базы", "restore", "load",
         [](MainWindow* w) { w->restoreBackup(); }},
        {u"Архивация", u"Архивировать при выходе", "archiveOnExit", "",
         [](MainWindow* w) { w->toggleArchiveOnExit(w->action("archiveOnExit")->isChecked()); },
         true},
        {u"Архивация", u"Экспорт в CSV", "csvExport", "", [](MainWindow* w) { w->exportCsv(); }},
        {u"Архивация", u"Экспорт в RSS", "rssExport", "", dialog(&MainWindow::m_rssExport)},
        {u"Архивация", u"Экспорт в mySQL", "mysqlExport", "", {}},
        {u"Помощь", u"Справка", "help", "", [](MainWindow* w) { w->openManual(); }},
        {u"Помощь", u"Посетить сайт программы", "website", "",
         [](MainWindow* w) { w->openHelp(QStringLiteral("Site")); }},
        {u"Помощь", u"Письмо разработчикам", "mailDevelopers", "",
         [](MainWindow* w) { w->openHelp(QStringLiteral("Mail")); }},
        {u"Помощь", u"История версий", "versionHistory", "",
         [](MainWindow* w) { w->openVersions(); }},
        {u"Помощь", u"О программе", "about", "", [](MainWindow* w) { w->showAbout(); }},
    };
    QHash<QString, QMenu*> menus;
    for (const ItemSpec& entry : items) {
        const QString title = QString::fromUtf16(entry.menu);
        // operator[] adds a null entry for a new title, which the next step replaces with a new
        // menu.
        QMenu*& menu = menus[title];
        if (!menu)
            menu = menuBar()->addMenu(title);
        menu->addAction(makeAction(entry));
    }
    // The help menu always exists because the table has help items; the separator goes after its
    // last item.
    menus.value(QStringLiteral("Помощь"))->addSeparator();
    // "Выход" is a top-level action on the menu bar itself, so its menu field is never read.
    menuBar()->addAction(
        makeAction({u"", u"Выход", "exit", "", [](MainWindow* w) { w->close(); }}));
}

void MainWindow::buildToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("ToolBar1"));
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setMovable(false);
    // These buttons reuse the menu actions, so a button shares its item's handler and enabled
    // state.
    const std::pair<const char*, QStyle::StandardPixmap> journalButtons[] = {
        {"registerJournal", QStyle::SP_FileDialogDetailedView},
        {"gradeJournal", QStyle::SP_FileDialogContentsView},
        {"paymentJournal", QStyle::SP_DialogSaveButton},
        {"timetable", QStyle::SP_FileDialogListView},
        {"sendJournal", QStyle::SP_ArrowRight},
    };
    for (const auto& [name, icon] : journalButtons) {
        // action() gives null for an unknown name, so each name here must match an item in the
        // menu table.
        QAction* a = action(QLatin1String(name));
        a->setIcon(style()->standardIcon(icon));
        a->setToolTip(a->text());
        m_toolBar->addAction(a);
    }
    m_toolBar->addSeparator();
    // The channel buttons: their pressed state chooses how the send journal delivers.
    const ItemSpec channels[] = {
        {u"", u"Включить/отключить модем", "modemButton", "sot",
         [](MainWindow* w) { w->toggleModem(); }, true},
        {u"", u"Подключить шлюз", "gatewayButton", "", [](MainWindow* w) { w->toggleGateway(); },
         true},
        {u"", u"Запросы", "requestsButton", "", [](MainWindow* w) { w->toggleRequests(); }, true},
    };
    const QStyle::StandardPixmap channelIcons[] = {QStyle::SP_DriveNetIcon, QStyle::SP_DriveCDIcon,
                                                   QStyle::SP_MessageBoxQuestion};
    // The count of three matches both the channel table and the icon table.
    for (int i = 0; i < 3; ++i) {
        QAction* a = makeAction(channels[i]);
        a->setIcon(style()->standardIcon(channelIcons[i]));
        a->setToolTip(a->text());
        m_toolBar->addAction(a);
    }
    m_toolBar->addSeparator();
    QAction* help = action(QStringLiteral("help"));
    help->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    help->setToolTip(help->text());
    m_toolBar->addAction(help);
}

void MainWindow::buildStatusBar()
{
    for (int i = 0; i < kPanelCount; ++i) {
        auto* label = new QLabel(QString::fromUtf16(kPanels[i].initialText), this);
        // Object names panel0 to panel3 follow the index.
        label->setObjectName(QStringLiteral("panel%1").arg(i));
        label->setMinimumWidth(kPanels[i].width);
        // The last panel takes what width is left, as the last status panel does.
        statusBar()->addWidget(label, i + 1 == kPanelCount ? 1 : 0);
        m_panels[i] = label;
    }
}

// Gives null for a name that was never registered.
QAction* MainWindow::action(const QString& name) const
{
    return m_actions.value(name);
}

QString MainWindow::panelText(int panel) const
{
    // A panel number out of range reads as an empty string.
    return panel >= 0 && panel < kPanelCount ? m_panels[panel]->text() : QString();
}

void MainWindow::setPanelText(int panel, const QString& text)
{
    // A panel number out of range is ignored.
    if (panel >= 0 && panel < kPanelCount)
        m_panels[panel]->setText(text);
}

void MainWindow::buildStartPanel()
{
    // The panel sits in the work area's viewport, among the child windows.
    m_startPanel = new StartPanel(m_mdi->viewport());
    m_startPanel->setMaximumWidth(640);
    // Only the panel is laid out; the child windows are placed by the work area itself.
    auto* layout = new QVBoxLayout(m_mdi->viewport());
    layout->setContentsMargins(32, 32, 32, 32);
    layout->addWidget(m_startPanel, 0, Qt::AlignLeft | Qt::AlignTop);
    // Hidden until updateStartPanel decides.
    m_startPanel->hide();
    // A step opens its window as the menu item does, and only when the user may use the item.
    connect(m_startPanel, &StartPanel::stepChosen, this, [this](const QString& name) {
        // Names that match no action, or match a disabled one, are ignored.
        if (QAction* a = action(name); a && a->isEnabled())
            a->trigger();
    });
}

void MainWindow::updateStartPanel()
{
    // The pupil count starts at -1, so the panel stays hidden until the first count finds zero
    // pupils and no child window is open.
    m_startPanel->setVisible(m_pupilCount == 0 && m_mdi->subWindowList().isEmpty());
}

bool MainWindow::startPanelShown() const
{
    // isHidden checks only the panel's own flag, so the answer holds even while the main window
    // itself is not shown.
    return !m_startPanel->isHidden();
}

void MainWindow::showPupilCount()
{
    // A failed query counts as zero pupils, which can bring up the start panel.
    const auto count = m_ctx.db.scalar(QStringLiteral("SELECT COUNT(*) FROM Ucheniki"));
    m_pupilCount = count ? count->toLongLong() : 0;
    // With 25 pupils, panel 2 reads " Всего в базе: 25".
    setPanelText(2, QStringLiteral(" Всего в базе: %1").arg(m_pupilCount));
    updateStartPanel();
}

void MainWindow::applyRights()
{
    // Works on the actions bound in makeAction, so it is only useful after the menus and tool bar
    // are built.
    m_rights.apply(m_ctx);
}

QMdiSubWindow* MainWindow::findJournal(const QString& name) const
{
    // Matches the object name that openJournal gives each journal widget.
    for (QMdiSubWindow* sub : m_mdi->subWindowList())
        if (sub->widget() && sub->widget()->objectName() == name)
            return sub;
    return nullptr;
}

QMdiSubWindow* MainWindow::openJournal(const QString& name, const std::function<QWidget*()>& create)
{
    QMdiSubWindow* sub = findJournal(name);
    if (!sub) {
        // create runs only when no journal of this name is open.
        QWidget* journal = create();
        // The name is what findJournal matches on later.
        journal->setObjectName(name);
        sub = m_mdi->addSubWindow(journal);
        // Closing the child frees the journal, so the next open calls create again.
        sub->setAttribute(Qt::WA_DeleteOnClose);
    }
    sub->show();
    sub->raise();
    // Activation fires subWindowActivated, which refreshes a journal and updates the start panel.
    m_mdi->setActiveSubWindow(sub);
    return sub;
}

void MainWindow::openRegister()
{
    // "Form4" is also the name reloadRegister looks for.
    QMdiSubWindow* sub = openJournal(QStringLiteral("Form4"), [this] {
        auto* journal = new RegisterWindow(m_ctx, *this, *m_dialogs, *m_dialogs);
        // Connected once, when the register is made, so panel 2 and the start panel follow pupils
        // being added or removed.
        connect(journal, &RegisterWindow::pupilCountChanged, this, &MainWindow::showPupilCount);
        return journal;
    });
    // Maximized on every open, including when an existing register is brought forward.
    sub->showMaximized();
}

void MainWindow::openGradeJournal()
{
    QMdiSubWindow* sub = openJournal(QStringLiteral("Form23"), [this] {
        return new GradeJournalWindow(m_ctx, m_dialogs->grades().dialog(),
                                      m_dialogs->messages().dialog(), *this);
    });
    sub->showMaximized();
}

void MainWindow::openTimetable()
{
    QMdiSubWindow* sub = openJournal(QStringLiteral("Form28"), [this] {
        return new TimetableWindow(m_ctx, referencePickers(m_dialogs->references()));
    });
    sub->showMaximized();
}

// After the classes change, an open register refills its class selector and its list.
void MainWindow::openClasses()
{
    m_dialogs->references().openClasses();
    reloadRegister();
}

// Does nothing when the register is not open, or when its widget is not a JournalWindow.
void MainWindow::reloadRegister()
{
    if (QMdiSubWindow* sub = findJournal(QStringLiteral("Form4")))
        if (auto* journal = qobject_cast<JournalWindow*>(sub->widget()))
            journal->onActivated();
}

void MainWindow::onActivated()
{
    // After a restore the store is closed, so nothing here may touch it.
    if (m_storeReplaced)
        return;
    // setChecked does not emit triggered, so syncing the box from the settings does not write the
    // setting back.
    action(QStringLiteral("archiveOnExit"))
        ->setChecked(m_ctx.settings.isOn(QStringLiteral("Arch"), QStringLiteral("Auto")));
    connectOnActivation();
    showPupilCount();
}

void MainWindow::changeEvent(QEvent* event)
{
    // ActivationChange arrives both when the window gains focus and when it loses it; only gaining
    // focus runs the activation steps.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        onActivated();
    QMainWindow::changeEvent(event);
}

void MainWindow::toggleArchiveOnExit(bool checked)
{
    QString error;
    // On failure the message is shown; the next activation reloads the box from the setting.
    if (!m_ctx.settings.setOn(QStringLiteral("Arch"), QStringLiteral("Auto"), checked, &error))
        m_ctx.asker.inform(error);
}

void MainWindow::openHelp(const QString& key)
{
    QString address = m_ctx.settings.value(QStringLiteral("Help"), key);
    // A mail address gets the mailto: prefix unless it already starts with one.
    if (key == u"Mail" && !address.startsWith(QStringLiteral("mailto:")))
        address.prepend(QStringLiteral("mailto:"));
    m_ctx.asker.openExternally(QUrl(address));
}

void MainWindow::openManual()
{
    // An address written into the settings wins; else the guide installed with the program;
    // else the product's address.
    QString address = m_ctx.settings.value(QStringLiteral("Help"), QStringLiteral("Manual"), {});
    if (address.isEmpty()) {
        // An empty result means no guide was found beside the program.
        if (const QString guide = findGuide(QCoreApplication::applicationDirPath());
            !guide.isEmpty()) {
            m_ctx.asker.openExternally(QUrl::fromLocalFile(guide));
            return;
        }
        address = m_ctx.settings.value(QStringLiteral("Help"), QStringLiteral("Manual"));
    }
    m_ctx.asker.openExternally(QUrl(address));
}

void MainWindow::showAbout()
{
    m_ctx.asker.inform(QStringLiteral("Таврел для родителей\nВерсия %1\nQt %2\n\nПапка данных: %3\n"
                                      "База: %4")
                           .arg(programVersion(), QString::fromLatin1(qVersion()),
                                QDir::toNativeSeparators(m_ctx.dataFolder), m_ctx.db.location()));
}

void MainWindow::openVersions()
{
    // The history ships inside the program and is put into the data folder, under its heading
    // the version that runs; a file left by another version is written anew.
    const QString path = QDir(m_ctx.dataFolder).filePath(QStringLiteral("versions.txt"));
    QFile shipped(QStringLiteral(":/tavrel/versions.txt"));
    // A resource that cannot be opened leaves the text empty.
    QByteArray text = shipped.open(QIODevice::ReadOnly) ? shipped.readAll() : QByteArray();
    // indexOf gives -1 when there is no newline, so the version line then goes at the very start.
    // For "History\nv1" the newline is at 7, so the line goes in at 8, after the heading.
    const qsizetype headingEnd = text.indexOf('\n') + 1;
    text.insert(headingEnd,
                QStringLiteral("Установлена версия %1\n").arg(programVersion()).toUtf8());
    QFile file(path);
    // The whole existing file is compared, so a file that already matches is not written again.
    const bool current = file.open(QIODevice::ReadOnly) && file.readAll() == text;
    // Closed before the file is reopened for writing.
    file.close();
    if (!current && file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(text);
        file.close();
        // Owner may read and write; group and others may only read.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                            QFile::ReadOther);
    }
    // The path is opened even when writing failed, showing whatever file is there.
    m_ctx.asker.openExternally(QUrl::fromLocalFile(path));
}

} // namespace tavrel::ui
