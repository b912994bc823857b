#include "record_rows.h"

#include "core/db/database.h"

namespace tavrel::records {

// Table names come from this list only, never from outside input.
QString tableName(RecordTable table)
{
    switch (table) {
    case RecordTable::Base:
        return QStringLiteral("Base");
    case RecordTable::Mess:
        return QStringLiteral("Mess");
    case RecordTable::DZ:
        return QStringLiteral("DZ");
    }
    return {};
}

namespace {

void setError(QString* target, const QString& text)
{
    if (target)
        *target = text;
}

} // namespace

bool setSent(db::Database& db, RecordTable table, const QList<qint64>& keys, bool sent,
             QString* error)
{
    db::Transaction tx(db);
    if (!tx.isOpen()) {
        setError(error, tx.error());
        return false;
    }
    const QString sql =
        QStringLiteral("UPDATE %1 SET Otp = ? WHERE Schet = ?").arg(tableName(table));
    for (qint64 key : keys)
        if (!db.run(sql, {sent, key}, error).isActive())
            return false;
    return tx.commit(error);
}

bool toggleSent(db::Database& db, RecordTable table, qint64 key, QString* error)
{
    const QString name = tableName(table);
    const std::optional<QVariant> now =
        db.scalar(QStringLiteral("SELECT Otp FROM %1 WHERE Schet = ?").arg(name), {key}, error);
    if (!now) {
        if (error && error->isEmpty())
            *error = QStringLiteral("Запись не найдена: её уже удалили.");
        return false;
    }
    return db
        .run(QStringLiteral("UPDATE %1 SET Otp = ? WHERE Schet = ?").arg(name),
             {!now->toBool(), key}, error)
        .isActive();
}

bool removeRecord(db::Database& db, RecordTable table, qint64 key, QString* error)
{
    return db
        .run(QStringLiteral("DELETE FROM %1 WHERE Schet = ?").arg(tableName(table)), {key}, error)
        .isActive();
}

} // namespace tavrel::records
