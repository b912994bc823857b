#include "mail_channel.h"

#include "mail_message.h"

#include "core/db/work.h"
#include "io/net/curl_setup.h"

#include <QFile>
#include <QFileInfo>

#include <memory>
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

namespace {

// The envelope of one mail and what libcurl reports back; its buffers live as long as the
// transfer that points at them.
struct Envelope
{
    QByteArray url;
    QByteArray user;
    QByteArray password;
    QByteArray from;
    QByteArray to;
    curl_slist* recipients = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
    Dialogue dialogue;

    Envelope(const MailAccount& account, const MailServer& server, const QString& address)
        : url(QStringLiteral("smtp://%1:%2").arg(server.host).arg(server.port).toUtf8()),
          user(account.login.toUtf8()), password(account.password.toUtf8()),
          from('<' + account.from.toUtf8() + '>'), to('<' + address.toUtf8() + '>'),
          recipients(curl_slist_append(nullptr, to.constData()))
    {
    }
    ~Envelope() { curl_slist_free_all(recipients); }
    Envelope(const Envelope&) = delete;
    Envelope& operator=(const Envelope&) = delete;
};

// The server, the login (STARTTLS when the server offers it), the envelope and the watcher of the
// dialogue, on top of the options every transfer of ours has.
void setUpEnvelope(CURL* h, Envelope& e, const NetOptions& options)
{
    setUpTransfer(h, "smtp", options);
    curl_easy_setopt(h, CURLOPT_URL, e.url.constData());
    if (!e.user.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_USERNAME, e.user.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, e.password.constData());
        curl_easy_setopt(h, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    }
    curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, e.from.constData());
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, e.recipients);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, e.errorText);
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, &watch);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &e.dialogue);
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
}

// The handle must not point at an envelope's buffers once its transfer is over.
void clearEnvelope(CURL* h)
{
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, nullptr);
    curl_easy_setopt(h, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, nullptr);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, nullptr);
}

// Why a mail cannot go before any connection: an address the envelope cannot carry, a sender or
// subject that would break the headers, or a server field that names no server.
std::optional<sms::SendResult> refusal(const MailAccount& account, const QString& address,
                                       const QString& subject)
{
    using sms::SendOutcome;
    if (!isMailAddress(address))
        return sms::SendResult{
            SendOutcome::Failed,
            QStringLiteral("Адрес «%1» не годится для письма.").arg(address.simplified())};
    if (!isMailAddress(account.from) || !isSingleLine(subject))
        return sms::SendResult{SendOutcome::Stopped,
                               QStringLiteral("Адрес отправителя или тема письма в настройке "
                                              "почты не годятся для письма.")};
    if (!parseMailServer(account.server))
        return sms::SendResult{SendOutcome::Failed, MailChannel::kConnectFailed};
    return std::nullopt;
}

// What the transfer came to. `detail` gets the server's refusal, or libcurl's reason why the
// connection failed, for the user's second line.
sms::SendResult outcome(CURLcode code, const Envelope& e, const QString& address, QString* detail)
{
    using sms::SendOutcome;
    if (code == CURLE_OK)
        return {SendOutcome::Sent, {}};
    if (e.dialogue.refusedMail) {
        fail(detail, QString::fromUtf8(e.dialogue.refusal));
        return {SendOutcome::Stopped, QStringLiteral("Почтовый сервер не принял письмо для %1: %2")
                                          .arg(address, QString::fromUtf8(e.dialogue.refusal))};
    }
    // Reaching the server, its greeting, STARTTLS and the login are the connection; a transfer
    // cut off midway also leaves the row waiting for the next try.
    const QString why = e.errorText[0] ? QString::fromLocal8Bit(e.errorText)
                                       : QString::fromUtf8(curl_easy_strerror(code));
    fail(detail, e.dialogue.lastReply.isEmpty()
                     ? why
                     : QStringLiteral("%1 (%2)").arg(why, QString::fromUtf8(e.dialogue.lastReply)));
    return {SendOutcome::Failed, MailChannel::kConnectFailed};
}

} // namespace

sms::SendResult MailChannel::send(const QString& address, const QString& text)
{
    using sms::SendOutcome;
    if (std::optional<sms::SendResult> refused = refusal(m_account, address, m_account.subject))
        return *refused;

    ensureCurlReady();
    if (!m_session)
        m_session = std::make_unique<Session>();
    CURL* h = m_session->curl;
    if (!h)
        return {SendOutcome::Failed, kConnectFailed};

    Envelope envelope(m_account, *parseMailServer(m_account.server), address);
    UploadSource upload{composeMail({m_account.from, address, m_account.subject}, text,
                                    QDateTime::currentDateTime()),
                        0};
    setUpEnvelope(h, envelope, m_options);
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, &feedUpload);
    curl_easy_setopt(h, CURLOPT_READDATA, &upload);
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(upload.bytes.size()));

    CURLcode code = CURLE_OK;
    runAside([&] { code = curl_easy_perform(h); });
    long opened = 0;
    curl_easy_getinfo(h, CURLINFO_NUM_CONNECTS, &opened);
    if (code != CURLE_OK && opened == 0 && !envelope.dialogue.heardServer) {
        // The kept connection was dead before the server took anything from it: the server had
        // dropped it. The message goes again on a new connection.
        envelope.dialogue = {};
        upload.at = 0;
        curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
        runAside([&] { code = curl_easy_perform(h); });
        curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 0L);
    }
    clearEnvelope(h);
    curl_easy_setopt(h, CURLOPT_READDATA, nullptr);
    return outcome(code, envelope, address, nullptr);
}

sms::SendResult MailChannel::sendFile(const QString& address, const QString& subject,
                                      const QString& path, QString* detail)
{
    using sms::SendOutcome;
    if (std::optional<sms::SendResult> refused = refusal(m_account, address, subject)) {
        fail(detail, refused->message);
        return *refused;
    }
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable()) {
        fail(detail, QStringLiteral("нет файла %1").arg(path));
        return {SendOutcome::Failed, QStringLiteral("Нет файла %1.").arg(path)};
    }
    ensureCurlReady();
    // A mail of its own, on a connection of its own: the reports' kept connection stays as it is.
    std::unique_ptr<CURL, void (*)(CURL*)> handle(curl_easy_init(), &curl_easy_cleanup);
    if (!handle)
        return {SendOutcome::Failed, kConnectFailed};
    CURL* h = handle.get();

    Envelope envelope(m_account, *parseMailServer(m_account.server), address);
    curl_slist* headers = nullptr;
    for (const QByteArray& line :
         headerLines({m_account.from, address, subject}, QDateTime::currentDateTime()))
        headers = curl_slist_append(headers, line.constData());
    curl_mime* mime = curl_mime_init(h);
    curl_mimepart* part = curl_mime_addpart(mime);
    const QByteArray localPath = QFile::encodeName(file.absoluteFilePath());
    curl_mime_filedata(part, localPath.constData());
    curl_mime_filename(part, file.fileName().toUtf8().constData());
    curl_mime_type(part, "application/octet-stream");
    curl_mime_encoder(part, "base64");

    setUpEnvelope(h, envelope, m_options);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(h, CURLOPT_MIMEPOST, mime);
    CURLcode code = CURLE_OK;
    runAside([&] { code = curl_easy_perform(h); });
    clearEnvelope(h);
    handle.reset();
    curl_mime_free(mime);
    curl_slist_free_all(headers);
    return outcome(code, envelope, address, detail);
}

} // namespace tavrel::io
