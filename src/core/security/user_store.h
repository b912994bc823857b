#pragma once
// Users of the program (table Prav): logins, passwords and rights.

#include "rights.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrel::db {
class Database;
}
namespace tavrel::settings {
class Settings;
}

namespace tavrel::security {

struct UserRow
{
    qint64 key = 0;
    QString login;
    RightSet rights;
};

enum class PasswordChange { Changed, WrongPassword, Failed };

class UserStore
{
public:
    explicit UserStore(db::Database& db) : m_db(db) {}

    bool hasUsers() const;
    // Every user in login order.
    QList<UserRow> users() const;
    // The user of that login (letter case ignored), or nothing.
    std::optional<UserRow> find(const QString& login) const;

    // A new user with an empty password and no rights. An empty or blank login is refused with
    // a message; names are not checked for repeats.
    bool add(const QString& login, QString* error = nullptr);
    // Refused for "Администратор".
    bool remove(qint64 key, QString* error = nullptr);
    bool setRights(qint64 key, const RightSet& rights, QString* error = nullptr);

    // The login as stored when the password matches; nothing for an unknown user or a wrong
    // password, and nothing with *error saying why when the password cannot be checked. A
    // password still kept as typed is replaced by its hash on the way.
    std::optional<QString> logIn(const QString& login, const QString& password,
                                 QString* error = nullptr) const;

    // An empty old password is accepted while the stored one is empty.
    PasswordChange changePassword(qint64 key, const QString& oldPassword,
                                  const QString& newPassword, QString* error = nullptr);

private:
    QString storedPassword(qint64 key, bool* found) const;
    bool storePassword(qint64 key, const QString& password, QString* error) const;

    db::Database& m_db;
};

// Whether start-up must ask for a login: user control is on and there is at least one user.
bool userControlActive(const settings::Settings& settings, const UserStore& users);

// Who signed in at start-up: nothing when no login took place (user control off, or no users);
// otherwise the login as stored, which a row made outside the program may hold empty.
using SignedInUser = std::optional<QString>;

// The rights that restrict the signed-in user's controls, or nothing when no restriction
// applies: no one signed in, or "Администратор". A signed-in user always has the rights of
// that user's row, an empty login included; one whose row has gone since has none.
std::optional<RightSet> restrictionsFor(const UserStore& users, const SignedInUser& signedInUser);

} // namespace tavrel::security
