#include "lessons.h"

#include "core/db/database.h"
#include "core/db/row_writer.h"
#include "core/db/work.h"

#include <QSqlQuery>

namespace tavrel::schedule {
namespace {

// The condition that picks one day's rows, with its values in `values`.
QString dayCondition(const db::Database& db, const Day& day, QVariantList& values)
{
    const db::Dialect& d = db.dialect();
    values << day.weekday << day.klass << day.school;
    return QStringLiteral("dn = ? AND %1 AND %2")
        .arg(d.equalsIgnoringCase(QStringLiteral("klass"), QStringLiteral("?")),
             d.equalsIgnoringCase(QStringLiteral("Scho"), QStringLiteral("?")));
}

bool run(const db::Database& db, const QString& sql, const QVariantList& values, QString* error)
{
    return db.run(sql, values, error).isActive();
}

std::optional<int> lessonCount(const db::Database& db, const Day& day, QString* error)
{
    QVariantList values;
    const QString where = dayCondition(db, day, values);
    const auto count =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM Ras WHERE ") + where, values, error);
    if (!count)
        return std::nullopt;
    return count->toInt();
}

std::optional<qint64> addRow(const db::Database& db, const Day& day, int number,
                             const refs::Subject& subject, QString* error)
{
    db::RowWriter writer(db, QStringLiteral("Ras"),
                         {QStringLiteral("klass"), QStringLiteral("dn"), QStringLiteral("por"),
                          QStringLiteral("predmet"), QStringLiteral("prkn"),
                          QStringLiteral("Scho")});
    if (!writer.append(
            {day.klass, day.weekday, number, subject.name, subject.shortName, day.school})) {
        fail(error, writer.error());
        return std::nullopt;
    }
    return writer.lastKey();
}

bool setColumn(db::Database& db, const char* column, const QVariant& value, qint64 key,
               QString* error)
{
    return run(db,
               QStringLiteral("UPDATE Ras SET %1 = ? WHERE Schet = ?").arg(QLatin1String(column)),
               {value, key}, error);
}

} // namespace

QString weekdayName(int dn)
{
    static const char16_t* const kNames[] = {u"Понедельник", u"Вторник", u"Среда",      u"Четверг",
                                             u"Пятница",     u"Суббота", u"Воскресенье"};
    return dn >= kFirstDay && dn <= kSunday ? QString::fromUtf16(kNames[dn - 1]) : QString();
}

std::optional<QList<Lesson>> loadDay(const db::Database& db, const Day& day, QString* error)
{
    QVariantList values;
    const QString where = dayCondition(db, day, values);
    QSqlQuery q = db.run(QStringLiteral("SELECT Schet, por, predmet, prkn, vosp, zad FROM Ras "
                                        "WHERE %1 ORDER BY por, Schet")
                             .arg(where),
                         values, error);
    if (!q.isActive())
        return std::nullopt;
    QList<Lesson> lessons;
    while (q.next())
        lessons.append({q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toString(),
                        q.value(3).toString(), q.value(4).toString(), q.value(5).toString()});
    return lessons;
}

std::optional<qint64> appendLesson(db::Database& db, const Day& day, const refs::Subject& subject,
                                   QString* error)
{
    return db::inTransaction(db, error, [&]() -> std::optional<qint64> {
        const auto count = lessonCount(db, day, error);
        if (!count)
            return std::nullopt;
        return addRow(db, day, *count + 1, subject, error);
    });
}

std::optional<qint64> insertLesson(db::Database& db, const Day& day, int number,
                                   const refs::Subject& subject, QString* error)
{
    return db::inTransaction(db, error, [&]() -> std::optional<qint64> {
        QVariantList values;
        const QString where = dayCondition(db, day, values);
        values << number;
        if (!run(db,
                 QStringLiteral("UPDATE Ras SET por = por + 1 WHERE %1 AND por >= ?").arg(where),
                 values, error))
            return std::nullopt;
        return addRow(db, day, number, subject, error);
    });
}

bool deleteLesson(db::Database& db, qint64 key, const Day& day, QString* error)
{
    return db::inTransaction(db, error, [&]() -> bool {
        if (!run(db, QStringLiteral("DELETE FROM Ras WHERE Schet = ?"), {key}, error))
            return false;
        const auto lessons = loadDay(db, day, error);
        if (!lessons)
            return false;
        for (int i = 0; i < lessons->size(); ++i)
            if (lessons->at(i).number != i + 1 &&
                !setColumn(db, "por", i + 1, lessons->at(i).key, error))
                return false;
        return true;
    });
}

bool swapLessons(db::Database& db, const Day& day, int first, int second, QString* error)
{
    if (first == second)
        return true;
    return db::inTransaction(db, error, [&]() -> bool {
        QVariantList values{first, second, first};
        const QString where = dayCondition(db, day, values);
        values << first << second;
        return run(db,
                   QStringLiteral("UPDATE Ras SET por = CASE WHEN por = ? THEN CAST(? AS INTEGER) "
                                  "ELSE CAST(? AS INTEGER) END "
                                  "WHERE %1 AND por IN (?, ?)")
                       .arg(where),
                   values, error);
    });
}

bool setSubject(db::Database& db, qint64 key, const refs::Subject& subject, QString* error)
{
    return run(db, QStringLiteral("UPDATE Ras SET predmet = ?, prkn = ? WHERE Schet = ?"),
               {subject.name, subject.shortName, key}, error);
}

bool setTeacher(db::Database& db, qint64 key, const QString& teacher, QString* error)
{
    return setColumn(db, "vosp", db::textValue(teacher), key, error);
}

bool setNumber(db::Database& db, qint64 key, int number, QString* error)
{
    return setColumn(db, "por", number, key, error);
}

bool setTask(db::Database& db, qint64 key, const QString& task, QString* error)
{
    return setColumn(db, "zad", db::textValue(task), key, error);
}

bool clearTasks(db::Database& db, const QList<qint64>& keys, QString* error)
{
    return db::inTransaction(db, error, [&]() -> bool {
        for (const qint64 key : keys)
            if (!setTask(db, key, QString(), error))
                return false;
        return true;
    });
}

} // namespace tavrel::schedule
