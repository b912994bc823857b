#include "modem_channel.h"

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
        return QStringLiteral("Связь с модемом прервана.");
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
    if (!m_link.isOpen())
        return {SendOutcome::Failed, QStringLiteral("Модем не подключен.")};
    QString error;
    const std::optional<int> alphabet = coding(&error);
    if (!alphabet)
        return {SendOutcome::Failed, error};
    QList<SubmitPart> parts;
    quint8 reference = 0;
    try {
        reference = earlier.concatenation ? quint8(*earlier.concatenation) : m_reference.next();
        ConcatenationReference once(reference);
        parts = encodeMessage(address, text, *alphabet, once);
        if (earlier.concatenation && parts.size() != earlier.parts) {
            reference = m_reference.next();
            ConcatenationReference fresh(reference);
            parts = encodeMessage(address, text, *alphabet, fresh);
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
        const SubmitOutcome outcome = m_link.submit(parts[k - 1]);
        if (outcome != SubmitOutcome::Accepted) {
            // The rest waits for a retry: a part sent after a refused one would reach the
            // telephone ahead of the missing piece, or twice.
            result.outcome = SendOutcome::Failed;
            result.message = submitProblem(outcome, m_link.timeouts());
            return result;
        }
        result.accepted.append({k, total, std::nullopt});
    }
    return result;
}

} // namespace tavrel::gsm
