#include "payment_journal.h"

#include "paid_period.h"

#include "core/db/database.h"
#include "core/db/dialect.h"
#include "core/db/prepared.h"
#include "core/db/schema.h"
#include "core/db/work.h"
#include "core/text/numbers.h"

#include <QSqlQuery>

#include <functional>

namespace tavrel::payments {
namespace {

// summa holds at most ten characters; the store would refuse more with its own words.
bool amountFits(const QString& amount, QString* error)
{
    const int width = db::textWidth(QStringLiteral("Ucheniki"), QStringLiteral("summa"));
    if (amount.size() <= width)
        return true;
    return fail(error, QStringLiteral("Сумма «%1» не сохранена: в сумме может быть не больше "
                                      "%2 знаков.")
                           .arg(amount)
                           .arg(width));
}

bool noteFits(const QString& note, QString* error)
{
    const int width = db::textWidth(QStringLiteral("Ucheniki"), QStringLiteral("prim"));
    if (note.size() <= width)
        return true;
    return fail(error, QStringLiteral("Примечание не сохранено: в примечании может быть не "
                                      "больше %1 знаков.")
                           .arg(width));
}

QVariant amountValue(const QString& amount)
{
    return db::textOrNull(amount);
}

// Runs one prepared statement for each key, all in one unit of work.
bool forEachKey(db::Database& db, const QString& sql, const QList<qint64>& keys,
                const std::function<QVariantList(qint64)>& valuesFor, QString* error)
{
    db::Transaction tx(db);
    if (!tx.isOpen())
        return fail(error, tx.error());
    db::Prepared statement(db, sql);
    for (qint64 key : keys)
        if (!statement.run(valuesFor(key), error))
            return false;
    return tx.commit(error);
}

JournalRow readRow(const QSqlQuery& q)
{
    JournalRow r;
    r.key = q.value(0).toLongLong();
    r.school = q.value(1).toString();
    r.klass = q.value(2).toString();
    r.surname = q.value(3).toString();
    r.firstName = q.value(4).toString();
    r.patronymic = q.value(5).toString();
    r.amount = q.value(6).toString();
    r.from = db::Dialect::readDate(q.value(7));
    r.to = db::Dialect::readDate(q.value(8));
    r.phone = q.value(9).toString();
    r.id = q.value(10).toString();
    r.note = q.value(11).toString();
    return r;
}

// The journal's columns of the pupils that meet the condition, by class and surname.
std::optional<QList<JournalRow>> selectRows(const db::Database& db, const QString& condition,
                                            const QVariantList& values, QString* error)
{
    const db::Dialect& d = db.dialect();
    QString sql = QStringLiteral("SELECT Schet, Scho, Klass, Fam, Ima, Otch, summa, s, po, Nomer, "
                                 "Pass, prim FROM Ucheniki");
    if (!condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    sql += QStringLiteral(" ORDER BY %1, %2, Schet")
               .arg(d.russianOrder(QStringLiteral("Klass")), d.russianOrder(QStringLiteral("Fam")));
    QSqlQuery q = db.run(sql, values, error);
    if (!q.isActive())
        return std::nullopt;
    QList<JournalRow> rows;
    while (q.next())
        rows << readRow(q);
    return rows;
}

} // namespace

const QStringList& journalTitles()
{
    static const QStringList titles = {"Школа",  "Класс",   "Фамилия", "Имя", "Отчество",  "Сумма",
                                       "С даты", "По дату", "Телефон", "ID",  "Примечание"};
    return titles;
}

std::optional<QList<JournalRow>> loadJournal(const db::Database& db, const JournalFilter& filter,
                                             QString* error)
{
    const db::Dialect& d = db.dialect();
    QStringList conditions;
    QVariantList values;
    if (filter.search) {
        const QString column =
            *filter.search == pupils::SearchField::Surname ? QStringLiteral("Fam")
            : *filter.search == pupils::SearchField::Id    ? QStringLiteral("Pass")
                                                           : QStringLiteral("Nomer");
        conditions << d.likeIgnoringCase(column, QStringLiteral("?"));
        values << db::likePrefix(filter.searchText);
    } else {
        if (!filter.klass.isEmpty()) {
            conditions << d.equalsIgnoringCase(QStringLiteral("Klass"), QStringLiteral("?"));
            values << filter.klass;
        }
        if (!filter.school.isEmpty()) {
            conditions << d.equalsIgnoringCase(QStringLiteral("Scho"), QStringLiteral("?"));
            values << filter.school;
        }
    }
    return selectRows(db, conditions.join(QStringLiteral(" AND ")), values, error);
}

std::optional<JournalRow> findJournalRow(const db::Database& db, qint64 pupilKey, QString* error)
{
    const auto rows = selectRows(db, QStringLiteral("Schet = ?"), {pupilKey}, error);
    if (!rows)
        return std::nullopt;
    if (rows->isEmpty()) {
        fail(error, QStringLiteral("Ученик с номером %1 не найден.").arg(pupilKey));
        return std::nullopt;
    }
    return rows->first();
}

QList<qint64> keysOf(const QList<JournalRow>& rows)
{
    QList<qint64> keys;
    keys.reserve(rows.size());
    for (const JournalRow& r : rows)
        keys << r.key;
    return keys;
}

PaymentEntry entryFor(const JournalRow& row, const QDate& today)
{
    if (row.from.isValid())
        return {row.from, row.to, row.note, row.amount};
    return {today, today, QString(), row.amount};
}

QString entryCaption(const JournalRow& row)
{
    QString caption = row.surname + u' ' + row.firstName;
    if (!row.patronymic.isEmpty())
        caption += u' ' + row.patronymic;
    return caption;
}

bool storePayment(db::Database& db, qint64 pupilKey, const PaymentEntry& entry, QString* error)
{
    if (!amountFits(entry.amount, error) || !noteFits(entry.note, error))
        return false;
    const QString note = entry.note.isNull() ? QStringLiteral("") : entry.note;
    return db
        .run(QStringLiteral(
                 "UPDATE Ucheniki SET s = ?, po = ?, prim = ?, summa = ? WHERE Schet = ?"),
             {db.date(entry.from), db.date(entry.to), note, amountValue(entry.amount), pupilKey},
             error)
        .isActive();
}

bool removePayment(db::Database& db, qint64 pupilKey, QString* error)
{
    return db
        .run(QStringLiteral("UPDATE Ucheniki SET s = NULL, po = NULL, prim = NULL WHERE Schet = ?"),
             {pupilKey}, error)
        .isActive();
}

bool removePeriods(db::Database& db, const QList<qint64>& pupilKeys, QString* error)
{
    return forEachKey(
        db, QStringLiteral("UPDATE Ucheniki SET s = NULL, po = NULL WHERE Schet = ?"), pupilKeys,
        [](qint64 key) { return QVariantList{key}; }, error);
}

bool payForPupils(db::Database& db, const QList<qint64>& pupilKeys, const QDate& from,
                  const QDate& to, const QString& amountText, QString* error)
{
    if (!amountFits(amountText, error))
        return false;
    const QVariant amount = amountValue(amountText);
    return forEachKey(
        db, QStringLiteral("UPDATE Ucheniki SET s = ?, po = ?, summa = ? WHERE Schet = ?"),
        pupilKeys,
        [&](qint64 key) {
            return QVariantList{from, to, amount, key};
        },
        error);
}

std::optional<int> extendPeriods(db::Database& db, const QList<qint64>& pupilKeys, int days,
                                 QString* error)
{
    db::Transaction tx(db);
    if (!tx.isOpen()) {
        fail(error, tx.error());
        return std::nullopt;
    }
    db::Prepared read(db, QStringLiteral("SELECT po FROM Ucheniki WHERE Schet = ?"));
    db::Prepared write(db, QStringLiteral("UPDATE Ucheniki SET po = ? WHERE Schet = ?"));
    int moved = 0;
    for (qint64 key : pupilKeys) {
        if (!read.run({key}, error))
            return std::nullopt;
        const QDate po =
            read.query().next() ? db::Dialect::readDate(read.query().value(0)) : QDate();
        read.query().finish();
        if (!po.isValid())
            continue;
        const QDate newEnd = po.addDays(days);
        if (!isStorableDate(newEnd)) {
            fail(error, QStringLiteral("Срок оплаты нельзя продлить на %1 дн.").arg(days));
            return std::nullopt;
        }
        if (!write.run({newEnd, key}, error))
            return std::nullopt;
        ++moved;
    }
    if (!tx.commit(error))
        return std::nullopt;
    return moved;
}

qint64 totalAmount(const QList<JournalRow>& rows)
{
    qint64 total = 0;
    for (const JournalRow& r : rows)
        if (const std::optional<qint64> amount = text::wholeNumber(r.amount))
            total += *amount;
    return total;
}

QString totalText(qint64 total)
{
    return QStringLiteral("Итого: ") + QString::number(total);
}

} // namespace tavrel::payments
