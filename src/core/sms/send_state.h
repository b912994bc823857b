#pragma once
// What the delivery loop writes around each row so that a report goes out at most once: the row
// is claimed and written as in flight before it goes to a channel, the parts a channel accepted
// are kept, and a row found in flight after a crash is left for the user to decide on.

#include "delivery_channel.h"
#include "outbox.h"

#include <QString>

#include <optional>

namespace tavrel::db {
class Database;
}

namespace tavrel::sms {

enum class Claim {
    Claimed,      // in flight now; the row is ours to send
    Taken,        // sent or in flight from another run
    Gone,         // no longer in the list
    ListReplaced, // the list is not the one the run started with
    Failed,       // the store refused; the message says why
};

struct ClaimResult
{
    Claim claim = Claim::Failed;
    QString message;
};

// Claims a waiting row of list `generation` for `channel`: one conditional update that succeeds
// only while the row is waiting, and the in-flight record, committed before the row goes out.
ClaimResult claimRow(db::Database& db, const OutgoingRow& row, qint64 generation,
                     const QString& channel);

// What the row's earlier attempts got through; nothing with the engine's message.
std::optional<EarlierParts> earlierParts(const db::Database& db, qint64 rowKey,
                                         QString* error = nullptr);

// Keeps the parts a channel accepted in this attempt; part of the caller's transaction.
bool recordParts(db::Database& db, qint64 rowKey, const QString& channel, const SendResult& result,
                 QString* error = nullptr);

// The row went out: "Отправлено" in place of the in-flight state. False when the row was not in
// flight (replaced or removed meanwhile). Part of the caller's transaction.
bool finishInFlight(db::Database& db, qint64 rowKey, QString* error = nullptr);

// The row did not go out (or only some of its parts did): it waits again, with `status` saying
// why; the accepted parts are kept. All or nothing.
bool releaseRow(db::Database& db, qint64 rowKey, const QString& channel, const SendResult& result,
                QString* error = nullptr);

// Rows that may have gone out before a crash and that nobody has decided on yet.
std::optional<int> unsettledCount(const db::Database& db, QString* error = nullptr);

// The question the user gets once about them.
QString resendQuestion(int count);

// The keys of the rows nobody has decided on yet.
std::optional<QList<qint64>> unsettledKeys(const db::Database& db, QString* error = nullptr);

// Puts the undecided rows back in the list as waiting, to be sent again.
bool releaseUnsettled(db::Database& db, QString* error = nullptr);

// Leaves an undecided row as it is, never to be sent again; part of the caller's transaction.
bool keepUnsettled(db::Database& db, qint64 rowKey, QString* error = nullptr);

} // namespace tavrel::sms
