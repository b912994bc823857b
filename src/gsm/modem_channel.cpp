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
        switch (m_link.submit(part)) {
        case SubmitOutcome::Accepted:
            break;
        case SubmitOutcome::Refused:
            everyPartAccepted = false;
            break;
        case SubmitOutcome::NoPrompt:
            return {SendOutcome::Failed,
                    QStringLiteral("Модем не пригласил к вводу сообщения за %1 с.")
                        .arg(m_link.timeouts().promptMs / 1000.0)};
        case SubmitOutcome::NoAnswer:
            return {SendOutcome::Failed, QStringLiteral("Модем не ответил на сообщение за %1 с.")
                                             .arg(m_link.timeouts().answerMs / 1000.0)};
        case SubmitOutcome::Closed:
            return {SendOutcome::Failed, QStringLiteral("Связь с модемом прервана.")};
        case SubmitOutcome::Busy:
            return {SendOutcome::Failed, QStringLiteral("Модем занят другим сообщением.")};
        }
    }
    return {everyPartAccepted ? SendOutcome::Sent : SendOutcome::Failed, QString()};
}

} // namespace tavrel::gsm
