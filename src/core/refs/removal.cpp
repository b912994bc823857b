#include "removal.h"

#include "core/db/database.h"

namespace tavrel::refs {
namespace {

// `column` names the class or the school in Ucheniki and Ras as in the reference table itself.
bool deleteWithPupils(db::Database& db, const QString& table, const QString& column, qint64 key,
                      QString* error)
{
    QString why;
    const auto fail = [&](const QString& what) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(what, why);
        return false;
    };
    db::Transaction tx(db);
    if (!tx.isOpen()) {
        why = tx.error();
        return fail(QStringLiteral("Не удалось начать удаление"));
    }
    const auto name = db.scalar(
        QStringLiteral("SELECT %1 FROM %2 WHERE Schet = ?").arg(column, table), {key}, &why);
    if (!name)
        return fail(QStringLiteral("Запись для удаления не найдена"));
    const QString matches = db.dialect().equalsIgnoringCase(column, QStringLiteral("?"));
    const QString nameText = name->toString();
    if (!deletePupilsOf(db, column, nameText, &why) ||
        !db.run(QStringLiteral("DELETE FROM Ras WHERE ") + matches, {nameText}, &why).isActive())
        return fail(QStringLiteral("Не удалось удалить"));
    if (!db.run(QStringLiteral("DELETE FROM %1 WHERE Schet = ?").arg(table), {key}, &why)
             .isActive())
        return fail(QStringLiteral("Не удалось удалить"));
    if (!tx.commit(&why))
        return fail(QStringLiteral("Не удалось удалить"));
    return true;
}

} // namespace

bool deletePupilsOf(db::Database& db, const QString& column, const QString& name, QString* error)
{
    const QString matches = db.dialect().equalsIgnoringCase(column, QStringLiteral("?"));
    const QString ofPupils =
        QStringLiteral("Ssil IN (SELECT Schet FROM Ucheniki WHERE %1)").arg(matches);
    const QString statements[] = {
        QStringLiteral("DELETE FROM Base WHERE ") + ofPupils,
        QStringLiteral("DELETE FROM Mess WHERE ") + ofPupils,
        QStringLiteral("DELETE FROM DZ WHERE ") + ofPupils,
        QStringLiteral("DELETE FROM Ucheniki WHERE ") + matches,
    };
    for (const QString& sql : statements)
        if (!db.run(sql, {name}, error).isActive())
            return false;
    return true;
}

bool deleteClass(db::Database& db, qint64 key, QString* error)
{
    return deleteWithPupils(db, QStringLiteral("Klass"), QStringLiteral("Klass"), key, error);
}

bool deleteSchool(db::Database& db, qint64 key, QString* error)
{
    return deleteWithPupils(db, QStringLiteral("Scho"), QStringLiteral("Scho"), key, error);
}

} // namespace tavrel::refs
