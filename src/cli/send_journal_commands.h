#pragma once
// What the send journal's commands (compose, outbox, send) share.

#include "cli.h"

#include "core/sms/delivery_reports.h"
#include "core/sms/outbox.h"

namespace tavrel::cli {

// The right of the send journal, which composes and sends.
inline const QString kSendJournalRight = QStringLiteral("otp");

// The outgoing list in the journal's order; nothing after a printed failure.
std::optional<QList<sms::OutgoingRow>> readOutbox(Context& ctx, const db::Database& db);

// What the delivery reports say of each row, by the row's key; nothing after a printed failure.
using DeliveryStates = QHash<qint64, sms::DeliveryState>;
std::optional<DeliveryStates> readDeliveryStates(Context& ctx, const db::Database& db);

} // namespace tavrel::cli
