#include "user_store.h"

#include "password.h"

#include "core/db/database.h"
#include "core/db/schema.h"
#include "core/settings/settings.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace tavrel::security {
namespace {

QString rightColumns()
{
    QStringList cols;
    for (const RightDef& r : rightDefs())
        cols << QLatin1String(r.code);
    return cols.join(u", ");
}

UserRow readUser(const QSqlQuery& q)
{
    UserRow row;
    row.key = q.value(0).toLongLong();
    row.login = q.value(1).toString();
    int column = 2;
    for (const RightDef& r : rightDefs())
        row.rights.insert(QLatin1String(r.code), q.value(column++).toBool());
    return row;
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

bool UserStore::hasUsers() const
{
    return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Prav")).value_or(0).toLongLong() > 0;
}

QList<UserRow> UserStore::users() const
{
    QSqlQuery q =
        m_db.run(QStringLiteral("SELECT Schet, Login, %1 FROM Prav ORDER BY %2")
                     .arg(rightColumns(), m_db.dialect().russianOrder(QStringLiteral("Login"))));
    QList<UserRow> list;
    while (q.next())
        list << readUser(q);
    return list;
}

std::optional<UserRow> UserStore::find(const QString& login) const
{
    QSqlQuery q =
        m_db.run(QStringLiteral("SELECT Schet, Login, %1 FROM Prav WHERE %2 ORDER BY Schet")
                     .arg(rightColumns(), m_db.dialect().equalsIgnoringCase(QStringLiteral("Login"),
                                                                            QStringLiteral("?"))),
                 {login});
    if (!q.next())
        return std::nullopt;
    return readUser(q);
}

bool UserStore::add(const QString& login, QString* error)
{
    // An empty login would sign in with OK on an empty login dialog.
    if (login.trimmed().isEmpty()) {
        setError(error, QStringLiteral("Имя пользователя не может быть пустым."));
        return false;
    }
    if (const auto tooLong = db::tooLongFor(QStringLiteral("Prav"), QStringLiteral("Login"),
                                            QStringLiteral("Пользователь"), login)) {
        setError(error, *tooLong);
        return false;
    }
    return m_db
        .run(QStringLiteral("INSERT INTO Prav (Login, Pass) VALUES (?, ?)"), {login, QString()},
             error)
        .isActive();
}

bool UserStore::remove(qint64 key, QString* error)
{
    const auto login = m_db.scalar(QStringLiteral("SELECT Login FROM Prav WHERE Schet = ?"), {key});
    if (login && login->toString() == kAdministrator) {
        setError(error, QStringLiteral("Нельзя удалить Администратора!"));
        return false;
    }
    return m_db.run(QStringLiteral("DELETE FROM Prav WHERE Schet = ?"), {key}, error).isActive();
}

bool UserStore::setRights(qint64 key, const RightSet& rights, QString* error)
{
    QStringList assignments;
    QVariantList values;
    for (const RightDef& r : rightDefs()) {
        assignments << QLatin1String(r.code) + QStringLiteral(" = ?");
        values << rights.value(QLatin1String(r.code), false);
    }
    values << key;
    return m_db
        .run(QStringLiteral("UPDATE Prav SET %1 WHERE Schet = ?").arg(assignments.join(u", ")),
             values, error)
        .isActive();
}

QString UserStore::storedPassword(qint64 key, bool* found) const
{
    const auto pass = m_db.scalar(QStringLiteral("SELECT Pass FROM Prav WHERE Schet = ?"), {key});
    *found = pass.has_value();
    return pass ? pass->toString() : QString();
}

bool UserStore::storePassword(qint64 key, const QString& password, QString* error) const
{
    return m_db
        .run(QStringLiteral("UPDATE Prav SET Pass = ? WHERE Schet = ?"),
             {hashPassword(password), key}, error)
        .isActive();
}

std::optional<QString> UserStore::logIn(const QString& login, const QString& password) const
{
    const auto user = find(login);
    if (!user)
        return std::nullopt;
    bool found = false;
    const QString stored = storedPassword(user->key, &found);
    switch (checkPassword(stored, password)) {
    case PasswordCheck::Wrong:
        return std::nullopt;
    case PasswordCheck::RightButStoredAsTyped:
        storePassword(user->key, password, nullptr);
        break;
    case PasswordCheck::Right:
        break;
    }
    return user->login;
}

PasswordChange UserStore::changePassword(qint64 key, const QString& oldPassword,
                                         const QString& newPassword, QString* error)
{
    bool found = false;
    const QString stored = storedPassword(key, &found);
    if (!found) {
        setError(error, QStringLiteral("Пользователь не найден."));
        return PasswordChange::Failed;
    }
    if (checkPassword(stored, oldPassword) == PasswordCheck::Wrong)
        return PasswordChange::WrongPassword;
    return storePassword(key, newPassword, error) ? PasswordChange::Changed
                                                  : PasswordChange::Failed;
}

bool userControlActive(const settings::Settings& settings, const UserStore& users)
{
    return settings.isOn(QStringLiteral("Pass"), QStringLiteral("Zap")) && users.hasUsers();
}

std::optional<RightSet> restrictionsFor(const UserStore& users, const SignedInUser& signedInUser)
{
    if (!signedInUser || *signedInUser == kAdministrator)
        return std::nullopt;
    const auto user = users.find(*signedInUser);
    return user ? user->rights : RightSet();
}

} // namespace tavrel::security
