#include "mailbox.h"

#include "core/db/database.h"
#include "core/db/first_row.h"
#include "core/security/secret_store.h"
#include "core/settings/settings.h"

namespace tavrel::io {
namespace {

// Section and key of each field kept in the settings file, in the order the window writes them.
struct IniField
{
    const char* section;
    const char* key;
    QString Mailbox::*field;
};
const IniField kIniFields[] = {
    {"Smtp", "ServerName", &Mailbox::smtp},
    {"Pop", "ServerName", &Mailbox::pop},
    {"Smtp", "ServerUser", &Mailbox::login},
    {"Email", "PersonalEmail", &Mailbox::email},
    {"Email", "Tema", &Mailbox::tema},
    {"Email", "ZipEmail", &Mailbox::zipEmail},
    {"Email", "ZipEmailTema", &Mailbox::zipEmailTema},
};

const QStringList kTableColumns{QStringLiteral("email"),    QStringLiteral("smtp"),
                                QStringLiteral("pop"),      QStringLiteral("login"),
                                QStringLiteral("password"), QStringLiteral("tema")};

const QString kDefaultPassword = QStringLiteral("Пароль");

} // namespace

bool Mailbox::hasRequiredFields() const
{
    return !email.isEmpty() && !smtp.isEmpty() && !pop.isEmpty() && !login.isEmpty() &&
           !password.isEmpty();
}

Mailbox readMailbox(db::Database& db, const settings::Settings& settings,
                    const security::SecretStore& secrets, QString* error)
{
    Mailbox box;
    for (const IniField& f : kIniFields)
        box.*f.field = f.field == &Mailbox::zipEmail
                           ? settings.zipEmail(settings::ZipEmailReader::MailboxWindow)
                           : settings.value(QLatin1String(f.section), QLatin1String(f.key));
    box.password = security::mailPassword(secrets, settings, db, error).value_or(QString());
    if (box.password.isEmpty())
        box.password = kDefaultPassword;
    return box;
}

bool saveMailbox(db::Database& db, const settings::Settings& settings,
                 const security::SecretStore& secrets, const Mailbox& box, QString* error)
{
    if (!security::storeMailPassword(secrets, settings, db, box.password, error))
        return false;
    if (!db::writeFirstRow(db, QStringLiteral("email"), kTableColumns,
                           {box.email, box.smtp, box.pop, box.login, QVariant(), box.tema}, error))
        return false;
    for (const IniField& f : kIniFields)
        if (!settings.setValue(QLatin1String(f.section), QLatin1String(f.key), box.*f.field, error))
            return false;
    return true;
}

std::optional<MailAccount> readMailAccount(db::Database& db, const settings::Settings& settings,
                                           const security::SecretStore& secrets, QString* error)
{
    MailAccount account;
    QSqlQuery row = db::firstRow(db, QStringLiteral("email"),
                                 {QStringLiteral("email"), QStringLiteral("smtp"),
                                  QStringLiteral("login"), QStringLiteral("tema")},
                                 error);
    if (!row.isActive())
        return std::nullopt;
    if (row.next()) {
        account.from = row.value(0).toString().trimmed();
        account.server = row.value(1).toString().trimmed();
        account.login = row.value(2).toString();
        account.subject = row.value(3).toString();
    }
    const std::optional<QString> password = security::mailPassword(secrets, settings, db, error);
    if (!password)
        return std::nullopt;
    account.password = *password;
    return account;
}

} // namespace tavrel::io
