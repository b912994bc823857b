#pragma once
// A parent's SMS "ДЗ": which pupil the sender's number belongs to, and the answer with that
// pupil's homework of the day. Nothing is sent back and nothing is written.

#include <QDate>
#include <QString>

#include <optional>

namespace tavrel::db {
class Database;
}

namespace tavrel::sms {

inline const QString kHomeworkRequest = QStringLiteral("ДЗ");

// Only the exact text is a request: capitals, nothing before or after.
inline bool isHomeworkRequest(const QString& text)
{
    return text == kHomeworkRequest;
}

// The key of the first pupil whose main number ends with the last ten characters
// of `number`, so that "+70001112233", "80001112233" and "0001112233" are one parent; 0 when
// none, and for an empty number. -1 with the engine's message when the store fails (GetSsil).
qint64 pupilByPhone(const db::Database& db, const QString& number, QString* error = nullptr);

// "ДЗ " and the day in the format's date form, then for each homework of that
// day with a text a line "subject-homework", lines separated by CR. Nothing when the number
// belongs to no pupil or the pupil has no homework that day; nothing with `error` set when the
// store fails (OtpravDZ).
std::optional<QString> homeworkAnswer(const db::Database& db, const QString& number,
                                      const QDate& day, QString* error = nullptr);

// The text of the window that shows an answer: the number, a blank and the answer.
inline QString requestAnswerText(const QString& number, const QString& answer)
{
    return number + u' ' + answer;
}

} // namespace tavrel::sms
