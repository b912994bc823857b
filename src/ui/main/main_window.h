#pragma once
// The program's frame — menus, tool bar, the journals as child windows, status panels (TForm1).

#include "core/payments/paid_services.h"
#include "ui/security/rights_binder.h"
#include "ui/shell/status_panels.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QIODevice;
class QTimer;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QToolBar;

namespace tavrel::gsm {
class ModemChannel;
class SerialModem;
class StatusReportCollector;
} // namespace tavrel::gsm
namespace tavrel::sms {
class DeliveryChannel;
}
namespace tavrel::io {
class GatewayChannel;
}

namespace tavrel::ui {

struct AppContext;
class SharedDialogs;
class SendingChannels;
class SecurityWindow;
class GatewayAccountWindow;
class MailboxWindow;
class RssExportWindow;
class ModemSettingsWindow;
class PaymentWindows;
class StartPanel;

// The windows it opens get its status panels, the shared dialogs and the sending channels
// through narrow interfaces; none of them knows this class.
class MainWindow : public QMainWindow, public StatusPanels
{
    Q_OBJECT

public:
    explicit MainWindow(AppContext& ctx, QWidget* parent = nullptr);
    ~MainWindow() override;

    QMdiArea* mdiArea() const { return m_mdi; }

    // A menu item or tool button by its object name ("registerJournal", "modemButton", …).
    QAction* action(const QString& name) const;

    QString panelText(int panel) const override;
    void setPanelText(int panel, const QString& text) override;

    // Applies the signed-in user's rights to the menu items and tool buttons (Ustprav).
    void applyRights();

    // Opens a journal as a child window: at most one per name; an open one is brought to the
    // front, a closed one is freed and made anew next time.
    QMdiSubWindow* openJournal(const QString& name, const std::function<QWidget*()>& create);
    QMdiSubWindow* findJournal(const QString& name) const;

    // Whether the first steps stand in the work area: the store has no pupils and no child
    // window is open.
    bool startPanelShown() const;

    // What runs at each activation of the main window; public for tests (FormActivate).
    void onActivated();

    // The dialogs made once for the run and shared by the journals; public for tests.
    SharedDialogs& dialogs() const { return *m_dialogs; }

    // The channel buttons as the send journal's channels see them; public for tests.
    // Whether the gateway button is pressed: the gateway channel is on.
    bool gatewayConnected() const;
    // The gateway as the send journal's channel, made from the account as the settings say now;
    // after every text it puts the balance into panel 1. Null when the account cannot be used;
    // the reason is shown, as is a trouble that did not stop the channel.
    sms::DeliveryChannel* gatewayChannel();
    // A mail channel from the mailbox settings, for one delivery loop; null as for the gateway.
    std::unique_ptr<sms::DeliveryChannel> openMailChannel();
    // Whether the modem button is pressed: the modem channel is on.
    bool modemConnected() const;
    QIODevice* modemPort() const;
    // The modem as the send journal's channel; one for the run, so the concatenation reference
    // keeps counting from one report to the next.
    sms::DeliveryChannel* modemChannel();
    // Asks the modem for the delivery reports it keeps and stores them with those it announced;
    // how many, or nothing with the reason when the modem is not connected.
    std::optional<int> collectDeliveryReports(QString* error);
    QTimer* inboxTimer() const { return m_inboxTimer; }

protected:
    void changeEvent(QEvent* event) override;
    // Closing the window and "Выход" write the automatic archive when it is switched on.
    void closeEvent(QCloseEvent* event) override;

private:
    // Counts the pupils and shows " Всего в базе: N" in panel 2 (ColZap).
    void showPupilCount();

    // "Журнал учеников": the register, opened maximized (uch).
    void openRegister();
    // "Журнал оценок": the monthly grade journal, opened maximized (N23Click).
    void openGradeJournal();
    // "Расписание занятий": the timetable, opened maximized.
    void openTimetable();
    // "Журнал отправки": the send journal, opened maximized.
    void openSendJournal();
    // "Журнал оплаты": the payment journal, opened maximized (N24Click).
    void openPaymentJournal();
    // "Оплачено", "Срок истёк", "Срок оплаты истекает сегодня": the paid-services window with
    // the list loaded (N28Click, N29Click, N30Click).
    void openPaidServices(payments::ServiceList list);

    // The gateway button: pressed, it switches the modem off and asks the balance; released,
    // it empties panel 1 (ToolButton14Click).
    void toggleGateway();
    // Asks the gateway for the balance and shows it in panel 1; a failure releases the button
    // (BalSoap).
    void queryGatewayBalance();
    // Panel 1 after a balance query; nothing means it failed, which releases the gateway button.
    void showGatewayBalance(const std::optional<QString>& balance);

    // The modem channel: connects when the port is closed, disconnects when it is open; panel 1
    // tells the outcome (onmodem).
    void switchModem();
    // The modem button: the connecting mark, the gateway button released, then the toggle
    // (ToolButton3Click).
    void toggleModem();
    // The requests button: the inbox timer runs while it is pressed and the modem is on
    // (ToolButton16Click).
    void toggleRequests();
    // Timer1: asks the modem for unread messages while the port is open (Timer1Timer).
    void checkInbox();
    // A message listed by the modem: a parent's "ДЗ" gets a window with the homework of today
    // (vidat).
    void onMessageListed(const QString& pdu);

    void setUpModem();
    void connectOnActivation();
    struct ItemSpec;
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    void buildStartPanel();
    void updateStartPanel();
    QAction* makeAction(const ItemSpec& item);
    void openHelp(const QString& key);
    // "Справка": the user's guide.
    void openManual();
    // "О программе": the version, the data folder and the database.
    void showAbout();
    void openVersions();
    void toggleArchiveOnExit(bool checked);
    void makeBackup();
    void restoreBackup();
    void moveToNextSchoolYear();
    void exportCsv();
    void mailArchive(const QString& address, const QString& subject, const QString& path,
                     const QString& sentText);
    // An open pupil register refills its class selector and its list.
    void reloadRegister();
    void openClasses();

    AppContext& m_ctx;
    // After a restore the store is closed and nothing may touch it before the program ends.
    bool m_storeReplaced = false;
    QMdiArea* m_mdi = nullptr;
    QToolBar* m_toolBar = nullptr;
    std::array<QLabel*, kPanelCount> m_panels{};
    qint64 m_pupilCount = -1;
    StartPanel* m_startPanel = nullptr;
    QHash<QString, QAction*> m_actions;
    RightsBinder m_rights;

    std::unique_ptr<SharedDialogs> m_dialogs;
    std::unique_ptr<PaymentWindows> m_payments;
    SecurityWindow* m_security = nullptr;
    gsm::SerialModem* m_modem = nullptr;
    std::unique_ptr<gsm::ModemChannel> m_modemChannel;
    ModemSettingsWindow* m_modemSettings = nullptr;
    gsm::StatusReportCollector* m_reportCollector = nullptr;
    QTimer* m_inboxTimer = nullptr;
    GatewayAccountWindow* m_gatewayAccount = nullptr;
    MailboxWindow* m_mailbox = nullptr;
    RssExportWindow* m_rssExport = nullptr;
    std::unique_ptr<io::GatewayChannel> m_gatewayChannel;
    std::unique_ptr<SendingChannels> m_sendingChannels;
};

} // namespace tavrel::ui
