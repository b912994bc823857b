#include "gateway_channel.h"

namespace tavrel::io {

GatewayChannel::GatewayChannel(GatewayAccount account, BalanceHandler onBalance, NetOptions options)
    : m_client(std::move(account), std::move(options)), m_onBalance(std::move(onBalance))
{
}

sms::SendResult GatewayChannel::send(const QString& address, const QString& text)
{
    m_lastError.clear();
    const bool sent = m_client.sendTextMessage(address, text, &m_lastError);
    QString balanceError;
    const auto balance = m_client.creditBalance(&balanceError);
    if (m_onBalance)
        m_onBalance(balance);
    return {sent ? sms::SendOutcome::Sent : sms::SendOutcome::Failed, {}};
}

} // namespace tavrel::io
