// The main window's internet ways out: the gateway button with the balance in panel 1, and the
// channels the send journal takes for the gateway and for mail.

#include "main_window.h"

#include "core/security/secret_store.h"
#include "io/channels/channel_factories.h"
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
    const auto client =
        io::openGatewayClient(m_ctx.settings, security::SecretStore(m_ctx.dataFolder));
    if (!client.message.isEmpty())
        m_ctx.asker.inform(client.message);
    showGatewayBalance(client.object ? client.object->creditBalance() : std::nullopt);
}

void MainWindow::showGatewayBalance(const std::optional<QString>& balance)
{
    setPanelText(1, io::gatewayStatusText(balance));
    if (!balance)
        action(QStringLiteral("gatewayButton"))->setChecked(false);
}

sms::DeliveryChannel* MainWindow::gatewayChannel()
{
    auto channel = io::openGatewayChannel(
        m_ctx.settings, security::SecretStore(m_ctx.dataFolder),
        [this](const std::optional<QString>& balance) { showGatewayBalance(balance); });
    if (!channel.message.isEmpty())
        m_ctx.asker.inform(channel.message);
    m_gatewayChannel = std::move(channel.object);
    return m_gatewayChannel.get();
}

std::unique_ptr<sms::DeliveryChannel> MainWindow::openMailChannel()
{
    auto channel =
        io::openMailChannel(m_ctx.db, m_ctx.settings, security::SecretStore(m_ctx.dataFolder));
    if (!channel.message.isEmpty())
        m_ctx.asker.inform(channel.message);
    return std::move(channel.object);
}

} // namespace tavrel::ui
