#pragma once
// The internet SMS gateway's SOAP service: the account's balance and sending one text. Every call
// stands alone and carries the login and password; there is no session.

#include "io/net/curl_call.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace tavrel::io {

struct GatewayAccount
{
    static constexpr auto kDefaultEndpoint = "https://ws.devinotele.com/SmsService.asmx";
    static constexpr auto kNamespace = "http://ws.devinosms.com";

    QString login;    // smsUser
    QString password; // password
    QString sender;   // sourceAddress, the name the parent sees
    QString endpoint = QString::fromLatin1(kDefaultEndpoint);
};

class GatewayClient
{
public:
    explicit GatewayClient(GatewayAccount account, NetOptions options = {});

    const GatewayAccount& account() const { return m_account; }

    // GetCreditBalance: the balance as the service writes it; nothing, with *error saying why,
    // when the service cannot be reached, answers with a fault or with something unreadable.
    std::optional<QString> creditBalance(QString* error = nullptr) const;

    // SendTextMessage with a delivery report, not as a flash message, default validity. True
    // when the service answered without a fault; the status inside the answer is not examined
    // (a refusal for lack of credit still counts as sent).
    bool sendTextMessage(const QString& destination, const QString& text,
                         QString* error = nullptr) const;

private:
    std::optional<QHash<QString, QString>> call(const QString& operation,
                                                const QList<std::pair<QString, QString>>& fields,
                                                QString* error) const;

    GatewayAccount m_account;
    NetOptions m_options;
};

// Panel 1 of the main window after a balance query: " Шлюз подключен. Баланс: X" or
// " Не удалось подключиться к шлюзу".
QString gatewayStatusText(const std::optional<QString>& balance);

} // namespace tavrel::io
