// The main window's internet ways out: the gateway button with the balance in panel 1, and the
// channels the send journal takes for the gateway and for mail.

#include "main_window.h"

#include "core/security/secret_store.h"
#include "io/gateway/gateway_account.h"
#include "io/gateway/gateway_channel.h"
#include "io/mail/mail_channel.h"
#include "io/mail/mailbox.h"
#include "ui/app_context.h"

#include <QAction>

namespace tavrel::ui {

bool MainWindow::gatewayConnected() const
{
    return action(QStringLiteral("gatewayButton"))->isChecked();
}

void MainWindow::toggleGateway()
{
    if (!gatewayConnected()) {
        setPanelText(1, QString());
        return;
    }
    // At most one channel is on: the modem toggle disconnects the modem and releases its button.
    if (modemConnected())
        switchModem();
    setPanelText(1, QString());
    queryGatewayBalance();
}

void MainWindow::queryGatewayBalance()
{
    QString error;
    const io::GatewayAccount account =
        io::readGatewayAccount(m_ctx.settings, security::SecretStore(m_ctx.dataFolder), &error);
    showGatewayBalance(io::GatewayClient(account).creditBalance(&error));
}

void MainWindow::showGatewayBalance(const std::optional<QString>& balance)
{
    setPanelText(1, io::gatewayStatusText(balance));
    if (!balance)
        action(QStringLiteral("gatewayButton"))->setChecked(false);
}

sms::DeliveryChannel* MainWindow::gatewayChannel()
{
    QString error;
    m_gatewayChannel = std::make_unique<io::GatewayChannel>(
        io::readGatewayAccount(m_ctx.settings, security::SecretStore(m_ctx.dataFolder), &error),
        [this](const std::optional<QString>& balance) { showGatewayBalance(balance); });
    return m_gatewayChannel.get();
}

std::unique_ptr<sms::DeliveryChannel> MainWindow::openMailChannel()
{
    QString error;
    return std::make_unique<io::MailChannel>(io::readMailAccount(
        m_ctx.db, m_ctx.settings, security::SecretStore(m_ctx.dataFolder), &error));
}

} // namespace tavrel::ui
