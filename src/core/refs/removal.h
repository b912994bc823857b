#pragma once
// Deleting a class or a school together with its pupils, their records and its timetable.

#include <QString>

namespace tavrel::db {
class Database;
}

namespace tavrel::refs {

// Deletes, within the caller's transaction, every pupil whose `column` ("Klass" or "Scho") holds
// `name` (letter case ignored), with the pupil's grades, messages and homework.
bool deletePupilsOf(db::Database& db, const QString& column, const QString& name,
                    QString* error = nullptr);

// Deletes the class row of this key, every pupil of that class with the pupil's grades, messages
// and homework, and the class's timetable rows, in one transaction: everything goes or nothing
// does. Names are matched ignoring letter case, as everywhere in the store.
bool deleteClass(db::Database& db, qint64 key, QString* error = nullptr);

// The same for a school: its pupils with their records, its timetable rows and the school row.
// The class list is not touched.
bool deleteSchool(db::Database& db, qint64 key, QString* error = nullptr);

} // namespace tavrel::refs
