#include "main_window.h"

#include "gsm/modem_channel.h"
#include "gsm/serial_modem.h"
#include "io/gateway/gateway_channel.h"
#include "ui/app_context.h"
#include "ui/gateway/gateway_account_window.h"
#include "ui/mail/mailbox_window.h"
#include "ui/grades/grade_windows.h"
#include "ui/messages/message_windows.h"
#include "ui/homework/homework_windows.h"
#include "ui/pupils/pupil_editor.h"
#include "ui/pupils/register_window.h"
#include "ui/pupils/transfer_dialog.h"
#include "ui/refs/carriers_window.h"
#include "ui/refs/record_pupil_picker.h"
#include "ui/refs/reference_windows.h"
#include "ui/gsm/modem_settings_window.h"
#include "ui/schedule/timetable_window.h"
#include "ui/sms/format_window.h"
#include "ui/sms/sending_channels.h"
#include "ui/security/security_window.h"
#include "ui/settings/parameters_window.h"
#include "ui/widgets/journal_window.h"

#include <QAction>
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

namespace tavrel::ui {

// One menu item: its menu, caption, handler name, right and what it does. Items whose window
// is not part of the program yet have no action and stay disabled.
struct TForm1::ItemSpec
{
    const char16_t* menu;
    const char16_t* caption;
    const char* name;
    const char* right;
    std::function<void(TForm1*)> run;
    bool checkable = false;
};

namespace {

struct PanelSpec
{
    int width;
    const char16_t* initialText;
};
constexpr PanelSpec kPanels[TForm1::kPanelCount] = {
    {200, u""}, {200, u" Модем не подключен"}, {300, u""}, {50, u""}};

const QString kSeparator = QStringLiteral("-");

} // namespace

TForm1::TForm1(AppContext& ctx, QWidget* parent) : QMainWindow(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral(" Таврел для родителей 4.1"));
    m_mdi = new QMdiArea(this);
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);

    m_refs = std::make_unique<ReferenceWindows>(ctx, this);
    m_homework = std::make_unique<HomeworkWindows>(ctx, *m_refs, this);
    m_security = new TForm26(ctx, this);
    m_parameters = new TForm51(ctx, this);
    m_gatewayAccount = new TForm41(ctx, this);
    m_mailbox = new TForm8(ctx, this);
    setUpModem();
    m_format = new TForm36(ctx, this);
    m_pupilEditor = new TForm5(
        ctx, [this] { m_refs->openCarriers(); }, [this] { return pickEnteredPupil(); }, this);
    m_transfer = new TForm38(ctx, this);
    m_grades = std::make_unique<GradeWindows>(ctx, *m_refs, this);
    m_messages = std::make_unique<MessageWindows>(
        ctx, *m_refs, [this](const QString& text) { setPanelText(0, text); }, this);
    // A journal refreshes itself each time it becomes the active child window.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [](QMdiSubWindow* sub) {
        if (auto* journal = sub ? qobject_cast<JournalWindow*>(sub->widget()) : nullptr)
            journal->FormActivate();
    });

    buildMenus();
    buildToolBar();
    buildStatusBar();
    if (!ctx.signedInUser.isEmpty())
        setPanelText(3, u' ' + ctx.signedInUser);
    resize(1000, 700);
}

TForm1::~TForm1() = default;

QAction* TForm1::makeAction(const ItemSpec& item)
{
    auto* action = new QAction(QString::fromUtf16(item.caption), this);
    action->setObjectName(QLatin1String(item.name));
    action->setCheckable(item.checkable);
    if (item.run) {
        const auto run = item.run;
        connect(action, &QAction::triggered, this, [this, run] { run(this); });
    }
    m_rights.bind(action, QLatin1String(item.right), bool(item.run));
    m_actions.insert(action->objectName(), action);
    return action;
}

void TForm1::buildMenus()
{
    auto dialog = [](auto member) { return [member](TForm1* w) { (w->*member)->exec(); }; };
    const ItemSpec items[] = {
        {u"Журналы", u"Журнал учеников", "N22", "gu", [](TForm1* w) { w->uch(); }},
        {u"Журналы", u"Журнал оценок", "N23", "goo", {}},
        {u"Журналы", u"Журнал оплаты", "N24", "gp", {}},
        {u"Журналы", u"Расписание занятий", "N25", "rz", [](TForm1* w) { w->openTimetable(); }},
        {u"Журналы", u"Журнал отправки", "N35", "otp", [](TForm1* w) { w->openSendJournal(); }},
        {u"Оплата услуг", u"Оплачено", "N28", "", {}},
        {u"Оплата услуг", u"Срок истёк", "N29", "", {}},
        {u"Оплата услуг", u"Срок оплаты истекает сегодня", "N30", "", {}},
        {u"Справочники", u"Классы", "N6", "sk", [](TForm1* w) { w->openClasses(); }},
        {u"Справочники", u"Предметы", "N5", "sp", [](TForm1* w) { w->m_refs->openSubjects(); }},
        {u"Справочники", u"Операторы", "N7", "so", [](TForm1* w) { w->m_refs->openCarriers(); }},
        {u"Справочники", u"Примечания к оценкам", "N32", "op",
         [](TForm1* w) { w->m_refs->openNotes(); }},
        {u"Справочники", u"Шаблоны сообщений", "N33", "op1",
         [](TForm1* w) { w->m_refs->openTemplates(); }},
        {u"Справочники", u"Школы", "N36", "op2", [](TForm1* w) { w->m_refs->openSchools(); }},
        {u"Справочники", u"Учителя", "N39", "", [](TForm1* w) { w->m_refs->openTeachers(); }},
        {u"Настройка", u"E-mail", "N19", "ot", dialog(&TForm1::m_mailbox)},
        {u"Настройка", u"GSM", "N21", "sot", dialog(&TForm1::m_modemSettings)},
        {u"Настройка", u"Безопасность", "tpjgfcyjcnm1", "bez", dialog(&TForm1::m_security)},
        {u"Настройка", u"Формат сообщения", "N31", "", dialog(&TForm1::m_format)},
        {u"Настройка", u"Шлюз", "N34", "", dialog(&TForm1::m_gatewayAccount)},
        {u"Настройка", u"Переход на следующий учёбный год", "N37", "psg", {}},
        {u"Настройка", u"Параметры", "N38", "", dialog(&TForm1::m_parameters)},
        {u"Архивация", u"Сформировать копию базы", "N18", "safe", {}},
        {u"Архивация", u"Восстановить копию базы", "N20", "load", {}},
        {u"Архивация", u"Архивировать при выходе", "N26", "",
         [](TForm1* w) { w->toggleArchiveOnExit(w->action("N26")->isChecked()); }, true},
        {u"Архивация", u"Экспорт в CSV", "CSV1", "", {}},
        {u"Архивация", u"Экспорт в RSS", "RSS1", "", {}},
        {u"Архивация", u"Экспорт в mySQL", "mySQL1", "", {}},
        {u"Помощь", u"Справка", "N14", "",
         [](TForm1* w) { w->openHelp(QStringLiteral("Manual")); }},
        {u"Помощь", u"Посетить сайт программы", "N8", "",
         [](TForm1* w) { w->openHelp(QStringLiteral("Site")); }},
        {u"Помощь", u"Письмо разработчикам", "N9", "",
         [](TForm1* w) { w->openHelp(QStringLiteral("Mail")); }},
        {u"Помощь", u"История версий", "N11", "", [](TForm1* w) { w->openVersions(); }},
    };
    QHash<QString, QMenu*> menus;
    for (const ItemSpec& entry : items) {
        const QString title = QString::fromUtf16(entry.menu);
        QMenu*& menu = menus[title];
        if (!menu)
            menu = menuBar()->addMenu(title);
        menu->addAction(makeAction(entry));
    }
    menus.value(QStringLiteral("Помощь"))->addSeparator();
    menuBar()->addAction(makeAction({u"", u"Выход", "N4", "", [](TForm1* w) { w->close(); }}));
}

void TForm1::buildToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("ToolBar1"));
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setMovable(false);
    const std::pair<const char*, QStyle::StandardPixmap> journalButtons[] = {
        {"N22", QStyle::SP_FileDialogDetailedView},
        {"N23", QStyle::SP_FileDialogContentsView},
        {"N24", QStyle::SP_DialogSaveButton},
        {"N25", QStyle::SP_FileDialogListView},
        {"N35", QStyle::SP_ArrowRight},
    };
    for (const auto& [name, icon] : journalButtons) {
        QAction* a = action(QLatin1String(name));
        a->setIcon(style()->standardIcon(icon));
        a->setToolTip(a->text());
        m_toolBar->addAction(a);
    }
    m_toolBar->addSeparator();
    // The channel buttons: their pressed state chooses how the send journal delivers.
    const ItemSpec channels[] = {
        {u"", u"Включить/отключить модем", "ToolButton3", "sot",
         [](TForm1* w) { w->ToolButton3Click(); }, true},
        {u"", u"Подключить шлюз", "ToolButton14", "",
         [](TForm1* w) { w->ToolButton14Click(); }, true},
        {u"", u"Запросы", "ToolButton16", "", [](TForm1* w) { w->ToolButton16Click(); }, true},
    };
    const QStyle::StandardPixmap channelIcons[] = {QStyle::SP_DriveNetIcon, QStyle::SP_DriveCDIcon,
                                                   QStyle::SP_MessageBoxQuestion};
    for (int i = 0; i < 3; ++i) {
        QAction* a = makeAction(channels[i]);
        a->setIcon(style()->standardIcon(channelIcons[i]));
        a->setToolTip(a->text());
        m_toolBar->addAction(a);
    }
    m_toolBar->addSeparator();
    QAction* help = action(QStringLiteral("N14"));
    help->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    help->setToolTip(help->text());
    m_toolBar->addAction(help);
}

void TForm1::buildStatusBar()
{
    for (int i = 0; i < kPanelCount; ++i) {
        auto* label = new QLabel(QString::fromUtf16(kPanels[i].initialText), this);
        label->setObjectName(QStringLiteral("panel%1").arg(i));
        label->setMinimumWidth(kPanels[i].width);
        // The last panel takes what width is left, as the last status panel does.
        statusBar()->addWidget(label, i + 1 == kPanelCount ? 1 : 0);
        m_panels[i] = label;
    }
}

QAction* TForm1::action(const QString& name) const
{
    return m_actions.value(name);
}

QString TForm1::panelText(int panel) const
{
    return panel >= 0 && panel < kPanelCount ? m_panels[panel]->text() : QString();
}

void TForm1::setPanelText(int panel, const QString& text)
{
    if (panel >= 0 && panel < kPanelCount)
        m_panels[panel]->setText(text);
}

void TForm1::ColZap()
{
    const auto count = m_ctx.db.scalar(QStringLiteral("SELECT COUNT(*) FROM Ucheniki"));
    setPanelText(2, QStringLiteral(" Всего в базе: %1").arg(count ? count->toLongLong() : 0));
}

void TForm1::Ustprav()
{
    m_rights.apply(m_ctx);
}

QMdiSubWindow* TForm1::findJournal(const QString& name) const
{
    for (QMdiSubWindow* sub : m_mdi->subWindowList())
        if (sub->widget() && sub->widget()->objectName() == name)
            return sub;
    return nullptr;
}

QMdiSubWindow* TForm1::openJournal(const QString& name, const std::function<QWidget*()>& create)
{
    QMdiSubWindow* sub = findJournal(name);
    if (!sub) {
        QWidget* journal = create();
        journal->setObjectName(name);
        sub = m_mdi->addSubWindow(journal);
        sub->setAttribute(Qt::WA_DeleteOnClose);
    }
    sub->show();
    sub->raise();
    m_mdi->setActiveSubWindow(sub);
    return sub;
}

void TForm1::uch()
{
    QMdiSubWindow* sub =
        openJournal(QStringLiteral("Form4"), [this] { return new TForm4(m_ctx, *this); });
    sub->showMaximized();
}

void TForm1::openTimetable()
{
    QMdiSubWindow* sub = openJournal(QStringLiteral("Form28"), [this] {
        return new TForm28(m_ctx, referencePickers(*m_refs));
    });
    sub->showMaximized();
}

// After the classes change, an open register refills its class selector and its list.
void TForm1::openClasses()
{
    m_refs->openClasses();
    if (QMdiSubWindow* sub = findJournal(QStringLiteral("Form4")))
        if (auto* journal = qobject_cast<JournalWindow*>(sub->widget()))
            journal->FormActivate();
}

std::optional<std::array<QString, 3>> TForm1::pickEnteredPupil()
{
    TForm54& picker = m_refs->recordPupilPicker();
    if (picker.exec() != QDialog::Accepted || !picker.currentPupil())
        return std::nullopt;
    return std::array<QString, 3>{picker.currentFam(), picker.currentIma(), picker.currentOtch()};
}

void TForm1::FormActivate()
{
    action(QStringLiteral("N26"))
        ->setChecked(m_ctx.settings.isOn(QStringLiteral("Arch"), QStringLiteral("Auto")));
    connectOnActivation();
    ColZap();
}

void TForm1::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
    QMainWindow::changeEvent(event);
}

void TForm1::toggleArchiveOnExit(bool checked)
{
    QString error;
    if (!m_ctx.settings.setOn(QStringLiteral("Arch"), QStringLiteral("Auto"), checked, &error))
        m_ctx.asker.inform(error);
}

void TForm1::openHelp(const QString& key)
{
    QString address = m_ctx.settings.value(QStringLiteral("Help"), key);
    if (key == u"Mail" && !address.startsWith(QStringLiteral("mailto:")))
        address.prepend(QStringLiteral("mailto:"));
    m_ctx.asker.openExternally(QUrl(address));
}

void TForm1::openVersions()
{
    // The history ships inside the program and is put into the data folder when missing.
    const QString path = QDir(m_ctx.dataFolder).filePath(QStringLiteral("versions.txt"));
    if (!QFile::exists(path)) {
        QFile::copy(QStringLiteral(":/tavrel/versions.txt"), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                        QFile::ReadOther);
    }
    m_ctx.asker.openExternally(QUrl::fromLocalFile(path));
}

} // namespace tavrel::ui
