#include "modem_channel.h"

#include "cms_errors.h"
#include "modem_link.h"

#include "core/sms/message_format.h"

namespace tavrel::gsm {

using sms::SendOutcome;
using sms::SendResult;

std::optional<int> ModemChannel::coding(QString* error) const
{
    const std::optional<sms::StoredFormat> format = sms::loadFormat(m_db, error);
    if (!format)
        return std::nullopt;
    return format->transliterate.value_or(false) ? SmsPdu::Gsm7 : SmsPdu::Ucs2;
}

QString submitProblem(SubmitOutcome outcome, const ModemTimeouts& timeouts)
{
    switch (outcome) {
    case SubmitOutcome::Accepted:
    case SubmitOutcome::Refused:
        break;
    case SubmitOutcome::NoPrompt:
        return QStringLiteral("Модем не пригласил к вводу сообщения за %1 с.")
            .arg(timeouts.promptMs / 1000.0);
    case SubmitOutcome::NoAnswer:
        return QStringLiteral("Модем не ответил на сообщение за %1 с.")
            .arg(timeouts.answerMs / 1000.0);
    case SubmitOutcome::Closed:
        return kModemLinkLost;
    case SubmitOutcome::Busy:
        return QStringLiteral("Модем занят другим сообщением.");
    }
    return QString();
}

SendResult ModemChannel::send(const QString& address, const QString& text)
{
    // A port that hung up ends the loop: every further row would fail the same way.
    if (!m_link.isOpen())
        return {SendOutcome::Stopped, kModemLinkLost};
    QString error;
    const std::optional<int> alphabet = coding(&error);
    if (!alphabet)
        return {SendOutcome::Failed, error};
    QList<SubmitPart> parts;
    try {
        parts = encodeMessage(address, text, *alphabet, m_reference, QString(), true);
    } catch (const PduEncodeError& e) {
        return {
            SendOutcome::Failed,
            QStringLiteral("Сообщение на номер «%1» не закодировано: %2").arg(address, e.reason())};
    }
    SendResult result{SendOutcome::Sent, QString()};
    for (qsizetype k = 0; k < parts.size(); ++k) {
        SubmitAnswer answer;
        const SubmitOutcome outcome = m_link.submit(parts[k], &answer);
        if (outcome == SubmitOutcome::NoPrompt || outcome == SubmitOutcome::NoAnswer) {
            if (++m_silentDialogues >= kMostSilentDialogues) {
                m_silentDialogues = 0; // the next loop starts counting afresh
                return {SendOutcome::Stopped, kModemSilentStop, result.acceptedParts};
            }
            return {SendOutcome::Failed, submitProblem(outcome, m_link.timeouts()),
                    result.acceptedParts};
        }
        if (outcome == SubmitOutcome::Closed)
            return {SendOutcome::Stopped, kModemLinkLost, result.acceptedParts};
        if (outcome == SubmitOutcome::Busy)
            return {SendOutcome::Failed, submitProblem(outcome, m_link.timeouts()),
                    result.acceptedParts};
        m_silentDialogues = 0;
        if (outcome == SubmitOutcome::Refused) {
            result.outcome = SendOutcome::Failed;
            result.message = refusalText(answer.cmsError, QString::fromLatin1(answer.errorLine));
        } else {
            result.acceptedParts.append({int(k) + 1, int(parts.size()), answer.reference});
        }
    }
    return result;
}

} // namespace tavrel::gsm
