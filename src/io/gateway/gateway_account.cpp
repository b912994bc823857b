#include "gateway_account.h"

#include "core/security/secret_store.h"
#include "core/settings/settings.h"

namespace tavrel::io {
namespace {

const QString kSection = QStringLiteral("Soap");

} // namespace

GatewayAccount readGatewayAccount(const settings::Settings& settings,
                                  const security::SecretStore& secrets, QString* error)
{
    GatewayAccount account;
    account.login = settings.value(kSection, QStringLiteral("log"));
    account.sender = settings.value(kSection, QStringLiteral("adr"));
    account.password = security::gatewayPassword(secrets, settings, error);
    const QString endpoint = settings.value(kSection, QStringLiteral("url")).trimmed();
    if (!endpoint.isEmpty())
        account.endpoint = endpoint;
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
