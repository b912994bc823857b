#include "mail_channel.h"

#include "mail_message.h"

#include "io/net/curl_setup.h"

#include <optional>

namespace tavrel::io {
namespace {

// Where the SMTP dialogue stood when it ended: whether the server had taken us in (greeting,
// STARTTLS and login done) and what it said last.
struct Dialogue
{
    QByteArray lastCommand;
    QByteArray lastReply;
    bool refusedMail = false;
    QByteArray refusal; // the server's answer that refused the mail
    bool heardServer = false;
};

bool isMailCommand(const QByteArray& command)
{
    return command == "MAIL" || command == "RCPT" || command == "DATA" || command == "BODY";
}

// Only the command word is kept: the lines after AUTH carry the login and password.
int watch(CURL*, curl_infotype type, char* data, size_t size, void* target)
{
    auto* d = static_cast<Dialogue*>(target);
    const QByteArray line = QByteArray(data, qsizetype(size)).trimmed();
    if (type == CURLINFO_HEADER_OUT) {
        d->lastCommand = line.left(line.indexOf(' ')).toUpper();
    } else if (type == CURLINFO_DATA_OUT) {
        d->lastCommand = "BODY";
    } else if (type == CURLINFO_HEADER_IN && !line.isEmpty()) {
        d->heardServer = true;
        d->lastReply = line.left(300);
        if ((line.startsWith('4') || line.startsWith('5')) && isMailCommand(d->lastCommand) &&
            !d->refusedMail) {
            d->refusedMail = true;
            d->refusal = d->lastReply;
        }
    }
    return 0;
}

struct Upload
{
    QByteArray bytes;
    qsizetype at = 0;
};

size_t feed(char* buffer, size_t size, size_t count, void* source)
{
    auto* up = static_cast<Upload*>(source);
    const qsizetype n = std::min<qsizetype>(qsizetype(size * count), up->bytes.size() - up->at);
    memcpy(buffer, up->bytes.constData() + up->at, size_t(n));
    up->at += n;
    return size_t(n);
}

} // namespace

std::optional<MailServer> parseMailServer(const QString& field)
{
    MailServer server;
    server.host = field.trimmed();
    const qsizetype colon = server.host.lastIndexOf(u':');
    if (colon >= 0 && !server.host.endsWith(u']')) {
        bool ok = false;
        server.port = server.host.mid(colon + 1).toInt(&ok);
        if (!ok || server.port <= 0 || server.port > 65535)
            return std::nullopt;
        server.host.truncate(colon);
    }
    if (server.host.isEmpty() || !isSingleLine(server.host) || server.host.contains(u'/') ||
        server.host.contains(u' '))
        return std::nullopt;
    return server;
}

// The easy handle keeps the connection between messages: libcurl reuses it for the next send to
// the same server and opens a new one when the server has closed it meanwhile.
struct MailChannel::Session
{
    Session() : curl(curl_easy_init()) {}
    ~Session()
    {
        if (curl)
            curl_easy_cleanup(curl); // says QUIT on the open connection
    }
    CURL* curl = nullptr;
};

MailChannel::MailChannel(MailAccount account, NetOptions options)
    : m_account(std::move(account)), m_options(std::move(options))
{
}

MailChannel::~MailChannel()
{
    if (m_session)
        runAside([this] { m_session.reset(); });
}

sms::SendResult MailChannel::send(const QString& address, const QString& text)
{
    using sms::SendOutcome;
    if (!isMailAddress(address))
        return {SendOutcome::Failed,
                QStringLiteral("Адрес «%1» не годится для письма.").arg(address.simplified())};
    if (!isMailAddress(m_account.from) || !isSingleLine(m_account.subject))
        return {SendOutcome::Stopped,
                QStringLiteral("Адрес отправителя или тема письма в настройке почты "
                               "не годятся для письма.")};
    const auto server = parseMailServer(m_account.server);
    if (!server)
        return {SendOutcome::Failed, kConnectFailed};

    ensureCurlReady();
    if (!m_session)
        m_session = std::make_unique<Session>();
    CURL* h = m_session->curl;
    if (!h)
        return {SendOutcome::Failed, kConnectFailed};

    const QByteArray url =
        QStringLiteral("smtp://%1:%2").arg(server->host).arg(server->port).toUtf8();
    const QByteArray user = m_account.login.toUtf8();
    const QByteArray password = m_account.password.toUtf8();
    const QByteArray from = '<' + m_account.from.toUtf8() + '>';
    const QByteArray to = '<' + address.toUtf8() + '>';
    Upload upload{composeMail({m_account.from, address, m_account.subject}, text,
                              QDateTime::currentDateTime()),
                  0};
    Dialogue dialogue;
    char errorText[CURL_ERROR_SIZE] = {};
    curl_slist* recipients = curl_slist_append(nullptr, to.constData());

    setUpTransfer(h, "smtp", m_options);
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    if (!user.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
        curl_easy_setopt(h, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    }
    curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, &feed);
    curl_easy_setopt(h, CURLOPT_READDATA, &upload);
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(upload.bytes.size()));
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, &watch);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &dialogue);
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);

    CURLcode code = CURLE_OK;
    runAside([&] { code = curl_easy_perform(h); });
    long opened = 0;
    curl_easy_getinfo(h, CURLINFO_NUM_CONNECTS, &opened);
    if (code != CURLE_OK && opened == 0 && !dialogue.heardServer) {
        // The kept connection was dead before the server took anything from it: the server had
        // dropped it. The message goes again on a new connection.
        dialogue = {};
        upload.at = 0;
        curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
        runAside([&] { code = curl_easy_perform(h); });
        curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 0L);
    }
    curl_slist_free_all(recipients);
    // The handle must not point at this call's buffers once it returns.
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, nullptr);
    curl_easy_setopt(h, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, nullptr);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, nullptr);
    curl_easy_setopt(h, CURLOPT_READDATA, nullptr);

    if (code == CURLE_OK)
        return {SendOutcome::Sent, {}};
    if (dialogue.refusedMail)
        return {SendOutcome::Stopped, QStringLiteral("Почтовый сервер не принял письмо для %1: %2")
                                          .arg(address, QString::fromUtf8(dialogue.refusal))};
    // Reaching the server, its greeting, STARTTLS and the login are the connection; a transfer
    // cut off midway also leaves the row waiting for the next try.
    return {SendOutcome::Failed, kConnectFailed};
}

} // namespace tavrel::io
