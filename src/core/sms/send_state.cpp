#include "send_state.h"

#include "delivery_reports.h"

#include "core/db/database.h"
#include "core/db/work.h"
#include "outbox_lock.h"

#include <QDateTime>
#include <QSqlQuery>

namespace tavrel::sms {
namespace {

ClaimResult claimFailed(const QString& message)
{
    return {Claim::Failed, message};
}

// Why a row could not be claimed: it is gone, or someone else has it.
ClaimResult notClaimed(db::Database& db, qint64 rowKey)
{
    QString error;
    const std::optional<QVariant> found =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM Otch WHERE Schet = ?"), {rowKey}, &error);
    if (!found)
        return claimFailed(error);
    if (found->toInt() == 0)
        return {Claim::Gone, QStringLiteral("строки больше нет в списке — пропущена")};
    return {Claim::Taken,
            QStringLiteral("уже отправлена или отправляется с другого рабочего места — пропущена")};
}

} // namespace

ClaimResult claimRow(db::Database& db, const OutgoingRow& row, qint64 generation,
                     const QString& channel)
{
    QString error;
    db::Transaction tx(db);
    if (!tx.isOpen())
        return claimFailed(tx.error());
    const std::optional<qint64> now = outboxGeneration(db, &error);
    if (!now)
        return claimFailed(error);
    if (*now != generation)
        return {Claim::ListReplaced,
                QStringLiteral("Список сообщений изменён на другом рабочем месте — отправка "
                               "остановлена")};
    QSqlQuery claim =
        db.run(QStringLiteral("UPDATE Otch SET Status = ? WHERE Schet = ? AND (otp IS NULL OR otp "
                              "= '') AND (Status IS NULL OR Status <> ?)"),
               {kUncertainMark, row.key, kUncertainMark}, &error);
    if (!claim.isActive())
        return claimFailed(error);
    if (claim.numRowsAffected() != 1)
        return notClaimed(db, row.key);
    if (!db.run(QStringLiteral("INSERT INTO tavrel_send_state (row_key, channel, parts, "
                               "started_at, workstation, kept) VALUES (?, ?, ?, ?, ?, ?)"),
                {row.key, channel, row.smsParts ? QVariant(*row.smsParts) : QVariant(1),
                 QDateTime::currentDateTime(), workstationName(), false},
                &error)
             .isActive())
        return claimFailed(error);
    if (!tx.commit(&error))
        return claimFailed(error);
    return {Claim::Claimed, {}};
}

std::optional<EarlierParts> earlierParts(const db::Database& db, qint64 rowKey, QString* error)
{
    QSqlQuery q = db.run(QStringLiteral("SELECT part, parts, concatenation FROM tavrel_sent_parts "
                                        "WHERE row_key = ? ORDER BY part"),
                         {rowKey}, error);
    if (!q.isActive())
        return std::nullopt;
    EarlierParts earlier;
    while (q.next()) {
        earlier.accepted.append(q.value(0).toInt());
        earlier.parts = q.value(1).toInt();
        if (!q.value(2).isNull())
            earlier.concatenation = q.value(2).toInt();
    }
    return earlier;
}

bool recordParts(db::Database& db, qint64 rowKey, const QString& channel, const SendResult& result,
                 QString* error)
{
    for (const AcceptedPart& p : result.accepted) {
        const QVariantList values{rowKey,
                                  p.part,
                                  p.parts,
                                  p.reference ? QVariant(*p.reference) : QVariant(),
                                  result.concatenation ? QVariant(*result.concatenation)
                                                       : QVariant(),
                                  channel,
                                  storedTime(p.acceptedAt)};
        if (!db.run(QStringLiteral("INSERT INTO tavrel_sent_parts (row_key, part, parts, "
                                   "reference, concatenation, channel, accepted_at) VALUES (?, ?, "
                                   "?, ?, ?, ?, ?)"),
                    values, error)
                 .isActive())
            return false;
    }
    return true;
}

bool finishInFlight(db::Database& db, qint64 rowKey, QString* error)
{
    QSqlQuery q = db.run(QStringLiteral("UPDATE Otch SET otp = ?, Status = ? WHERE Schet = ? AND "
                                        "Status = ?"),
                         {kSentMark, db::textValue({}), rowKey, kUncertainMark}, error);
    if (!q.isActive())
        return false;
    if (q.numRowsAffected() != 1)
        return fail(error, QStringLiteral("строки больше нет в списке или её состояние изменено "
                                          "с другого рабочего места"));
    return db
        .run(QStringLiteral("DELETE FROM tavrel_send_state WHERE row_key = ?"), {rowKey}, error)
        .isActive();
}

bool releaseRow(db::Database& db, qint64 rowKey, const QString& channel, const SendResult& result,
                QString* error)
{
    return db::inTransaction(db, error, [&] {
        return recordParts(db, rowKey, channel, result, error) &&
               db.run(QStringLiteral("UPDATE Otch SET Status = ? WHERE Schet = ? AND Status = ?"),
                      {db::textValue(result.message.left(255)), rowKey, kUncertainMark}, error)
                   .isActive() &&
               db.run(QStringLiteral("DELETE FROM tavrel_send_state WHERE row_key = ?"), {rowKey},
                      error)
                   .isActive();
    });
}

std::optional<int> unsettledCount(const db::Database& db, QString* error)
{
    const std::optional<QList<qint64>> keys = unsettledKeys(db, error);
    if (!keys)
        return std::nullopt;
    return int(keys->size());
}

QString resendQuestion(int count)
{
    return QStringLiteral("%1 сообщений могли уйти перед сбоем. Отправить их ещё раз?").arg(count);
}

std::optional<QList<qint64>> unsettledKeys(const db::Database& db, QString* error)
{
    QSqlQuery q = db.run(QStringLiteral("SELECT s.row_key FROM tavrel_send_state s JOIN Otch o ON "
                                        "o.Schet = s.row_key WHERE s.kept = ? ORDER BY s.row_key"),
                         {false}, error);
    if (!q.isActive())
        return std::nullopt;
    QList<qint64> keys;
    while (q.next())
        keys.append(q.value(0).toLongLong());
    return keys;
}

bool keepUnsettled(db::Database& db, qint64 rowKey, QString* error)
{
    return db
        .run(QStringLiteral("UPDATE tavrel_send_state SET kept = ? WHERE row_key = ?"),
             {true, rowKey}, error)
        .isActive();
}

bool releaseUnsettled(db::Database& db, QString* error)
{
    const QString unsettled =
        QStringLiteral("SELECT row_key FROM tavrel_send_state WHERE kept = ?");
    return db::inTransaction(db, error, [&] {
        return db.run(QStringLiteral("UPDATE Otch SET Status = ? WHERE Schet IN (%1)")
                          .arg(unsettled),
                      {db::textValue({}), false}, error)
                   .isActive() &&
               db.run(QStringLiteral("DELETE FROM tavrel_send_state WHERE kept = ?"), {false},
                      error)
                   .isActive();
    });
}

} // namespace tavrel::sms
