#include "pupil_record.h"

#include "core/db/database.h"
#include "core/db/schema.h"

#include <QSqlQuery>

namespace tavrel::pupils {
namespace {

// Column order of every statement below; matches fieldValues().
const char* const kColumns = "Scho, Klass, Fam, Ima, Otch, Pass, Nomer, Nomer2, Nomer3, Email, "
                             "Operator, Tarif, fio, adress, pole1, pole2, pole3";

QVariantList fieldValues(const PupilRecord& r)
{
    return {r.school,     r.klass,       r.surname, r.firstName, r.patronymic,   r.personalId,
            r.phone,      r.phone2,      r.phone3,  r.email,     r.operatorName, r.tariff,
            r.parentName, r.homeAddress, r.extra1,  r.extra2,    r.extra3};
}

// The fields as the record editor labels them, in the column order above.
const char16_t* const kFieldNames[] = {
    u"Школа",        u"Класс",  u"Фамилия", u"Имя",   u"Отчество",       u"ID",
    u"Номер",        u"Номер2", u"Номер3",  u"Email", u"Оператор связи", u"Тариф",
    u"ФИО родителя", u"Адрес",  u"Поле1",   u"Поле2", u"Поле3"};
static_assert(std::size(kFieldNames) == 17);

// An over-long value is refused before anything is written, naming its field.
bool fitsColumns(const PupilRecord& r, QString* error)
{
    const QStringList columns = QString::fromLatin1(kColumns).split(QStringLiteral(", "));
    const QVariantList values = fieldValues(r);
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const auto refusal =
            db::tooLongFor(QStringLiteral("Ucheniki"), columns[i],
                           QString::fromUtf16(kFieldNames[i]), values[i].toString());
        if (refusal) {
            if (error)
                *error = *refusal;
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<PupilRecord> loadPupil(const db::Database& db, qint64 key)
{
    QSqlQuery q = db.run(
        QStringLiteral("SELECT %1 FROM Ucheniki WHERE Schet = ?").arg(QLatin1String(kColumns)),
        {key});
    if (!q.next())
        return std::nullopt;
    PupilRecord r;
    QString* targets[] = {&r.school,       &r.klass,  &r.surname,    &r.firstName,   &r.patronymic,
                          &r.personalId,   &r.phone,  &r.phone2,     &r.phone3,      &r.email,
                          &r.operatorName, &r.tariff, &r.parentName, &r.homeAddress, &r.extra1,
                          &r.extra2,       &r.extra3};
    for (int i = 0; i < int(std::size(targets)); ++i)
        *targets[i] = q.value(i).toString();
    return r;
}

qint64 addPupil(const db::Database& db, const PupilRecord& record, QString* error)
{
    if (!fitsColumns(record, error))
        return -1;
    const QString sql =
        QStringLiteral("INSERT INTO Ucheniki (%1) VALUES (%2)%3")
            .arg(QLatin1String(kColumns),
                 QStringList(fieldValues(record).size(), QStringLiteral("?")).join(u", "),
                 db.dialect().returningKeyClause());
    QSqlQuery q = db.run(sql, fieldValues(record), error);
    if (!q.isActive())
        return -1;
    if (!db.dialect().returningKeyClause().isEmpty())
        return q.next() ? q.value(0).toLongLong() : -1;
    return q.lastInsertId().toLongLong();
}

bool updatePupil(const db::Database& db, qint64 key, const PupilRecord& record, QString* error)
{
    if (!fitsColumns(record, error))
        return false;
    QStringList assignments;
    for (const QString& c : QString::fromLatin1(kColumns).split(QStringLiteral(", ")))
        assignments << c + QStringLiteral(" = ?");
    QVariantList values = fieldValues(record);
    values << key;
    return db
        .run(QStringLiteral("UPDATE Ucheniki SET %1 WHERE Schet = ?").arg(assignments.join(u", ")),
             values, error)
        .isActive();
}

bool transferPupil(db::Database& db, qint64 key, const QString& klass, QString* error)
{
    db::Transaction tx(db);
    if (!tx.isOpen()) {
        if (error)
            *error = tx.error();
        return false;
    }
    static const char* const statements[] = {
        "UPDATE Base SET Klass = ? WHERE Ssil = ?",
        "UPDATE Mess SET Klass = ? WHERE Ssil = ?",
        "UPDATE DZ SET Klass = ? WHERE Ssil = ?",
        "UPDATE Ucheniki SET Klass = ? WHERE Schet = ?",
    };
    for (const char* sql : statements)
        if (!db.run(QLatin1String(sql), {klass, key}, error).isActive())
            return false;
    return tx.commit(error);
}

} // namespace tavrel::pupils
