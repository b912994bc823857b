#include "gateway_client.h"

#include "soap_envelope.h"

#include "io/net/curl_setup.h"

#include <cmath>
#include <memory>

namespace tavrel::io {
namespace {

// An answer longer than this is not the service's: the transfer is cut off rather than
// letting a wrong address fill the memory.
constexpr qsizetype kMaxAnswer = 1 << 20;

struct HttpAnswer
{
    CURLcode code = CURLE_OK;
    long status = 0;
    QByteArray body;
    QString error;
};

size_t collect(char* data, size_t size, size_t count, void* target)
{
    auto* body = static_cast<QByteArray*>(target);
    const size_t bytes = size * count;
    if (body->size() + qsizetype(bytes) > kMaxAnswer)
        return 0;
    body->append(data, qsizetype(bytes));
    return bytes;
}

HttpAnswer post(const QString& url, const QByteArray& soapAction, const QByteArray& body,
                const NetOptions& options)
{
    HttpAnswer answer;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        answer.code = CURLE_FAILED_INIT;
        return answer;
    }
    char errorText[CURL_ERROR_SIZE] = {};
    const QByteArray address = url.toUtf8();
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Content-Type: text/xml; charset=utf-8");
    headers = curl_slist_append(headers, QByteArray("SOAPAction: \"" + soapAction + '"'));
    // "Expect: 100-continue" would cost a round trip for a few hundred bytes.
    headers = curl_slist_append(headers, "Expect:");

    CURL* h = curl.get();
    setUpTransfer(h, "http,https", options);
    curl_easy_setopt(h, CURLOPT_URL, address.constData());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, long(body.size()));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &answer.body);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);

    answer.code = curl_easy_perform(h);
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &answer.status);
    curl_slist_free_all(headers);
    if (answer.code != CURLE_OK)
        answer.error =
            QString::fromLocal8Bit(errorText[0] ? errorText : curl_easy_strerror(answer.code));
    return answer;
}

// A finite number: "nan" and "inf" read as numbers but are no balance.
bool isNumber(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value);
}

} // namespace

GatewayClient::GatewayClient(GatewayAccount account, NetOptions options)
    : m_account(std::move(account)), m_options(std::move(options))
{
}

std::optional<QHash<QString, QString>>
GatewayClient::call(const QString& operation, const QList<std::pair<QString, QString>>& fields,
                    QString* error) const
{
    const QString ns = QString::fromLatin1(GatewayAccount::kNamespace);
    const QByteArray envelope = soap::requestEnvelope(ns, operation, fields);
    const QByteArray action = QString(ns + u'/' + operation).toUtf8();
    HttpAnswer answer;
    runAside([&] { answer = post(m_account.endpoint, action, envelope, m_options); });
    if (answer.code != CURLE_OK) {
        if (error)
            *error = QStringLiteral("Нет связи со шлюзом: %1").arg(answer.error);
        return std::nullopt;
    }
    // A fault comes with status 500 and says more than the status does.
    auto fields_ = soap::readResponse(answer.body, ns, operation, error);
    if (fields_ && answer.status != 200) {
        if (error)
            *error = QStringLiteral("Шлюз ответил кодом %1.").arg(answer.status);
        return std::nullopt;
    }
    return fields_;
}

std::optional<QString> GatewayClient::creditBalance(QString* error) const
{
    const auto answer = call(QStringLiteral("GetCreditBalance"),
                             {{QStringLiteral("smsUser"), m_account.login},
                              {QStringLiteral("password"), m_account.password}},
                             error);
    if (!answer)
        return std::nullopt;
    const QString balance = answer->value(QStringLiteral("creditBalance")).trimmed();
    if (!isNumber(balance)) {
        if (error)
            *error = balance.isEmpty()
                         ? QStringLiteral("В ответе шлюза нет баланса.")
                         : QStringLiteral("Баланс в ответе шлюза не читается: «%1».").arg(balance);
        return std::nullopt;
    }
    return balance;
}

bool GatewayClient::sendTextMessage(const QString& destination, const QString& text,
                                    QString* error) const
{
    return call(QStringLiteral("SendTextMessage"),
                {{QStringLiteral("smsUser"), m_account.login},
                 {QStringLiteral("password"), m_account.password},
                 {QStringLiteral("destinationAddress"), destination},
                 {QStringLiteral("messageData"), text},
                 {QStringLiteral("sourceAddress"), m_account.sender},
                 {QStringLiteral("deliveryReport"), QStringLiteral("true")},
                 {QStringLiteral("flashMessage"), QStringLiteral("false")},
                 {QStringLiteral("validityPeriod"), QStringLiteral("0")}},
                error)
        .has_value();
}

QString gatewayStatusText(const std::optional<QString>& balance)
{
    return balance ? QStringLiteral(" Шлюз подключен. Баланс: ") + *balance
                   : QStringLiteral(" Не удалось подключиться к шлюзу");
}

} // namespace tavrel::io
