#include "first_row.h"

#include "work.h"

namespace tavrel::db {

QSqlQuery firstRow(const Database& db, const QString& table, const QStringList& columns,
                   QString* error)
{
    return db.run(
        QStringLiteral("SELECT %1 FROM %2 ORDER BY Schet").arg(columns.join(u", "), table), {},
        error);
}

bool writeFirstRow(Database& db, const QString& table, const QStringList& columns,
                   QVariantList values, QString* error)
{
    QString why;
    const auto key = db.scalar(QStringLiteral("SELECT MIN(Schet) FROM %1").arg(table), {}, &why);
    if (!why.isEmpty())
        return fail(error, why);
    QString sql;
    if (key && !key->isNull()) {
        sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE Schet = ?")
                  .arg(table, columns.join(QStringLiteral(" = ?, ")));
        values << *key;
    } else {
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(table, columns.join(u", "),
                       QStringList(columns.size(), QStringLiteral("?")).join(u", "));
    }
    return db.run(sql, values, error).isActive();
}

} // namespace tavrel::db
