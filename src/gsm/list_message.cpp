#include "list_message.h"

#include "modem_channel.h"
#include "modem_link.h"

namespace tavrel::gsm {

QString charactersLeftText(const QString& text)
{
    return QStringLiteral("  Осталось ") + QString::number(kListMessageLimit - text.size());
}

ListMessageResult sendListMessage(ModemLink* link, db::Database& db,
                                  const QList<payments::ServiceRow>& rows, const QString& text,
                                  const ListMessageHooks& hooks)
{
    ListMessageResult result;
    if (!link || !link->isOpen()) {
        result.message = QStringLiteral("Модем не подключен: сообщение никому не отправлено. "
                                        "Подключите модем в главном окне и повторите отправку.");
        return result;
    }
    if (text.size() > kListMessageLimit) {
        result.message =
            QStringLiteral("Сообщение длиннее %1 знаков не отправлено.").arg(kListMessageLimit);
        return result;
    }
    ConcatenationReference reference;
    for (int i = 0; i < rows.size(); ++i) {
        if (hooks.stopRequested && hooks.stopRequested()) {
            result.stopped = true;
            break;
        }
        if (hooks.beforeRow)
            hooks.beforeRow(i, int(rows.size()));
        const payments::ServiceRow& row = rows[i];
        SubmitOutcome outcome = SubmitOutcome::Refused;
        try {
            // Seventy characters always fit one UCS-2 message.
            const QList<SubmitPart> parts = encodeMessage(row.phone, text, SmsPdu::Ucs2, reference);
            outcome = link->submit(parts.first());
        } catch (const PduEncodeError&) {
            // A number that cannot be addressed is that pupil's failure only.
        }
        bool accepted = false;
        if (outcome == SubmitOutcome::Accepted) {
            QString error;
            if (!payments::markListMessageSent(db, row.key, &error)) {
                result.message =
                    QStringLiteral("Сообщение отправлено, но отметка не записана: %1").arg(error);
                ++result.accepted;
                break;
            }
            accepted = true;
            ++result.accepted;
        } else if (outcome == SubmitOutcome::Refused) {
            ++result.refused;
        }
        if (hooks.afterRow)
            hooks.afterRow(i, accepted);
        if (outcome != SubmitOutcome::Accepted && outcome != SubmitOutcome::Refused) {
            result.message = submitProblem(outcome, link->timeouts());
            break;
        }
    }
    return result;
}

} // namespace tavrel::gsm
