#pragma once
// The send journal's way out through the internet SMS gateway. After every
// text, sent or not, the balance is asked again so the main window can show it (OtpravSoap).

#include "core/sms/delivery_channel.h"
#include "gateway_client.h"

#include <functional>
#include <optional>

namespace tavrel::io {

class GatewayChannel : public sms::DeliveryChannel
{
public:
    // Told the balance after each send; nothing when the balance query failed (the main window
    // then shows the failure and releases its gateway button).
    using BalanceHandler = std::function<void(const std::optional<QString>& balance)>;

    explicit GatewayChannel(GatewayAccount account, BalanceHandler onBalance = {},
                            NetOptions options = {});

    // A failed send leaves the row waiting and says nothing per row; lastError() keeps the
    // reason for scripts.
    sms::SendResult send(const QString& address, const QString& text) override;

    const QString& lastError() const { return m_lastError; }

private:
    GatewayClient m_client;
    BalanceHandler m_onBalance;
    QString m_lastError;
};

} // namespace tavrel::io
