#include "secret_store.h"

#include "core/common/private_files.h"
#include "core/db/database.h"
#include "core/settings/settings.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

namespace tavrel::security {
namespace {

const QString kSmtpSection = QStringLiteral("Smtp");
const QString kSmtpKey = QStringLiteral("ServerPassword");
const QString kSoapSection = QStringLiteral("Soap");
const QString kSoapKey = QStringLiteral("pas");
const QString kFtpSection = QStringLiteral("rss");
const QString kFtpKey = QStringLiteral("pass");

// A password an older file left in Tavrel.ini: nothing when the key is missing or empty.
std::optional<QString> iniPassword(const settings::Settings& settings, const QString& section,
                                   const QString& key)
{
    const QString value = settings.value(section, key, QString());
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}

std::optional<QString> tablePassword(const db::Database& db)
{
    QSqlQuery q = db.run(QStringLiteral("SELECT password FROM email ORDER BY Schet"));
    while (q.next())
        if (const QString value = q.value(0).toString(); !value.isEmpty())
            return value;
    return std::nullopt;
}

bool clearMailCopies(const settings::Settings& settings, db::Database& db, QString* error)
{
    return db.run(QStringLiteral("UPDATE email SET password = NULL WHERE password IS NOT NULL"), {},
                  error)
               .isActive() &&
           settings.remove(kSmtpSection, kSmtpKey, error);
}

// The store's password under the name: empty when none is kept, nothing when the store cannot be
// read.
std::optional<QString> storedPassword(const SecretStore& store, const QString& name, QString* error)
{
    QString readError;
    const std::optional<QString> kept = store.get(name, &readError);
    if (!readError.isEmpty()) {
        if (error)
            *error = readError;
        return std::nullopt;
    }
    return kept.value_or(QString());
}

// A password kept under `name` whose older copy lived in Tavrel.ini only.
std::optional<QString> movedIniPassword(const SecretStore& store,
                                        const settings::Settings& settings, const QString& name,
                                        const QString& section, const QString& key, QString* error)
{
    if (const auto legacy = iniPassword(settings, section, key)) {
        // Kept where it was when the store cannot take it: the password is not lost.
        if (store.set(name, *legacy, error))
            settings.remove(section, key, error);
        return *legacy;
    }
    return storedPassword(store, name, error);
}

} // namespace

SecretStore::SecretStore(const QString& dataFolder)
    : m_path(QDir(dataFolder).filePath(QString::fromLatin1(kFileName)))
{
}

std::optional<QJsonObject> SecretStore::load(QString* error) const
{
    QFile file(m_path);
    if (!file.exists())
        return QJsonObject();
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Не удалось прочитать файл паролей %1: %2")
                         .arg(m_path, file.errorString());
        return std::nullopt;
    }
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parse);
    if (!doc.isObject()) {
        // Overwriting a damaged file would lose the passwords it may still hold.
        if (error)
            *error =
                QStringLiteral("Файл паролей %1 повреждён; исправьте или удалите его.").arg(m_path);
        return std::nullopt;
    }
    return doc.object();
}

bool SecretStore::save(const QJsonObject& all, QString* error) const
{
    QSaveFile file(m_path);
    bool ok = file.open(QIODevice::WriteOnly) && file.setPermissions(kOwnerOnly);
    const QByteArray bytes = QJsonDocument(all).toJson(QJsonDocument::Indented);
    ok = ok && file.write(bytes) == bytes.size() && file.commit();
    // The replaced file's mode may have been carried over; the password file is the owner's only.
    ok = ok && QFile::setPermissions(m_path, kOwnerOnly);
    if (!ok && error)
        *error = QStringLiteral("Не удалось сохранить файл паролей %1: %2")
                     .arg(m_path, file.errorString());
    return ok;
}

std::optional<QString> SecretStore::get(const QString& name, QString* error) const
{
    const auto all = load(error);
    if (!all || !all->contains(name))
        return std::nullopt;
    return all->value(name).toString();
}

bool SecretStore::set(const QString& name, const QString& secret, QString* error) const
{
    auto all = load(error);
    if (!all)
        return false;
    all->insert(name, secret);
    return save(*all, error);
}

bool SecretStore::remove(const QString& name, QString* error) const
{
    auto all = load(error);
    if (!all)
        return false;
    if (!all->contains(name))
        return true;
    all->remove(name);
    return save(*all, error);
}

std::optional<QString> gatewayPassword(const SecretStore& store, const settings::Settings& settings,
                                       QString* error)
{
    return movedIniPassword(store, settings, QString::fromLatin1(SecretStore::kSoap), kSoapSection,
                            kSoapKey, error);
}

std::optional<QString> mailPassword(const SecretStore& store, const settings::Settings& settings,
                                    db::Database& db, QString* error)
{
    // The table is what sending read, so its copy wins over the settings file's.
    auto legacy = tablePassword(db);
    if (!legacy)
        legacy = iniPassword(settings, kSmtpSection, kSmtpKey);
    if (legacy) {
        storeMailPassword(store, settings, db, *legacy, error);
        return *legacy;
    }
    return storedPassword(store, QString::fromLatin1(SecretStore::kSmtp), error);
}

bool storeMailPassword(const SecretStore& store, const settings::Settings& settings,
                       db::Database& db, const QString& password, QString* error)
{
    return store.set(QString::fromLatin1(SecretStore::kSmtp), password, error) &&
           clearMailCopies(settings, db, error);
}

bool storeGatewayPassword(const SecretStore& store, const settings::Settings& settings,
                          const QString& password, QString* error)
{
    return store.set(QString::fromLatin1(SecretStore::kSoap), password, error) &&
           settings.remove(kSoapSection, kSoapKey, error);
}

std::optional<QString> ftpPassword(const SecretStore& store, const settings::Settings& settings,
                                   QString* error)
{
    return movedIniPassword(store, settings, QString::fromLatin1(SecretStore::kFtp), kFtpSection,
                            kFtpKey, error);
}

bool storeFtpPassword(const SecretStore& store, const settings::Settings& settings,
                      const QString& password, QString* error)
{
    return store.set(QString::fromLatin1(SecretStore::kFtp), password, error) &&
           settings.remove(kFtpSection, kFtpKey, error);
}

} // namespace tavrel::security
