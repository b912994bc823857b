#pragma once
// Files by name in the FTP user's start folder: the previous RSS feed fetched, the new one
// uploaded. Binary transfers, passive mode unless the settings ask for active, TLS when the server
// offers it, and every wait bounded.

#include "core/rss/feed_export.h"
#include "io/net/curl_call.h"

#include <QString>

namespace tavrel::io {

struct FtpAccount
{
    QString host; // "Путь": a host name, or host:port
    QString user;
    QString password;
    bool activeMode = false;
    NetOptions options;
};

// Downloads the server's file `remoteName` into `localPath`, which is replaced only by a complete
// copy. Returns an empty text, or "Не удаётся получить файл … с FTP: <reason>".
QString fetchFtpFile(const FtpAccount& account, const QString& remoteName,
                     const QString& localPath);

// Stores the local file under its own name. Returns an empty text, or the reason in Russian.
QString uploadFtpFile(const FtpAccount& account, const QString& localPath);

// The RSS export's transfers through this account, each run aside so that a window stays
// responsive.
rss::FeedTransfers ftpTransfers(const FtpAccount& account);

// The account the RSS settings name.
FtpAccount ftpAccount(const rss::FeedSettings& feed);

} // namespace tavrel::io
