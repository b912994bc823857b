#include "homework_inbox.h"

#include "sms_pdu.h"

#include "core/sms/homework_request.h"

namespace tavrel::gsm {

std::optional<QString> homeworkRequestSender(const QString& pdu)
{
    SmsPdu sms;
    sms.setPdu(pdu.trimmed());
    const QString number = sms.senderNumber();
    if (number.isEmpty() || !sms::isHomeworkRequest(sms.decodedText()))
        return std::nullopt;
    return number;
}

std::optional<HomeworkAnswer> answerRequest(const db::Database& db, const QString& pdu,
                                            const QDate& day, QString* error)
{
    const std::optional<QString> number = homeworkRequestSender(pdu);
    if (!number)
        return std::nullopt;
    const std::optional<QString> answer = sms::homeworkAnswer(db, *number, day, error);
    if (!answer)
        return std::nullopt;
    return HomeworkAnswer{*number, sms::requestAnswerText(*number, *answer)};
}

} // namespace tavrel::gsm
