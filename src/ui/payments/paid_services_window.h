#pragma once
// " Оплата услуг": the pupils paid beyond today, those whose period has expired, or those whose
// period ends today; exported to a workbook or sent one short message each through the modem
// (TForm31).

#include "core/payments/paid_services.h"
#include "payment_windows.h"
#include "ui/security/rights_binder.h"
#include "ui/widgets/journal_window.h"

#include <QHash>

class QAction;
class QLabel;
class QProgressBar;
class QStandardItemModel;
class QTableView;

namespace tavrel::ui {

struct AppContext;
class StatusPanels;
class ShortMessageDialog;

class PaidServicesWindow : public JournalWindow
{
    Q_OBJECT

public:
    // `messageInput` is the message input made once for the run; `modem` gives the main window's
    // modem when the list message is sent.
    PaidServicesWindow(AppContext& ctx, ShortMessageDialog& messageInput, StatusPanels& panels,
                       ModemLinkSource modem, QWidget* parent = nullptr);
    ~PaidServicesWindow() override;

    // Rights applied (FormActivate); the list stays as it was loaded.
    void onActivated() override;

    // One of the three menu items: loads the list at `today` and clears its marks, shows the
    // count in panel 0 and the label (N28Click, N29Click, N30Click).
    void showList(payments::ServiceList list, const QDate& today = QDate::currentDate());

    // "Экспорт в Excel": nothing with an empty list.
    void exportToWorkbook();
    // "Отправить сообщение списку": the text asked, then one SMS to every pupil of the list.
    void sendToList();
    // "Остановить": the sending ends before the next pupil.
    void stopSending() { m_stopRequested = true; }

    // For the tests.
    QAction* action(const QString& hint) const { return m_actions.value(hint); }
    QLabel* label() const { return m_label; }
    QTableView* grid() const { return m_grid; }
    QProgressBar* progress() const { return m_progress; }
    const QList<payments::ServiceRow>& rows() const { return m_rows; }
    bool isSending() const { return m_sending; }

protected:
    // Closing while sending only asks the sending to stop: the window stays until it has.
    void closeEvent(QCloseEvent* event) override;

private:
    void showRows();
    void showMark(int row);

    AppContext& m_ctx;
    ShortMessageDialog& m_messageInput;
    StatusPanels& m_panels;
    ModemLinkSource m_modem;

    QHash<QString, QAction*> m_actions;
    QLabel* m_label = nullptr;
    QProgressBar* m_progress = nullptr;
    QTableView* m_grid = nullptr;
    QStandardItemModel* m_model = nullptr;
    QList<payments::ServiceRow> m_rows;
    bool m_sending = false;
    bool m_stopRequested = false;
    RightsBinder m_rights;
};

} // namespace tavrel::ui
