#include "delivery_reports.h"

#include "core/db/database.h"
#include "core/db/work.h"

#include <QSqlQuery>

namespace tavrel::sms {
namespace {

// The telephone part of a number: Russian numbers are written "8…" and "+7…" alike.
constexpr qsizetype kSubscriberDigits = 10;

QString digitsOf(const QString& number)
{
    QString digits;
    for (const QChar c : number)
        if (c.isDigit())
            digits += c;
    return digits;
}

struct SentPart
{
    qint64 row;
    QString recipient;
    int reference;
    QString acceptedAt;
};

struct ReceivedReport
{
    QString recipient;
    int reference;
    int status;
    QString receivedAt;
};

// The final word on a part: the last report that came after it and before its reference was
// used again for the same telephone; nothing while none came.
std::optional<int> statusOfPart(const SentPart& part, const QString& nextAcceptedAt,
                                const QList<ReceivedReport>& reports)
{
    std::optional<int> status;
    QString latest;
    for (const ReceivedReport& r : reports) {
        if (r.reference != part.reference || !sameTelephone(r.recipient, part.recipient))
            continue;
        if (r.receivedAt < part.acceptedAt)
            continue;
        if (!nextAcceptedAt.isEmpty() && r.receivedAt >= nextAcceptedAt)
            continue;
        if (r.receivedAt >= latest) {
            latest = r.receivedAt;
            status = r.status;
        }
    }
    return status;
}

DeliveryState combine(DeliveryState row, DeliveryState part)
{
    if (row == DeliveryState::NotDelivered || part == DeliveryState::NotDelivered)
        return DeliveryState::NotDelivered;
    if (row == DeliveryState::Waiting || part == DeliveryState::Waiting)
        return DeliveryState::Waiting;
    return DeliveryState::Delivered;
}

std::optional<QList<SentPart>> loadSentParts(const db::Database& db, QString* error)
{
    QSqlQuery q = db.run(QStringLiteral("SELECT p.row_key, o.tel, p.reference, p.accepted_at "
                                        "FROM tavrel_sent_parts p JOIN Otch o ON o.Schet = "
                                        "p.row_key WHERE p.reference IS NOT NULL "
                                        "ORDER BY p.accepted_at"),
                         {}, error);
    if (!q.isActive())
        return std::nullopt;
    QList<SentPart> parts;
    while (q.next())
        parts.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toInt(),
                      q.value(3).toString()});
    return parts;
}

std::optional<QList<ReceivedReport>> loadReports(const db::Database& db, QString* error)
{
    QSqlQuery q = db.run(QStringLiteral("SELECT recipient, reference, status, received_at "
                                        "FROM tavrel_delivery_reports"),
                         {}, error);
    if (!q.isActive())
        return std::nullopt;
    QList<ReceivedReport> reports;
    while (q.next())
        reports.append(
            {q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toString()});
    return reports;
}

} // namespace

QString deliveryStateText(DeliveryState state)
{
    switch (state) {
    case DeliveryState::None:
        break;
    case DeliveryState::Waiting:
        return QStringLiteral("Ожидает");
    case DeliveryState::Delivered:
        return QStringLiteral("Доставлено");
    case DeliveryState::NotDelivered:
        return QStringLiteral("Не доставлено");
    }
    return {};
}

bool sameTelephone(const QString& a, const QString& b)
{
    const QString x = digitsOf(a);
    const QString y = digitsOf(b);
    if (x.size() >= kSubscriberDigits && y.size() >= kSubscriberDigits)
        return x.right(kSubscriberDigits) == y.right(kSubscriberDigits);
    return !x.isEmpty() && x == y;
}

QString storedTime(const QDateTime& when)
{
    return when.toUTC().toString(Qt::ISODateWithMs);
}

bool storeDeliveryReport(db::Database& db, const DeliveryReport& report, QString* error)
{
    const QVariant discharged = report.discharged.isValid()
                                    ? QVariant(report.discharged.toString(Qt::ISODate))
                                    : QVariant();
    return db
        .run(QStringLiteral("INSERT INTO tavrel_delivery_reports (reference, recipient, "
                            "discharged_at, status, received_at) VALUES (?, ?, ?, ?, ?)"),
             {report.reference, report.recipient, discharged, report.status,
              storedTime(QDateTime::currentDateTimeUtc())},
             error)
        .isActive();
}

std::optional<QHash<qint64, DeliveryState>> deliveryStates(const db::Database& db, QString* error)
{
    const std::optional<QList<SentPart>> parts = loadSentParts(db, error);
    if (!parts)
        return std::nullopt;
    const std::optional<QList<ReceivedReport>> reports = loadReports(db, error);
    if (!reports)
        return std::nullopt;
    QHash<qint64, DeliveryState> states;
    for (qsizetype i = 0; i < parts->size(); ++i) {
        const SentPart& part = parts->at(i);
        // The next time this telephone got the same reference closes this part's window.
        QString nextAcceptedAt;
        for (qsizetype j = i + 1; j < parts->size() && nextAcceptedAt.isEmpty(); ++j)
            if (parts->at(j).reference == part.reference &&
                sameTelephone(parts->at(j).recipient, part.recipient) &&
                parts->at(j).acceptedAt > part.acceptedAt)
                nextAcceptedAt = parts->at(j).acceptedAt;
        const std::optional<int> status = statusOfPart(part, nextAcceptedAt, *reports);
        const DeliveryState state = status ? stateOfStatus(*status) : DeliveryState::Waiting;
        const auto found = states.constFind(part.row);
        states.insert(part.row, found == states.constEnd() ? state : combine(*found, state));
    }
    return states;
}

} // namespace tavrel::sms
