#pragma once
// Messages listed by the modem that ask for homework: the sender of each "ДЗ", and the answer.

#include <QDate>
#include <QString>

#include <optional>

namespace tavrel::db {
class Database;
}

namespace tavrel::gsm {

// The sender's number when the received PDU's text is exactly "ДЗ"; nothing for
// any other text, an undecodable PDU or one without a readable sender (vidat).
std::optional<QString> homeworkRequestSender(const QString& pdu);

struct HomeworkAnswer
{
    QString number;
    QString text; // what the answer window shows: the number, a blank and the answer
};

// A received PDU answered: nothing when it is no request, the sender is no parent, or the
// pupil has no homework on `day`; nothing with `error` set when the store fails.
std::optional<HomeworkAnswer> answerRequest(const db::Database& db, const QString& pdu,
                                            const QDate& day, QString* error = nullptr);

} // namespace tavrel::gsm
