#pragma once
// The gateway account as the settings keep it: login and sender name in Tavrel.ini (section
// Soap), the password in the secret store, the service's address overridable by Soap/url.

#include "gateway_client.h"

namespace tavrel::security {
class SecretStore;
}
namespace tavrel::settings {
class Settings;
}

namespace tavrel::io {

// Read at the moment of use. A password older files kept in Tavrel.ini is moved on the way;
// *error tells when that move failed (the password is still used).
GatewayAccount readGatewayAccount(const settings::Settings& settings,
                                  const security::SecretStore& secrets, QString* error = nullptr);

// What the account window saves: login and sender name, and the password into the store.
bool writeGatewayAccount(const settings::Settings& settings, const security::SecretStore& secrets,
                         const GatewayAccount& account, QString* error = nullptr);

} // namespace tavrel::io
