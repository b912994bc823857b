#include "homework.h"

#include "core/db/database.h"
#include "core/db/work.h"

#include <QSqlQuery>

namespace tavrel::homework {
namespace {

// The pupil's school and class come from the pupil's own record, so a row never names a class
// the pupil is not in.
bool addRow(const db::Database& db, qint64 pupil, const QDate& date, const QString& task,
            const QString& shortName, QString* error)
{
    return db
        .run(QStringLiteral("INSERT INTO DZ (Ssil, Scho, Klass, Data, DZ, PrKn) "
                            "SELECT Schet, Scho, Klass, ?, ?, ? FROM Ucheniki WHERE Schet = ?"),
             {db.date(date), db::textValue(task), db::textValue(shortName), pupil}, error)
        .isActive();
}

} // namespace

QString missingWarning(const QString& task, const QString& subject)
{
    QString missing;
    if (task.isEmpty())
        missing += QStringLiteral("домашнее задание ");
    if (subject == kNoSubject)
        missing += QStringLiteral("предмет");
    return missing.isEmpty() ? QString() : QStringLiteral("Не ввели ") + missing;
}

std::optional<QString> shortNameOf(const db::Database& db, const QString& subject, QString* error)
{
    QString failure;
    const auto shortName = db.scalar(
        QStringLiteral("SELECT KratNaz FROM Predmets WHERE %1 ORDER BY Schet")
            .arg(db.dialect().equalsIgnoringCase(QStringLiteral("Predmet"), QStringLiteral("?"))),
        {subject}, &failure);
    if (!shortName) {
        fail(error, failure.isEmpty()
                        ? QStringLiteral("Предмета «%1» нет в списке предметов.").arg(subject)
                        : failure);
        return std::nullopt;
    }
    return shortName->toString();
}

bool storeWithoutTimetable(db::Database& db, const QList<qint64>& pupils, const QDate& date,
                           const QString& task, const QString& shortName, QString* error)
{
    return db::inTransaction(db, error, [&] {
        for (const qint64 pupil : pupils)
            if (!addRow(db, pupil, date, task, shortName, error))
                return false;
        return true;
    });
}

bool storeByTimetable(db::Database& db, const QList<qint64>& pupils, const QDate& date,
                      const QList<schedule::Lesson>& lessons, QString* error)
{
    return db::inTransaction(db, error, [&] {
        for (const qint64 pupil : pupils) {
            if (!db.run(QStringLiteral("DELETE FROM DZ WHERE Ssil = ? AND Data = ?"),
                        {pupil, db.date(date)}, error)
                     .isActive())
                return false;
            for (const schedule::Lesson& lesson : lessons)
                if (!addRow(db, pupil, date, lesson.task, lesson.shortSubject, error))
                    return false;
        }
        return true;
    });
}

std::optional<QList<Entry>> load(const db::Database& db, qint64 pupil, const QDate& from,
                                 const QDate& to, QString* error)
{
    QSqlQuery q =
        db.run(QStringLiteral("SELECT Schet, Data, PrKn, DZ, Otp FROM DZ "
                              "WHERE Data >= ? AND Data <= ? AND Ssil = ? ORDER BY Schet"),
               {db.date(from), db.date(to), pupil}, error);
    if (!q.isActive())
        return std::nullopt;
    QList<Entry> entries;
    while (q.next())
        entries.append({q.value(0).toLongLong(), db::Dialect::readDate(q.value(1)),
                        q.value(2).toString(), q.value(3).toString(), q.value(4).toBool()});
    return entries;
}

bool removeEverywhere(db::Database& db, const QString& task, const QDate& date, QString* error)
{
    return db
        .run(QStringLiteral("DELETE FROM DZ WHERE %1 AND Data = ?")
                 .arg(db.dialect().equalsIgnoringCase(QStringLiteral("DZ"), QStringLiteral("?"))),
             {db::textValue(task), db.date(date)}, error)
        .isActive();
}

} // namespace tavrel::homework
