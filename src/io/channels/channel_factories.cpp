#include "channel_factories.h"

#include "io/gateway/gateway_account.h"
#include "io/mail/mailbox.h"

#include <QUrl>

namespace tavrel::io {
namespace {

// The service's address, when it could be one: the web's own protocols and a host.
bool isServiceAddress(const QString& endpoint)
{
    const QUrl url(endpoint, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") &&
           !url.host().isEmpty();
}

// The account the calls go with, or nothing with *message saying why.
std::optional<GatewayAccount> accountForCalls(const settings::Settings& settings,
                                              const security::SecretStore& secrets,
                                              QString* message)
{
    std::optional<GatewayAccount> account = readGatewayAccountForCalls(settings, secrets, message);
    if (account && !isServiceAddress(account->endpoint)) {
        *message = QStringLiteral("Адрес шлюза «%1» (Tavrel.ini, раздел Soap, ключ url) записан "
                                  "неверно.")
                       .arg(account->endpoint);
        return std::nullopt;
    }
    return account;
}

} // namespace

Opened<GatewayClient> openGatewayClient(const settings::Settings& settings,
                                        const security::SecretStore& secrets, NetOptions options)
{
    Opened<GatewayClient> opened;
    if (auto account = accountForCalls(settings, secrets, &opened.message))
        opened.object = std::make_unique<GatewayClient>(std::move(*account), std::move(options));
    return opened;
}

Opened<GatewayChannel> openGatewayChannel(const settings::Settings& settings,
                                          const security::SecretStore& secrets,
                                          GatewayChannel::BalanceHandler onBalance,
                                          NetOptions options)
{
    Opened<GatewayChannel> opened;
    if (auto account = accountForCalls(settings, secrets, &opened.message))
        opened.object = std::make_unique<GatewayChannel>(std::move(*account), std::move(onBalance),
                                                         std::move(options));
    return opened;
}

Opened<MailChannel> openMailChannel(db::Database& db, const settings::Settings& settings,
                                    const security::SecretStore& secrets, NetOptions options)
{
    Opened<MailChannel> opened;
    std::optional<MailAccount> account = readMailAccount(db, settings, secrets, &opened.message);
    if (!account)
        return opened;
    if (account->server.isEmpty()) {
        opened.message = QStringLiteral("В настройке почты не указан сервер SMTP.");
        return opened;
    }
    if (!parseMailServer(account->server)) {
        opened.message = QStringLiteral("Сервер SMTP «%1» в настройке почты записан неверно.")
                             .arg(account->server);
        return opened;
    }
    opened.object = std::make_unique<MailChannel>(std::move(*account), std::move(options));
    return opened;
}

std::optional<QString> mailFile(db::Database& db, const settings::Settings& settings,
                                const security::SecretStore& secrets, const QString& address,
                                const QString& subject, const QString& path, NetOptions options)
{
    const QString checkConnection = QStringLiteral("Проверьте соединение с интернетом!");
    Opened<MailChannel> mail = openMailChannel(db, settings, secrets, std::move(options));
    if (!mail.object)
        return checkConnection + u'\n' + mail.message;
    QString detail;
    const sms::SendResult sent = mail.object->sendFile(address, subject, path, &detail);
    if (sent.outcome == sms::SendOutcome::Sent)
        return std::nullopt;
    return checkConnection + u'\n' + (detail.isEmpty() ? sent.message : detail);
}

} // namespace tavrel::io
