#pragma once
// The school's mailbox, kept twice: in Tavrel.ini, from which the mailbox window fills its
// fields, and in the email table, which sending reads. The password is in neither: it lives in
// the secret store.

#include "mail_channel.h"

#include <QString>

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

namespace tavrel::io {

struct Mailbox
{
    QString email;    // "E-mail:"
    QString smtp;     // "Отправка почты (SMTP):"
    QString pop;      // "Получение почты (POP):"
    QString login;    // "Логин:"
    QString password; // "Пароль:"
    QString tema;     // "Тема в сообщении:"
    QString zipEmail; // "E-mail для отправки базы:"
    QString zipEmailTema;

    // The first five must be filled before the window may save them.
    bool hasRequiredFields() const;
};

// The fields from Tavrel.ini with the window's defaults, the password from the
// store (a copy older files kept is moved there on the way; *error tells when that failed) (Chten).
Mailbox readMailbox(db::Database& db, const settings::Settings& settings,
                    const security::SecretStore& secrets, QString* error = nullptr);

// MailboxWindow "OK": the password into the store, the email row and the settings file's keys, so
// both places say the same. The password is written to neither of them.
bool saveMailbox(db::Database& db, const settings::Settings& settings,
                 const security::SecretStore& secrets, const Mailbox& mailbox,
                 QString* error = nullptr);

// What sending needs, read from the email table and the store at the moment of use; nothing when
// either cannot be read (*error says why). *error also tells when a password older files kept
// could not be moved into the store (the account is still returned with it).
std::optional<MailAccount> readMailAccount(db::Database& db, const settings::Settings& settings,
                                           const security::SecretStore& secrets,
                                           QString* error = nullptr);

} // namespace tavrel::io
