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
    return sendRest(address, text, {});
}

SendResult ModemChannel::sendRest(const QString& address, const QString& text,
                                  const sms::EarlierParts& earlier)
{
    // A port that hung up ends the loop: every further row would fail the same way.
    if (!m_link.isOpen())
        return {SendOutcome::Stopped, kModemLinkLost};
    QString error;
    const std::optional<int> alphabet = coding(&error);
    if (!alphabet)
        return {SendOutcome::Failed, error};
    QList<SubmitPart> parts;
    quint8 reference = 0;
    try {
        reference = earlier.concatenation ? quint8(*earlier.concatenation) : m_reference.next();
        ConcatenationReference once(reference);
        parts = encodeMessage(address, text, *alphabet, once, QString(), true);
        if (earlier.concatenation && parts.size() != earlier.parts) {
            reference = m_reference.next();
            ConcatenationReference fresh(reference);
            parts = encodeMessage(address, text, *alphabet, fresh, QString(), true);
        }
    } catch (const PduEncodeError& e) {
        return {
            SendOutcome::Failed,
            QStringLiteral("Сообщение на номер «%1» не закодировано: %2").arg(address, e.reason())};
    }
    const int total = int(parts.size());
    const bool earlierCounts = earlier.parts == total;
    SendResult result(SendOutcome::Sent, {});
    result.parts = total;
    if (total > 1)
        result.concatenation = reference;
    for (int k = 1; k <= total; ++k) {
        if (earlierCounts && earlier.accepted.contains(k))
            continue;
        SubmitAnswer answer;
        const SubmitOutcome outcome = m_link.submit(parts[k - 1], &answer);
        if (outcome == SubmitOutcome::Accepted) {
            m_silentDialogues = 0;
            result.accepted.append({k, total, answer.reference});
            continue;
        }
        // The rest waits for a retry: a part sent after a refused one would reach the telephone
        // ahead of the missing piece, or twice.
        noteUnaccepted(outcome, answer, result);
        return result;
    }
    return result;
}

// Why the part did not go, and whether the loop must stop: a lost port, or the modem silent
// for kMostSilentDialogues dialogues in a row.
void ModemChannel::noteUnaccepted(SubmitOutcome outcome, const SubmitAnswer& answer,
                                  SendResult& result)
{
    result.outcome = SendOutcome::Failed;
    switch (outcome) {
    case SubmitOutcome::NoPrompt:
    case SubmitOutcome::NoAnswer:
        if (++m_silentDialogues >= kMostSilentDialogues) {
            m_silentDialogues = 0; // the next loop starts counting afresh
            result.outcome = SendOutcome::Stopped;
            result.message = kModemSilentStop;
            return;
        }
        result.message = submitProblem(outcome, m_link.timeouts());
        return;
    case SubmitOutcome::Closed:
        result.outcome = SendOutcome::Stopped;
        result.message = kModemLinkLost;
        return;
    case SubmitOutcome::Refused:
        m_silentDialogues = 0;
        result.message = refusalText(answer.cmsError, QString::fromLatin1(answer.errorLine));
        return;
    default:
        result.message = submitProblem(outcome, m_link.timeouts());
        return;
    }
}

} // namespace tavrel::gsm
