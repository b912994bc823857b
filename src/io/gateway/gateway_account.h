#pragma once
// The gateway account as the settings keep it: login and sender name in Tavrel.ini (section
// Soap), the password in the secret store, the service's address overridable by Soap/url.

#include "gateway_client.h"

#include <optional>

namespace tavrel::security {
class SecretStore;
}
namespace tavrel::settings {
class Settings;
}

namespace tavrel::io {

// What the account window shows, read at the moment of use. A password older files kept in
// Tavrel.ini is moved on the way; *error tells when that move failed (the password is still
// used), or that the password file cannot be read (the password is then empty).
GatewayAccount readGatewayAccount(const settings::Settings& settings,
                                  const security::SecretStore& secrets, QString* error = nullptr);

// What the calls to the service need, read the same way; nothing when the password file cannot
// be read. A call with an empty password instead would fail without saying why, or worse, be
// refused inside a normal answer, which counts as sent.
std::optional<GatewayAccount> readGatewayAccountForCalls(const settings::Settings& settings,
                                                         const security::SecretStore& secrets,
                                                         QString* error = nullptr);

// What the account window saves: login and sender name, and the password into the store.
bool writeGatewayAccount(const settings::Settings& settings, const security::SecretStore& secrets,
                         const GatewayAccount& account, QString* error = nullptr);

} // namespace tavrel::io
