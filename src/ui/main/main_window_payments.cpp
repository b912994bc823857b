// The main window's side of the payments: the payment journal and the paid-services window as
// child windows, given the status panels and the modem.

#include "main_window.h"

#include "shared_dialogs.h"

#include "gsm/serial_modem.h"
#include "ui/messages/message_windows.h"
#include "ui/payments/paid_services_window.h"
#include "ui/payments/payment_journal_window.h"

#include <QMdiSubWindow>

namespace tavrel::ui {

void MainWindow::openPaymentJournal()
{
    QMdiSubWindow* sub = openJournal(QStringLiteral("Form21"), [this] {
        return new PaymentJournalWindow(m_ctx, *m_payments, *this);
    });
    sub->showMaximized();
}

void MainWindow::openPaidServices(payments::ServiceList list)
{
    QMdiSubWindow* sub = openJournal(QStringLiteral("Form31"), [this] {
        return new PaidServicesWindow(m_ctx, m_dialogs->messages().shortMessage(), *this,
                                      [this] { return &m_modem->link(); });
    });
    if (auto* window = qobject_cast<PaidServicesWindow*>(sub->widget()))
        window->showList(list);
    sub->showMaximized();
}

} // namespace tavrel::ui
