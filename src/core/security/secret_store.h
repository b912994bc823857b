#pragma once
// Passwords the program needs in clear to log in elsewhere (the mail server, the SMS gateway,
// later FTP and MySQL). They stay out of Tavrel.ini, the store and every log: they live in a
// file of the data folder that only its owner may read.

#include <QJsonObject>
#include <QString>

#include <optional>

namespace tavrel::db {
class Database;
}
namespace tavrel::settings {
class Settings;
}

namespace tavrel::security {

class SecretStore
{
public:
    static constexpr auto kFileName = "Tavrel.secrets";

    // Names under which the program keeps its passwords.
    static constexpr auto kSmtp = "smtp";
    static constexpr auto kSoap = "soap";
    static constexpr auto kFtp = "ftp";

    explicit SecretStore(const QString& dataFolder);

    const QString& filePath() const { return m_path; }

    // The secret kept under the name; nothing when none is kept or the file cannot be read
    // (then *error says why).
    std::optional<QString> get(const QString& name, QString* error = nullptr) const;

    // The file is rewritten whole, with permissions for its owner only; on failure nothing
    // changes and *error says why.
    bool set(const QString& name, const QString& secret, QString* error = nullptr) const;
    bool remove(const QString& name, QString* error = nullptr) const;

private:
    std::optional<QJsonObject> load(QString* error) const;
    bool save(const QJsonObject& all, QString* error) const;

    QString m_path;
};

// The gateway account's password; empty when none is kept, nothing when the store cannot be read
// (then *error says why). One that older files kept in Tavrel.ini (Soap/pas) is used, moved into
// the store and taken out of the file; *error tells when that move failed.
std::optional<QString> gatewayPassword(const SecretStore& store, const settings::Settings& settings,
                                       QString* error = nullptr);

// The mailbox password, empty or nothing as for the gateway's. Older files kept it in the email
// table and in Tavrel.ini (Smtp/ServerPassword); such a copy is used, moved into the store and
// cleared where it was.
std::optional<QString> mailPassword(const SecretStore& store, const settings::Settings& settings,
                                    db::Database& db, QString* error = nullptr);

// Puts the mailbox password into the store and clears the copies older files kept.
bool storeMailPassword(const SecretStore& store, const settings::Settings& settings,
                       db::Database& db, const QString& password, QString* error = nullptr);

// Puts the gateway password into the store and clears the copy older files kept.
bool storeGatewayPassword(const SecretStore& store, const settings::Settings& settings,
                          const QString& password, QString* error = nullptr);

// The FTP password of the RSS export, empty or nothing as for the gateway's. One that older files
// kept in Tavrel.ini (rss/pass) is used, moved into the store and taken out of the file.
std::optional<QString> ftpPassword(const SecretStore& store, const settings::Settings& settings,
                                   QString* error = nullptr);

// Puts the FTP password into the store and clears the copy older files kept.
bool storeFtpPassword(const SecretStore& store, const settings::Settings& settings,
                      const QString& password, QString* error = nullptr);

} // namespace tavrel::security
