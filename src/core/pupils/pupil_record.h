#pragma once
// One pupil row as the record editor shows it, and the changes made to whole pupil rows.

#include <QString>

#include <optional>

namespace tavrel::db {
class Database;
}

namespace tavrel::pupils {

// The editor's fields, stored as typed.
struct PupilRecord
{
    QString school, klass, surname, firstName, patronymic, personalId, phone, phone2, phone3, email,
        operatorName, tariff, parentName, homeAddress, extra1, extra2, extra3;
};

std::optional<PupilRecord> loadPupil(const db::Database& db, qint64 key);

// The new pupil's key, or -1 with a message. A value too long for its column is refused, naming
// the field, before anything is written.
qint64 addPupil(const db::Database& db, const PupilRecord& record, QString* error = nullptr);
bool updatePupil(const db::Database& db, qint64 key, const PupilRecord& record,
                 QString* error = nullptr);

// Moves the pupil and the pupil's grades, messages and homework to another class, all at once.
bool transferPupil(db::Database& db, qint64 key, const QString& klass, QString* error = nullptr);

} // namespace tavrel::pupils
