#pragma once
// One composed report changed by hand in the send journal before sending.

#include "outbox.h"

#include <optional>

namespace tavrel::db {
class Database;
}

namespace tavrel::sms {

// One row of the outgoing list by its key; nothing when it is gone (with *error set when the
// store failed).
std::optional<OutgoingRow> loadOutgoingRow(const db::Database& db, qint64 key,
                                           QString* error = nullptr);

// The SMS parts of a changed report text, counted as composition counts them, so that the
// balance is charged the same for a text whether it was composed or edited.
int editedSmsParts(const QString& text, bool transliterated);

// Writes the new text into `mess`, the text cut to 255 characters into `pass` and `parts` into
// `col` of one row.
bool replaceOutgoingText(db::Database& db, qint64 key, const QString& text, int parts,
                         QString* error = nullptr);

} // namespace tavrel::sms
