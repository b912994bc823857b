#pragma once
// The gateway and mail channels made from the accounts as the settings, the password file and
// the email table hold them at the moment of use, for the main window and the command line alike.
// What stops a channel, or troubles it without stopping it, comes back as a text in Russian that
// the caller shows.

#include "io/gateway/gateway_channel.h"
#include "io/mail/mail_channel.h"

#include <QString>

#include <memory>
#include <optional>

namespace tavrel::db {
class Database;
}
namespace tavrel::security {
class SecretStore;
}
namespace tavrel::settings {
class Settings;
}

namespace tavrel::io {

template <typename T> struct Opened
{
    // Null when it could not be made.
    std::unique_ptr<T> object;
    // Without an object: why. With one: a trouble met on the way that did not stop it (a password
    // older files kept could not be moved into the password file). Empty when all went well.
    QString message;
};

// The gateway service with the saved account. Refused when the password file cannot be read or
// the service's address (Soap/url) is not a web address; an empty login is the service's to judge.
Opened<GatewayClient> openGatewayClient(const settings::Settings& settings,
                                        const security::SecretStore& secrets,
                                        NetOptions options = {});

// The gateway as a delivery channel, on the same terms; `onBalance` is told the balance after
// each text.
Opened<GatewayChannel> openGatewayChannel(const settings::Settings& settings,
                                          const security::SecretStore& secrets,
                                          GatewayChannel::BalanceHandler onBalance = {},
                                          NetOptions options = {});

// Mail with the school's mailbox. Refused when the email table or the password file cannot be
// read, or the mailbox names no usable SMTP server.
Opened<MailChannel> openMailChannel(db::Database& db, const settings::Settings& settings,
                                    const security::SecretStore& secrets, NetOptions options = {});

// Mails the file at `path` to `address` under `subject` with the school's mailbox (the backup
// archive, the CSV archive). Nothing when it went; otherwise the user's message:
// "Проверьте соединение с интернетом!" with the reason on a second line.
std::optional<QString> mailFile(db::Database& db, const settings::Settings& settings,
                                const security::SecretStore& secrets, const QString& address,
                                const QString& subject, const QString& path,
                                NetOptions options = {});

} // namespace tavrel::io
