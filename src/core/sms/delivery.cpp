#include "delivery.h"

#include "core/db/database.h"
#include "core/db/work.h"
#include "core/settings/settings.h"
#include "outbox_lock.h"
#include "report_builder.h"
#include "send_state.h"

#include <QSqlQuery>

#include <optional>

namespace tavrel::sms {
namespace {

// A second workstation may charge the same pupil between our read and our write; a few
// rounds of read and compare-and-write settle it.
constexpr int kChargeAttempts = 5;

// The condition on `Data` for the period, with its values appended to `values`.
QString periodCondition(const db::Database& db, const Period& period, QVariantList& values)
{
    if (period.range) {
        values << db.date(period.from) << db.date(period.to);
        return QStringLiteral("Data >= ? AND Data <= ?");
    }
    values << db.date(period.from);
    return QStringLiteral("Data = ?");
}

const QString kMailConnectFailed = QStringLiteral("Не удалось подключиться к email!");

// Marks the row sent in place of its in-flight state, keeps its parts, marks its records and,
// given a rule, charges; all or nothing. A failed charge sets *chargeFailed.
bool markAndCharge(db::Database& db, const ChargeRule* charge, const OutgoingRow& row,
                   const QString& channel, const SendResult& sent, const Period& period,
                   QString* error, bool* chargeFailed)
{
    db::Transaction tx(db);
    if (!tx.isOpen())
        return fail(error, tx.error());
    if (!finishInFlight(db, row.key, error) || !recordParts(db, row.key, channel, sent, error))
        return false;
    if (charge && !chargeForRow(db, *charge, row, error)) {
        *chargeFailed = true;
        return false;
    }
    if (!markRecordsSent(db, row, period, error))
        return false;
    return tx.commit(error);
}

// Records a row that went out. When the charge cannot be made, the marks are written without it:
// the text did go out, and a row left waiting would be sent twice. *chargeError then says why.
bool recordSent(db::Database& db, const ChargeRule* charge, OutgoingRow& row,
                const QString& channel, const SendResult& sent, const Period& period,
                QString* error, QString* chargeError)
{
    bool chargeFailed = false;
    if (!markAndCharge(db, charge, row, channel, sent, period, error, &chargeFailed)) {
        if (!chargeFailed)
            return false;
        *chargeError = *error;
        if (!markAndCharge(db, nullptr, row, channel, sent, period, error, &chargeFailed))
            return false;
    }
    row.sentMark = kSentMark;
    row.status.clear();
    return true;
}

// The channels of one loop: the SMS channel it was given, and the mail connection opened at the
// first e-mail row and kept until the loop ends.
class LoopChannels
{
public:
    explicit LoopChannels(const DeliveryChannels& given) : m_given(given) {}

    // One row through its channel: a mail address by mail, anything else as SMS. Mail never ends
    // the loop: an unset or refusing mailbox fails the mail rows alone.
    SendResult send(const OutgoingRow& row, const EarlierParts& earlier)
    {
        if (!isMailRow(row))
            return m_given.sms->sendRest(row.address, row.text, earlier);
        if (!m_mailTried) {
            m_mailTried = true;
            if (m_given.openMail)
                m_mail = m_given.openMail();
        }
        if (!m_mail)
            return {SendOutcome::Failed, kMailConnectFailed};
        SendResult result = m_mail->send(row.address, row.text);
        if (result.outcome == SendOutcome::Stopped)
            result.outcome = SendOutcome::Failed;
        return result;
    }

    QString channelName(const OutgoingRow& row) const
    {
        return isMailRow(row) ? kMailChannelName : m_given.smsName;
    }

    static bool isMailRow(const OutgoingRow& row) { return row.address.contains(u'@'); }

private:
    const DeliveryChannels& m_given;
    std::unique_ptr<DeliveryChannel> m_mail;
    bool m_mailTried = false;
};

QList<int> walkOrder(const DeliveryRequest& request)
{
    if (request.selectedOnly)
        return request.selection;
    QList<int> all;
    for (int i = 0; i < request.rows.size(); ++i)
        all.append(i);
    return all;
}

DeliveryResult failedWith(DeliveryResult result, const QString& message)
{
    result.setFailed(message);
    return result;
}

// The rows to send again go back to waiting, in the store and in the request's copy.
bool releaseForResending(db::Database& db, DeliveryRequest& request, QString* error)
{
    const std::optional<QList<qint64>> keys = unsettledKeys(db, error);
    if (!keys || !releaseUnsettled(db, error))
        return false;
    for (OutgoingRow& row : request.rows)
        if (keys->contains(row.key))
            row.status.clear();
    return true;
}

// One claimed row through its channel and into the store. Returns why the loop must end, or
// nothing.
std::optional<QString> sendClaimed(db::Database& db, LoopChannels& loop, const ChargeRule& rule,
                                   DeliveryRequest& request, OutgoingRow& row, SendResult& sent,
                                   DeliveryResult& result)
{
    const QString channel = loop.channelName(row);
    QString error;
    const std::optional<EarlierParts> earlier = earlierParts(db, row.key, &error);
    if (!earlier)
        return error;
    sent = loop.send(row, *earlier);
    if (sent.outcome != SendOutcome::Sent) {
        ++result.failed;
        if (!releaseRow(db, row.key, channel, sent, &error))
            return QStringLiteral("Сообщение не отправлено, но записать это не удалось: %1")
                .arg(error);
        row.status = sent.message.left(kShownLength);
        if (sent.outcome == SendOutcome::Stopped)
            return sent.message;
        return std::nullopt;
    }
    // The loop over the selected rows charges after mail too; for an e-mail address no
    // pupil's number matches, so nothing is taken.
    const bool charge = !LoopChannels::isMailRow(row) || request.selectedOnly;
    QString chargeError;
    if (!recordSent(db, charge ? &rule : nullptr, row, channel, sent, request.marking, &error,
                    &chargeError)) {
        // The text went out but the mark did not stick: the row stays uncertain rather than
        // going out twice.
        sent = {SendOutcome::Stopped,
                QStringLiteral("Сообщение отправлено, но отметить его не удалось: %1").arg(error)};
        return sent.message;
    }
    ++result.sent;
    if (!chargeError.isEmpty())
        return QStringLiteral("Сообщение отправлено и отмечено, но списать его стоимость с "
                              "баланса не удалось: %1")
            .arg(chargeError);
    return std::nullopt;
}

} // namespace

DeliveryResult deliver(db::Database& db, const settings::Settings& settings,
                       DeliveryRequest& request, const DeliveryChannels& channels,
                       const DeliveryHooks& hooks)
{
    DeliveryResult result;
    if (!channels.sms)
        return failedWith(result,
                          QStringLiteral("Не подключены ни модем, ни шлюз: отправлять нечем."));
    const OutboxLock lock(db, OutboxWork::Sending);
    if (!lock.held())
        return failedWith(result, lock.refusal());
    QString error;
    const std::optional<qint64> generation =
        request.generation ? request.generation : outboxGeneration(db, &error);
    if (!generation)
        return failedWith(result, error);
    if (request.resendUncertain && !releaseForResending(db, request, &error))
        return failedWith(result, error);
    LoopChannels loop(channels);
    const ChargeRule rule = chargeRule(settings);
    const QList<int> order = walkOrder(request);
    for (int position = 0; position < order.size(); ++position) {
        if (hooks.stopRequested && hooks.stopRequested()) {
            result.setStopped();
            return result;
        }
        if (hooks.beforeRow)
            hooks.beforeRow(position, int(request.rows.size()));
        const int index = order[position];
        if (index < 0 || index >= request.rows.size())
            continue;
        OutgoingRow& row = request.rows[index];
        if (!row.sentMark.isEmpty())
            continue;
        if (row.uncertain()) {
            ++result.uncertain;
            if (hooks.skippedRow)
                hooks.skippedRow(index, row, kUncertainMark + QStringLiteral(" — пропущена"));
            continue;
        }
        const ClaimResult claim = claimRow(db, row, *generation, loop.channelName(row));
        if (claim.claim == Claim::Taken || claim.claim == Claim::Gone) {
            ++result.skipped;
            if (hooks.skippedRow)
                hooks.skippedRow(index, row, claim.message);
            continue;
        }
        if (claim.claim != Claim::Claimed)
            return failedWith(result, claim.message);
        row.status = kUncertainMark;
        SendResult sent;
        const std::optional<QString> stop = sendClaimed(db, loop, rule, request, row, sent, result);
        if (hooks.afterRow)
            hooks.afterRow(index, row, sent);
        if (stop)
            return failedWith(result, *stop);
    }
    return result;
}

bool settleUncertain(db::Database& db, bool resend, const Period& period, QString* error)
{
    if (resend)
        return releaseUnsettled(db, error);
    const std::optional<QList<qint64>> keys = unsettledKeys(db, error);
    const std::optional<QList<OutgoingRow>> rows = loadOutbox(db, error);
    if (!keys || !rows)
        return false;
    return db::inTransaction(db, error, [&] {
        for (const OutgoingRow& row : *rows)
            if (keys->contains(row.key) &&
                !(keepUnsettled(db, row.key, error) && markRecordsSent(db, row, period, error)))
                return false;
        return true;
    });
}

QString deliveryEndText(const DeliveryResult& result)
{
    switch (result.outcome) {
    case OperationResult::Done:
        return QStringLiteral("Отправка завершена");
    case OperationResult::Stopped:
        return QStringLiteral("Остановлено");
    case OperationResult::Failed:
        return result.message;
    }
    return {};
}

qint64 pupilOfRow(const db::Database& db, const OutgoingRow& row, QString* error)
{
    const db::Dialect& d = db.dialect();
    // Numbers have no letter case; comparing them as they are lets the index on Nomer serve.
    const QString sql = QStringLiteral("SELECT Schet FROM Ucheniki WHERE Nomer = ? AND %1 AND %2 "
                                       "ORDER BY Schet")
                            .arg(d.equalsIgnoringCase(QStringLiteral("Klass"), QStringLiteral("?")),
                                 d.equalsIgnoringCase(QStringLiteral("Ima"), QStringLiteral("?")));
    const std::optional<QVariant> key =
        db.scalar(sql, {row.address, row.klass, row.firstName}, error);
    return key ? key->toLongLong() : 0;
}

bool markRecordsSent(db::Database& db, const OutgoingRow& row, const Period& period, QString* error)
{
    QString lookupError;
    const qint64 pupil = pupilOfRow(db, row, &lookupError);
    if (!lookupError.isEmpty())
        return fail(error, lookupError);
    if (pupil == 0)
        return true;
    for (const db::RecordTable table : db::kPupilRecordTables) {
        QVariantList values{true, pupil};
        const QString condition = periodCondition(db, period, values);
        const QString sql = QStringLiteral("UPDATE %1 SET Otp = ? WHERE Ssil = ? AND %2")
                                .arg(db::tableName(table), condition);
        if (!db.run(sql, values, error).isActive())
            return false;
    }
    return true;
}

ChargeRule chargeRule(const settings::Settings& settings)
{
    return {settings.isOn(QStringLiteral("Otp"), QStringLiteral("ost")),
            settings.value(QStringLiteral("Opl"), QStringLiteral("os"))};
}

bool chargeForRow(db::Database& db, const ChargeRule& rule, const OutgoingRow& row, QString* error)
{
    if (!rule.on || !row.smsParts)
        return true;
    const db::Dialect& d = db.dialect();
    const QString find = QStringLiteral("SELECT Schet, summa FROM Ucheniki WHERE Nomer = ? AND %1 "
                                        "ORDER BY Schet")
                             .arg(d.equalsIgnoringCase(QStringLiteral("Ima"), QStringLiteral("?")));
    for (int attempt = 0; attempt < kChargeAttempts; ++attempt) {
        QSqlQuery q = db.run(find, {row.address, row.firstName}, error);
        if (!q.isActive())
            return false;
        if (!q.next())
            return true;
        const qint64 pupil = q.value(0).toLongLong();
        const QVariant before = q.value(1);
        const std::optional<qint64> after =
            balanceAfter(before.toString(), *row.smsParts, rule.price);
        if (!after)
            return true;
        // Written only when the balance is still the one read, so two charges never overwrite
        // each other.
        QSqlQuery write =
            db.run(QStringLiteral("UPDATE Ucheniki SET summa = ? WHERE Schet = ? AND summa = ?"),
                   {QString::number(*after), pupil, before}, error);
        if (!write.isActive())
            return false;
        if (write.numRowsAffected() == 1)
            return true;
    }
    return fail(error, QStringLiteral("Баланс ученика меняется с другого рабочего места; "
                                      "списание не выполнено."));
}

bool deleteOutgoingRow(db::Database& db, const OutgoingRow& row, const Period& period,
                       QString* error)
{
    db::Transaction tx(db);
    if (!tx.isOpen())
        return fail(error, tx.error());
    if (!markRecordsSent(db, row, period, error))
        return false;
    if (!db.run(QStringLiteral("DELETE FROM Otch WHERE Schet = ?"), {row.key}, error).isActive())
        return false;
    return tx.commit(error);
}

} // namespace tavrel::sms
