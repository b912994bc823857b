#pragma once
// The send journal's way out by mail. One connection to the school's SMTP
// server serves a whole delivery loop and is opened again when the server dropped it (OtpravEmail).

#include "core/sms/delivery_channel.h"
#include "io/net/curl_call.h"

#include <QString>

#include <memory>

namespace tavrel::io {

struct MailAccount
{
    QString from;   // the school's address: From and Reply-To
    QString server; // "host" or "host:port"; the port is 25 when not given
    QString login;  // empty: no authentication
    QString password;
    QString subject;
};

// The server field split into host and port; nothing for an empty host or a bad port.
struct MailServer
{
    QString host;
    int port = 25;
};
std::optional<MailServer> parseMailServer(const QString& field);

class MailChannel : public sms::DeliveryChannel
{
public:
    static inline const QString kConnectFailed = QStringLiteral("Не удалось подключиться к email!");

    explicit MailChannel(MailAccount account, NetOptions options = {});
    ~MailChannel() override;
    MailChannel(const MailChannel&) = delete;
    MailChannel& operator=(const MailChannel&) = delete;

    // Sent; Failed with kConnectFailed when the server cannot be reached or refuses the login;
    // Failed for an address no mail can go to; Stopped when the server refuses the mail on an
    // open connection, or the sender or subject would break the message's headers.
    sms::SendResult send(const QString& address, const QString& text) override;

    // One mail to `address` under `subject` carrying the file at `path` as its one attachment
    // (base64) and no text, on a connection of its own. Outcomes as for send(); on failure
    // *detail gets the server's or the connection's reason, for a line under the user's message.
    sms::SendResult sendFile(const QString& address, const QString& subject, const QString& path,
                             QString* detail = nullptr);

private:
    struct Session;

    MailAccount m_account;
    NetOptions m_options;
    std::unique_ptr<Session> m_session;
};

} // namespace tavrel::io
