#pragma once
// The outgoing list (table Otch): one row per report text and address, rebuilt by each
// composition and sent by the send journal.

#include <QList>
#include <QString>

#include <optional>

namespace tavrel::db {
class Database;
}

namespace tavrel::sms {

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
};

// The column `pass` holds at most this many characters.
inline constexpr int kShownLength = 255;

// Empties the list and writes the rows in their order, all or nothing. On failure the previous
// list stays and the message names the pupil whose row could not be written.
bool replaceOutbox(db::Database& db, const QList<OutgoingRow>& rows, QString* error = nullptr);

// The list in the send journal's order: class, then surname (Russian alphabetical order), then
// the order of writing.
std::optional<QList<OutgoingRow>> loadOutbox(const db::Database& db, QString* error = nullptr);

} // namespace tavrel::sms
