#include "message_store.h"

#include "core/db/database.h"
#include "core/db/work.h"

#include <QSqlQuery>

namespace tavrel::messages {
namespace {

std::optional<QList<Addressee>> readAddressees(QSqlQuery&& q)
{
    if (!q.isActive())
        return std::nullopt;
    QList<Addressee> out;
    while (q.next())
        out.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
    return out;
}

} // namespace

std::optional<QList<Addressee>> everyPupil(const db::Database& db, QString* error)
{
    return readAddressees(db.run(
        QStringLiteral("SELECT Schet, Klass, Scho FROM Ucheniki ORDER BY Schet"), {}, error));
}

std::optional<QList<Addressee>> classPupils(const db::Database& db, const QString& klass,
                                            const QString& scho, QString* error)
{
    if (klass.isEmpty() || scho.isEmpty())
        return QList<Addressee>();
    const db::Dialect& d = db.dialect();
    return readAddressees(db.run(
        QStringLiteral("SELECT Schet, Klass, Scho FROM Ucheniki WHERE %1 AND %2 ORDER BY Schet")
            .arg(d.equalsIgnoringCase(QStringLiteral("Klass"), QStringLiteral("?")),
                 d.equalsIgnoringCase(QStringLiteral("Scho"), QStringLiteral("?"))),
        {klass, scho}, error));
}

std::optional<QList<Addressee>> pupilsByKey(const db::Database& db, const QList<qint64>& keys,
                                            QString* error)
{
    QList<Addressee> out;
    for (qint64 key : keys) {
        std::optional<QList<Addressee>> one = readAddressees(
            db.run(QStringLiteral("SELECT Schet, Klass, Scho FROM Ucheniki WHERE Schet = ?"), {key},
                   error));
        if (!one)
            return std::nullopt;
        out += *one;
    }
    return out;
}

std::optional<int> addMessages(db::Database& db, const QList<Addressee>& to, const QDate& data,
                               const QString& text, QString* error)
{
    db::Transaction tx(db);
    if (!tx.isOpen()) {
        fail(error, tx.error());
        return std::nullopt;
    }
    const QString sql =
        QStringLiteral("INSERT INTO Mess (Ssil, Scho, Klass, Data, Mess) VALUES (?, ?, ?, ?, ?)");
    for (const Addressee& a : to)
        if (!db.run(sql, {a.pupilKey, a.school, a.klass, db.date(data), text}, error).isActive())
            return std::nullopt;
    if (!tx.commit(error))
        return std::nullopt;
    return int(to.size());
}

std::optional<QList<MessageRow>> loadMessages(const db::Database& db, qint64 ssil,
                                              const QDate& from, const QDate& to, QString* error)
{
    QSqlQuery q =
        db.run(QStringLiteral("SELECT Schet, Ssil, Data, Mess, Otp FROM Mess WHERE "
                              "Data >= ? AND Data <= ? AND Ssil = ? ORDER BY Data, Schet"),
               {db.date(from), db.date(to), ssil}, error);
    if (!q.isActive())
        return std::nullopt;
    QList<MessageRow> rows;
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toLongLong(),
                     db::Dialect::readDate(q.value(2)), q.value(3).toString(),
                     q.value(4).toBool()});
    return rows;
}

bool updateMessage(db::Database& db, qint64 key, const QDate& data, const QString& text,
                   QString* error)
{
    return db
        .run(QStringLiteral("UPDATE Mess SET Data = ?, Mess = ? WHERE Schet = ?"),
             {db.date(data), text, key}, error)
        .isActive();
}

std::optional<int> removeSameText(db::Database& db, const QString& text, QString* error)
{
    QSqlQuery q = db.run(
        QStringLiteral("DELETE FROM Mess WHERE %1")
            .arg(db.dialect().equalsIgnoringCase(QStringLiteral("Mess"), QStringLiteral("?"))),
        {text}, error);
    if (!q.isActive())
        return std::nullopt;
    return q.numRowsAffected();
}

} // namespace tavrel::messages
