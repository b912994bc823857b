#pragma once
// The delivery reports of the messages the modem sent: the parts each row went out in, with the
// network's reference (tavrel_sent_parts), the reports received (tavrel_delivery_reports), and
// what they add up to for each row of the outgoing list ("Доставка").

#include "delivery_channel.h"
#include "delivery_report.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace tavrel::db {
class Database;
}

namespace tavrel::sms {

// What the "Доставка" column shows: "Доставлено", "Не доставлено", "Ожидает", or nothing.
QString deliveryStateText(DeliveryState state);

// How the sending and report tables keep a moment: ISO 8601 in UTC with milliseconds, so that
// times compare as text on both engines.
QString storedTime(const QDateTime& when);

// Keeps a report the modem gave; received now.
bool storeDeliveryReport(db::Database& db, const DeliveryReport& report, QString* error = nullptr);

// The delivery state of every row of the outgoing list that went out in parts with a reference,
// by the row's key. A part is matched to the last report for its recipient and reference that
// came after it was accepted and before the reference was given again to that recipient.
std::optional<QHash<qint64, DeliveryState>> deliveryStates(const db::Database& db,
                                                           QString* error = nullptr);

// Two numbers name one telephone when their last ten digits agree ("8…" and "+7…"), or when
// they are equal digit for digit.
bool sameTelephone(const QString& a, const QString& b);

} // namespace tavrel::sms
