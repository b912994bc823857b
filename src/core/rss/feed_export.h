#pragma once
// The RSS feed of a period's unsent grades, messages and homework, one item per pupil, that the
// school's web site shows to parents. The previous feed is fetched first and its items follow the
// new ones, so every published file carries all that was published before.

#include "core/common/operation_result.h"
#include "core/sms/outbox.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <functional>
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

namespace tavrel::rss {

struct Recipients
{
    enum Kind { All, Class, Pupil };
    Kind kind = All;
    QString klass;
    qint64 pupil = 0; // Ucheniki.Schet, for Pupil
};

struct FeedPeriod
{
    QDate from;
    QDate to;
};

// The channel's own lines and the FTP server's login (section `rss`; the password is kept in the
// secret store).
struct FeedSettings
{
    QString title;
    QString link;
    QString description;
    QString host; // "Путь": a host name, or host:port
    QString user;
    QString password;
    bool activeMode = false; // `rss`/`active` = "1"; passive otherwise
};

// The settings with the password from the store; a password older files kept in `rss`/`pass` is
// moved there on the way (*error tells when that failed).
FeedSettings readFeedSettings(const settings::Settings& settings,
                              const security::SecretStore& secrets, QString* error = nullptr);
bool saveFeedSettings(const settings::Settings& settings, const security::SecretStore& secrets,
                      const FeedSettings& feed, QString* error = nullptr);

// The pupils with an unsent record of the period in the chosen scope, by key (Zapros).
std::optional<QList<qint64>> pupilsWithUnsentRecords(const db::Database& db,
                                                     const FeedPeriod& period,
                                                     const Recipients& recipients,
                                                     QString* error = nullptr);

// One outgoing-list row per pupil: class, names, the item text in `text`, the number in
// `address` and the pupil's ID in `shownText` (the column `pass`) (vic).
std::optional<QList<sms::OutgoingRow>> feedItems(const db::Database& db,
                                                 const QList<qint64>& pupils,
                                                 const FeedPeriod& period,
                                                 QString* error = nullptr);

// Selects, builds the rows and puts them into the outgoing list in place of what it held (sozd).
std::optional<QList<sms::OutgoingRow>> rebuildFeedOutbox(db::Database& db, const FeedPeriod& period,
                                                         const Recipients& recipients,
                                                         QString* error = nullptr);

// The items of a published feed: from its first line "<item>" up to its first line "</channel>"
// (or its end), bytes unchanged, each line ended with CR LF.
QByteArray olderItems(const QByteArray& previousFeed);

// The whole file in Windows-1251 with CR LF line ends. Values are escaped for XML; a character
// the code page lacks is written as a character reference.
QByteArray feedBytes(const FeedSettings& channel, const QList<sms::OutgoingRow>& items,
                     const QByteArray& previousFeed, const QDate& today);

// The file that holds the previous feed, beside the exported one.
QString previousFeedPath(const QString& feedPath);

// How the export reaches the FTP server; each returns an empty text on success, else the reason
// in Russian.
struct FeedTransfers
{
    // Downloads the server's file of that name into the local path.
    std::function<QString(const QString& remoteName, const QString& localPath)> fetch;
    // Uploads the local file under its own name.
    std::function<QString(const QString& localPath)> upload;
};

inline constexpr auto kUploadFailed = "Не удаётся загрузить файл на FTP";

struct FeedExport
{
    FeedPeriod period;
    Recipients recipients;
    QString path; // the local file; the server's file has its name
    bool upload = true;
    QDate today;
};

// Fetches the previous feed (without it nothing is touched), rebuilds the outgoing list, writes
// the file whole and, when asked, uploads it. A failed upload leaves the written file.
OperationResult exportFeed(db::Database& db, const FeedSettings& channel, const FeedExport& request,
                           const FeedTransfers& transfers);

} // namespace tavrel::rss
