#include "grade_store.h"

#include "core/db/database.h"
#include "core/db/schema.h"

#include <QSqlQuery>

namespace tavrel::grades {
namespace {

// The grade's own message, or the subject's or note's when either is too long for its column.
std::optional<QString> refusal(const GradeRow& grade)
{
    if (std::optional<QString> tooLong = gradeTooLong(grade.grade))
        return tooLong;
    const QString table = QStringLiteral("Base");
    if (std::optional<QString> tooLong = db::tooLongFor(table, QStringLiteral("Predmet"),
                                                        QStringLiteral("Предмет"), grade.subject))
        return tooLong;
    return db::tooLongFor(table, QStringLiteral("Prim"), QStringLiteral("Примечание"), grade.note);
}

// An empty note or grade is stored as null, as rows written by earlier versions have it.
QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

} // namespace

std::optional<QString> gradeTooLong(const QString& ocenka)
{
    const int width = db::textWidth(QStringLiteral("Base"), QStringLiteral("Ocenka"));
    if (ocenka.size() <= width)
        return std::nullopt;
    return QStringLiteral("Оценка «%1» не сохранена: в оценке может быть не больше %2 знаков.")
        .arg(ocenka)
        .arg(width);
}

std::optional<qint64> addGrade(db::Database& db, const GradeRow& grade, QString* error)
{
    if (const std::optional<QString> tooLong = refusal(grade)) {
        if (error)
            *error = *tooLong;
        return std::nullopt;
    }
    const QString sql =
        QStringLiteral("INSERT INTO Base (Ssil, Data, Predmet, Ocenka, Prim, Klass, "
                       "Scho) VALUES (?, ?, ?, ?, ?, ?, ?)") +
        db.dialect().returningKeyClause();
    QSqlQuery q = db.run(sql,
                         {grade.pupilKey, db.date(grade.date), grade.subject,
                          grade.grade.isNull() ? QStringLiteral("") : grade.grade,
                          textOrNull(grade.note), grade.klass, grade.school},
                         error);
    if (!q.isActive())
        return std::nullopt;
    if (!db.dialect().returningKeyClause().isEmpty())
        return q.next() ? std::optional<qint64>(q.value(0).toLongLong()) : std::nullopt;
    return q.lastInsertId().toLongLong();
}

std::optional<QList<GradeRow>> loadGrades(const db::Database& db, qint64 ssil, const QDate& from,
                                          const QDate& to, QString* error)
{
    QSqlQuery q = db.run(QStringLiteral("SELECT Schet, Ssil, Data, Predmet, Ocenka, Prim, Klass, "
                                        "Scho, Otp FROM Base WHERE Data >= ? AND Data <= ? AND "
                                        "Ssil = ? ORDER BY Data, Schet"),
                         {db.date(from), db.date(to), ssil}, error);
    if (!q.isActive())
        return std::nullopt;
    QList<GradeRow> rows;
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toLongLong(),
                     db::Dialect::readDate(q.value(2)), q.value(3).toString(),
                     q.value(4).toString(), q.value(5).toString(), q.value(6).toString(),
                     q.value(7).toString(), q.value(8).toBool()});
    return rows;
}

bool updateGrade(db::Database& db, const GradeRow& grade, QString* error)
{
    if (const std::optional<QString> tooLong = refusal(grade)) {
        if (error)
            *error = *tooLong;
        return false;
    }
    return db
        .run(QStringLiteral("UPDATE Base SET Data = ?, Predmet = ?, Ocenka = ?, Prim = ? "
                            "WHERE Schet = ?"),
             {db.date(grade.date), grade.subject, grade.grade, textOrNull(grade.note), grade.key},
             error)
        .isActive();
}

} // namespace tavrel::grades
