#pragma once
// What every change to the store shares: reporting a failure, all-or-nothing units that nest,
// and the tables that hold a pupil's records.

#include <QString>
#include <QVariant>

namespace tavrel {

// Writes `message` into *error when the caller asked for one. Returns false, so that a failed
// step reads `return fail(error, why);`.
bool fail(QString* error, const QString& message);

} // namespace tavrel

namespace tavrel::db {

class Database;

// One all-or-nothing unit of work; rolls back unless commit() succeeded. Units nest: only the
// outermost one begins and commits the engine's transaction; an inner commit only ends its own
// part, and an inner unit that ends without committing makes the whole outer unit roll back.
class Transaction
{
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool isOpen() const { return m_open; }
    // Why the unit could not begin.
    const QString& error() const { return m_error; }
    // Ends the unit. False, with the engine's message or the news that an inner part failed, when
    // the outermost unit could not commit or an inner part had already failed.
    bool commit(QString* error = nullptr);

private:
    Database& m_db;
    bool m_open = false;
    QString m_error;
};

// Runs `work` in one unit: the work's result (a bool or an optional), or an empty result when the
// unit cannot begin, the work fails or the commit fails. *error tells why.
template <typename Work>
auto inTransaction(Database& db, QString* error, Work&& work) -> decltype(work())
{
    Transaction tx(db);
    if (!tx.isOpen()) {
        fail(error, tx.error());
        return {};
    }
    auto result = work();
    if (!result || !tx.commit(error))
        return {};
    return result;
}

// The tables of a pupil's records (grades, messages, homework), each tied to the pupil by `Ssil`.
enum class RecordTable { Base, Mess, DZ };
inline constexpr RecordTable kPupilRecordTables[] = {RecordTable::Base, RecordTable::Mess,
                                                     RecordTable::DZ};

// The table's name in SQL. Table names come from this list only, never from outside input.
QString tableName(RecordTable table);

// A text bound as a value: an empty text is stored as an empty text, not as a missing value.
QVariant textValue(const QString& text);

// A text bound as a value that may be missing: an empty text is stored as null.
QVariant textOrNull(const QString& text);

} // namespace tavrel::db
