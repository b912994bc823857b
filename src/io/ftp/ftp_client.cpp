#include "ftp_client.h"

#include "core/common/private_files.h"
#include "io/mail/mail_channel.h"
#include "io/net/curl_setup.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <memory>

namespace tavrel::io {
namespace {

// The reason of a failed transfer in the user's words; libcurl's own text for the rare rest.
QString reasonOf(CURLcode code, const char* detail)
{
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return QStringLiteral("неверно указан адрес сервера");
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("сервер не найден");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("сервер не отвечает");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("истекло время ожидания ответа сервера");
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("сервер не принял имя или пароль");
    case CURLE_REMOTE_FILE_NOT_FOUND:
        return QStringLiteral("на сервере нет такого файла");
    case CURLE_REMOTE_ACCESS_DENIED:
        return QStringLiteral("сервер не дал доступа к файлу");
    case CURLE_WRITE_ERROR:
        return QStringLiteral("не удалось записать полученный файл");
    case CURLE_READ_ERROR:
        return QStringLiteral("не удалось прочитать файл");
    case CURLE_UPLOAD_FAILED:
        return QStringLiteral("сервер не принял файл");
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("не удалось установить защищённое соединение");
    default:
        return QStringLiteral("ошибка передачи (%1)")
            .arg(QString::fromLocal8Bit(detail && detail[0] ? detail : curl_easy_strerror(code)));
    }
}

struct Transfer
{
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl{curl_easy_init(), &curl_easy_cleanup};
    char errorText[CURL_ERROR_SIZE] = {};
    QByteArray url, user, password;
};

// The handle set up for the file `name` in the start folder; false when the host field cannot be
// an address.
bool prepare(Transfer& t, const FtpAccount& account, const QString& name, QString* reason)
{
    const std::optional<MailServer> server = parseMailServer(account.host);
    if (!t.curl || !server) {
        *reason = QStringLiteral("неверно указан адрес сервера");
        return false;
    }
    // The host field names a port only when it ends in one; FTP's own is 21.
    const int port = server->host == account.host.trimmed() ? 21 : server->port;
    // One slash after the host: the path is taken from the user's start folder.
    t.url = "ftp://" + QUrl::toAce(server->host) + ':' + QByteArray::number(port) + '/' +
            QUrl::toPercentEncoding(name);
    t.user = account.user.toUtf8();
    t.password = account.password.toUtf8();
    CURL* h = t.curl.get();
    setUpTransfer(h, "ftp,ftps", account.options);
    curl_easy_setopt(h, CURLOPT_URL, t.url.constData());
    curl_easy_setopt(h, CURLOPT_USERNAME, t.user.constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, t.password.constData());
    curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, 0L);
    if (account.activeMode)
        curl_easy_setopt(h, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, t.errorText);
    return true;
}

size_t store(char* data, size_t size, size_t count, void* target)
{
    // A short count tells libcurl to stop: the disk refused the bytes.
    const qint64 written = static_cast<QSaveFile*>(target)->write(data, qint64(size * count));
    return written < 0 ? 0 : size_t(written);
}

} // namespace

QString fetchFtpFile(const FtpAccount& account, const QString& remoteName, const QString& localPath)
{
    ensureCurlReady();
    const QString failure = QStringLiteral("Не удаётся получить файл %1 с FTP: %2");
    Transfer t;
    QString reason;
    if (!prepare(t, account, remoteName, &reason))
        return failure.arg(remoteName, reason);
    QSaveFile file(localPath);
    if (!file.open(QIODevice::WriteOnly) || !keepNewFilePrivate(file))
        return failure.arg(remoteName, file.errorString());
    curl_easy_setopt(t.curl.get(), CURLOPT_WRITEFUNCTION, &store);
    curl_easy_setopt(t.curl.get(), CURLOPT_WRITEDATA, &file);
    const CURLcode code = curl_easy_perform(t.curl.get());
    if (code != CURLE_OK) {
        file.cancelWriting();
        return failure.arg(remoteName, reasonOf(code, t.errorText));
    }
    if (!file.commit())
        return failure.arg(remoteName, file.errorString());
    return {};
}

QString uploadFtpFile(const FtpAccount& account, const QString& localPath)
{
    ensureCurlReady();
    QFile local(localPath);
    if (!local.open(QIODevice::ReadOnly))
        return local.errorString();
    UploadSource source{local.readAll()};
    Transfer t;
    QString reason;
    if (!prepare(t, account, QFileInfo(localPath).fileName(), &reason))
        return reason;
    CURL* h = t.curl.get();
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, &feedUpload);
    curl_easy_setopt(h, CURLOPT_READDATA, &source);
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(source.bytes.size()));
    const CURLcode code = curl_easy_perform(h);
    return code == CURLE_OK ? QString() : reasonOf(code, t.errorText);
}

rss::FeedTransfers ftpTransfers(const FtpAccount& account)
{
    return {[account](const QString& remoteName, const QString& localPath) {
                QString result;
                runAside([&] { result = fetchFtpFile(account, remoteName, localPath); });
                return result;
            },
            [account](const QString& localPath) {
                QString result;
                runAside([&] { result = uploadFtpFile(account, localPath); });
                return result;
            }};
}

FtpAccount ftpAccount(const rss::FeedSettings& feed)
{
    FtpAccount account;
    account.host = feed.host;
    account.user = feed.user;
    account.password = feed.password;
    account.activeMode = feed.activeMode;
    return account;
}

} // namespace tavrel::io
