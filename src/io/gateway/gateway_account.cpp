#include "gateway_account.h"

#include "core/security/secret_store.h"
#include "core/settings/settings.h"

namespace tavrel::io {
namespace {

const QString kSection = QStringLiteral("Soap");

// Everything but the password.
GatewayAccount accountSettings(const settings::Settings& settings)
{
    GatewayAccount account;
    account.login = settings.value(kSection, QStringLiteral("log"));
    account.sender = settings.value(kSection, QStringLiteral("adr"));
    const QString endpoint = settings.value(kSection, QStringLiteral("url")).trimmed();
    if (!endpoint.isEmpty())
        account.endpoint = endpoint;
    return account;
}

} // namespace

GatewayAccount readGatewayAccount(const settings::Settings& settings,
                                  const security::SecretStore& secrets, QString* error)
{
    GatewayAccount account = accountSettings(settings);
    account.password = security::gatewayPassword(secrets, settings, error).value_or(QString());
    return account;
}

std::optional<GatewayAccount> readGatewayAccountForCalls(const settings::Settings& settings,
                                                         const security::SecretStore& secrets,
                                                         QString* error)
{
    const std::optional<QString> password = security::gatewayPassword(secrets, settings, error);
    if (!password)
        return std::nullopt;
    GatewayAccount account = accountSettings(settings);
    account.password = *password;
    return account;
}

bool writeGatewayAccount(const settings::Settings& settings, const security::SecretStore& secrets,
                         const GatewayAccount& account, QString* error)
{
    return settings.setValue(kSection, QStringLiteral("log"), account.login, error) &&
           security::storeGatewayPassword(secrets, settings, account.password, error) &&
           settings.setValue(kSection, QStringLiteral("adr"), account.sender, error);
}

} // namespace tavrel::io
