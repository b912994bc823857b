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
    if (!m_link.isOpen())
        return {SendOutcome::Failed, QStringLiteral("Модем не подключен.")};
    QString error;
    const std::optional<int> alphabet = coding(&error);
    if (!alphabet)
        return {SendOutcome::Failed, error};
    QList<SubmitPart> parts;
    try {
        parts = encodeMessage(address, text, *alphabet, m_reference);
    } catch (const PduEncodeError& e) {
        return {
            SendOutcome::Failed,
            QStringLiteral("Сообщение на номер «%1» не закодировано: %2").arg(address, e.reason())};
    }
    bool everyPartAccepted = true;
    for (const SubmitPart& part : parts) {
        const SubmitOutcome outcome = m_link.submit(part);
        if (outcome == SubmitOutcome::Refused)
            everyPartAccepted = false;
        else if (outcome != SubmitOutcome::Accepted)
            return {SendOutcome::Failed, submitProblem(outcome, m_link.timeouts())};
    }
    return {everyPartAccepted ? SendOutcome::Sent : SendOutcome::Failed, QString()};
}

} // namespace tavrel::gsm
