#pragma once
// The pupil a grade, message or homework is entered for, as the opener's current row holds it.

#include <QString>

#include <optional>

namespace tavrel::db {
class Database;
}

namespace tavrel::records {

struct RecordSource
{
    qint64 pupilKey = 0; // Ucheniki.Schet
    QString surname;
    QString firstName;
    QString patronymic; // null when the pupil has no patronymic
    QString klass;
    QString school;

    // Surname, blank, first name, blank, and the patronymic when there is one.
    QString fullName() const { return surname + u' ' + firstName + u' ' + patronymic; }
};

// The pupil as stored now; nothing for a key that is gone (with *error set when the store failed).
std::optional<RecordSource> loadRecordSource(const db::Database& db, qint64 pupilKey,
                                             QString* error = nullptr);

} // namespace tavrel::records
