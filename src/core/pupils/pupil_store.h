#pragma once
// Changes to pupil rows that must keep the pupil's records consistent.

#include <QString>

namespace tavrel::db {
class Database;
}

namespace tavrel::pupils {

// Deletes the pupil and, first, that pupil's grades, messages and homework, all in one
// transaction: either everything goes or nothing does. Other pupils' rows are untouched.
bool deletePupil(db::Database& db, qint64 pupilKey, QString* error = nullptr);

} // namespace tavrel::pupils
