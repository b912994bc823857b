#pragma once
// The outgoing list (table Otch): one row per report text and address, rebuilt by each
// composition and sent by the send journal.

#include "composition_request.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrel::db {
class Database;
}

namespace tavrel::sms {

// What the row's `otp` holds once the row went out.
inline const QString kSentMark = QStringLiteral("Отправлено");

// What a row's status says while it is handed to a channel, and afterwards when the program ended
// before the channel's answer was written: the text may have gone out.
inline const QString kUncertainMark = QStringLiteral("Не известно, отправлено ли");

struct OutgoingRow
{
    qint64 key = 0; // Otch.Schet; 0 for a row not yet written
    QString klass;
    QString surname;
    QString firstName;
    QString address; // a telephone number or an e-mail address
    QString text;
    QString shownText;           // what the list shows: the text cut to 255 characters
    QString sentMark;            // empty while the row waits, "Отправлено" once sent
    std::optional<int> smsParts; // SMS parts, for report rows to a telephone number only
    bool transliterated = false;
    QString status;

    bool uncertain() const { return status == kUncertainMark; }
    // Neither sent nor possibly sent.
    bool waiting() const { return sentMark.isEmpty() && !uncertain(); }
};

// The column `pass` holds at most this many characters.
inline constexpr int kShownLength = 255;

// Empties the list and writes the rows in their order, all or nothing; `period` is the period
// composed, kept with the list. Rows whose delivery is uncertain stay, and no new row is written
// for their pupils while they do, so a report that may have gone out does not come back as new.
// On failure the previous list stays and the message names the pupil whose row could not be
// written.
bool replaceOutbox(db::Database& db, const QList<OutgoingRow>& rows, const Period& period,
                   QString* error = nullptr);

// The list in the send journal's order: class, then surname (Russian alphabetical order), then
// the order of writing.
std::optional<QList<OutgoingRow>> loadOutbox(const db::Database& db, QString* error = nullptr);

// The number of the composition the list comes from; it grows with every composition. 0 before
// the first one.
std::optional<qint64> outboxGeneration(const db::Database& db, QString* error = nullptr);

// The period of the composition that made the list; nothing before the first one.
std::optional<Period> composedPeriod(const db::Database& db, QString* error = nullptr);

} // namespace tavrel::sms
