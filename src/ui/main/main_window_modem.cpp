// The main window's modem: the serial port, the modem and requests buttons, the inbox timer and
// the windows that answer parents' requests.

#include "main_window.h"

#include "gsm/homework_inbox.h"
#include "gsm/modem_channel.h"
#include "gsm/serial_modem.h"
#include "gsm/status_reports.h"
#include "ui/app_context.h"
#include "ui/gsm/modem_settings_window.h"

#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>

namespace tavrel::ui {

void MainWindow::setUpModem()
{
    m_modem = new gsm::SerialModem(this);
    m_modemSettings = new ModemSettingsWindow(m_ctx, *m_modem, this);
    m_inboxTimer = new QTimer(this);
    m_inboxTimer->setObjectName(QStringLiteral("Timer1"));
    m_inboxTimer->setInterval(1000);
    connect(m_inboxTimer, &QTimer::timeout, this, &MainWindow::checkInbox);
    gsm::ModemLink& link = m_modem->link();
    connect(&link, &gsm::ModemLink::answered, this,
            [this] { setPanelText(1, gsm::kModemConnected); });
    connect(&link, &gsm::ModemLink::messageListed, this, &MainWindow::onMessageListed);
    // Delivery reports are kept as they come, whichever window is open.
    m_reportCollector = new gsm::StatusReportCollector(link, m_ctx.db, this);
    connect(m_reportCollector, &gsm::StatusReportCollector::storeFailed, this,
            [this](const QString& error) { statusBar()->showMessage(error, 10000); });
}

std::optional<int> MainWindow::collectDeliveryReports(QString* error)
{
    return m_reportCollector->collectNow(error);
}

bool MainWindow::modemConnected() const
{
    return action(QStringLiteral("modemButton"))->isChecked();
}

QIODevice* MainWindow::modemPort() const
{
    return &m_modem->port();
}

sms::DeliveryChannel* MainWindow::modemChannel()
{
    if (!m_modemChannel)
        m_modemChannel = std::make_unique<gsm::ModemChannel>(m_modem->link(), m_ctx.db);
    return m_modemChannel.get();
}

void MainWindow::switchModem()
{
    QAction* button = action(QStringLiteral("modemButton"));
    if (m_modem->isOpen()) {
        m_modem->close();
        setPanelText(1, gsm::kModemNotConnected);
        button->setChecked(false);
        return;
    }
    const QString port = m_ctx.settings.value(QStringLiteral("ComPort"), QStringLiteral("Port"));
    QString error;
    const bool opened = m_modem->open(port, &error);
    button->setChecked(opened);
    // Success is told by the modem's first answer; a failure at once, with its reason at hand.
    if (!opened)
        setPanelText(1, error == gsm::kModemSilent.trimmed() ? gsm::kModemSilent
                                                             : gsm::kModemConnectFailed);
    if (QLabel* panel = statusBar()->findChild<QLabel*>(QStringLiteral("panel1")))
        panel->setToolTip(error);
}

void MainWindow::toggleModem()
{
    m_modem->link().expectFirstAnswer();
    // Only the button: the gateway's own handler runs on a click, not on this.
    if (QAction* gateway = action(QStringLiteral("gatewayButton")))
        gateway->setChecked(false);
    switchModem();
}

// Each activation would toggle the port and so drop a working connection; only a closed
// port is connected.
void MainWindow::connectOnActivation()
{
    if (!m_ctx.settings.isOn(QStringLiteral("Modem"), QStringLiteral("Auto")) || m_modem->isOpen())
        return;
    m_modem->link().expectFirstAnswer();
    switchModem();
}

void MainWindow::toggleRequests()
{
    QAction* requests = action(QStringLiteral("requestsButton"));
    if (modemConnected()) {
        if (requests->isChecked())
            m_inboxTimer->start();
        else
            m_inboxTimer->stop();
    } else
        requests->setChecked(false);
}

void MainWindow::checkInbox()
{
    if (m_modem->isOpen())
        m_modem->link().pollInbox();
}

void MainWindow::onMessageListed(const QString& pdu)
{
    QString error;
    const std::optional<gsm::HomeworkAnswer> answer =
        gsm::answerRequest(m_ctx.db, pdu, QDate::currentDate(), &error);
    if (!answer && error.isEmpty())
        return;
    // Not modal: polling goes on, and further requests open further windows.
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Таврел"),
                                answer ? answer->text : error, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("requestAnswer"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

} // namespace tavrel::ui
