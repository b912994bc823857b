#pragma once
// What the grade, message and homework views do alike to their rows: the sent flag and deletion.

#include <QList>
#include <QString>

namespace tavrel::db {
class Database;
}

namespace tavrel::records {

// The three tables of records that wait for the parents' reports.
enum class RecordTable { Base, Mess, DZ };

// "Base", "Mess" or "DZ".
QString tableName(RecordTable table);

// Sets the sent flag `Otp` of the rows, all of them or none.
bool setSent(db::Database& db, RecordTable table, const QList<qint64>& keys, bool sent,
             QString* error = nullptr);

// Negates the sent flag of one row.
bool toggleSent(db::Database& db, RecordTable table, qint64 key, QString* error = nullptr);

// Deletes one row and nothing else.
bool removeRecord(db::Database& db, RecordTable table, qint64 key, QString* error = nullptr);

} // namespace tavrel::records
