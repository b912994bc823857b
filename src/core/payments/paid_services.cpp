#include "paid_services.h"

#include "core/db/database.h"
#include "core/db/dialect.h"
#include "core/db/work.h"

#include <QSqlQuery>

namespace tavrel::payments {
namespace {

// The list's condition on po against today's date, bound as the one value.
QString condition(ServiceList list)
{
    switch (list) {
    case ServiceList::Paid:
        return QStringLiteral("po > ?");
    case ServiceList::Expired:
        return QStringLiteral("po < ?");
    case ServiceList::EndsToday:
        break;
    }
    return QStringLiteral("po = ?");
}

ServiceRow readRow(const QSqlQuery& q)
{
    ServiceRow r;
    r.key = q.value(0).toLongLong();
    r.klass = q.value(1).toString();
    r.surname = q.value(2).toString();
    r.firstName = q.value(3).toString();
    r.patronymic = q.value(4).toString();
    r.phone = q.value(5).toString();
    r.from = db::Dialect::readDate(q.value(6));
    r.to = db::Dialect::readDate(q.value(7));
    r.note = q.value(8).toString();
    return r;
}

} // namespace

QString serviceListLabel(ServiceList list)
{
    switch (list) {
    case ServiceList::Paid:
        return QStringLiteral("Оплачено");
    case ServiceList::Expired:
        return QStringLiteral("Срок истёк");
    case ServiceList::EndsToday:
        break;
    }
    return QStringLiteral("Срок истекает сегодня");
}

std::optional<QList<ServiceRow>> openServiceList(db::Database& db, ServiceList list,
                                                 const QDate& today, QString* error)
{
    const QString where = QStringLiteral(" WHERE ") + condition(list);
    const QVariantList values = {db.date(today)};
    db::Transaction tx(db);
    if (!tx.isOpen()) {
        fail(error, tx.error());
        return std::nullopt;
    }
    // The list has no order of its own: rows come as they were entered.
    QSqlQuery q = db.run(QStringLiteral("SELECT Schet, Klass, Fam, Ima, Otch, Nomer, s, po, prim "
                                        "FROM Ucheniki") +
                             where + QStringLiteral(" ORDER BY Schet"),
                         values, error);
    if (!q.isActive())
        return std::nullopt;
    QList<ServiceRow> rows;
    while (q.next())
        rows << readRow(q);
    q.finish();
    if (!db.run(QStringLiteral("UPDATE Ucheniki SET otp = ?") + where, {false, values[0]}, error)
             .isActive() ||
        !tx.commit(error))
        return std::nullopt;
    return rows;
}

QString serviceCountText(int rows)
{
    return QStringLiteral(" Всего: ") + QString::number(rows);
}

const QStringList& serviceListTitles()
{
    static const QStringList titles = {"Класс",  "Фамилия", "Имя", "Отчество",  "Телефон",
                                       "С даты", "По дату", "Отп", "Примечание"};
    return titles;
}

const QStringList& serviceSheetHeadings()
{
    static const QStringList headings = {"Класс", "Фамилия",    "Имя", "Отчество",
                                         "Номер", "Оплачено с", "по",  "Примечание"};
    return headings;
}

QVariantList serviceSheetRow(const ServiceRow& row)
{
    auto day = [](const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QString()); };
    return {row.klass, row.surname,   row.firstName, row.patronymic,
            row.phone, day(row.from), day(row.to),   row.note};
}

bool markListMessageSent(db::Database& db, qint64 pupilKey, QString* error)
{
    return db
        .run(QStringLiteral("UPDATE Ucheniki SET otp = ? WHERE Schet = ?"), {true, pupilKey}, error)
        .isActive();
}

} // namespace tavrel::payments
