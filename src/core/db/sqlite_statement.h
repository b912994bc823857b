#pragma once
// One statement run straight on the embedded engine, for the few bulk paths (composition's scan
// and its writing of the outgoing list) where QSqlQuery's conversion of every value to and from
// a QVariant costs more than the engine's own work.

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace tavrel::db {

class Database;

// The engine's connection under a QSqlDatabase of the SQLite driver; null for any other.
sqlite3* sqliteHandle(const QSqlDatabase& connection);

class SqliteStatement
{
public:
    // Prepares `sql` on the store's connection and binds `values` in order (integers, texts,
    // null). Null with the engine's message when the store is no SQLite file or the statement
    // fails.
    static std::unique_ptr<SqliteStatement> open(const Database& db, const QString& sql,
                                                 const QVariantList& values, QString* error);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // The next row; false at the end, and also on a failure, which failed() then tells.
    bool next();
    // Runs the statement again with new values, to its end (an INSERT). False with the
    // engine's message in error().
    bool run(const QVariantList& values);
    bool failed() const { return !m_error.isEmpty(); }
    const QString& error() const { return m_error; }

    bool isNull(int column) const;
    qint64 integer(int column) const;
    // Empty for NULL, as QVariant::toString gives it.
    QString text(int column) const;

private:
    explicit SqliteStatement(sqlite3_stmt* statement) : m_statement(statement) {}

    sqlite3_stmt* m_statement;
    QString m_error;
};

} // namespace tavrel::db
