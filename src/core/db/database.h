#pragma once
// The one connection to the store, with its dialect. Every statement binds its values.

#include "dialect.h"
#include "work.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>

namespace tavrel::db {

class Database
{
public:
    static constexpr auto kFileName = "SmsBase.sqlite";

    // Opens (creating when missing) the SQLite file, or the PostgreSQL database of a
    // "postgresql://user@host:port/name" address, and brings it up to date. Null with a message
    // in Russian on failure.
    static std::unique_ptr<Database> openFile(const QString& path, QString* error);
    static std::unique_ptr<Database> openUrl(const QString& url, QString* error);
    // The --db address when given, else the file in the data folder.
    static std::unique_ptr<Database> open(const QString& dataFolder, const QString& url,
                                          QString* error);

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    QSqlDatabase connection() const { return QSqlDatabase::database(m_connectionName, false); }
    const Dialect& dialect() const { return *m_dialect; }

    // The file path, or the address without any password.
    const QString& location() const { return m_location; }

    // Runs one statement with its values bound in order. On failure the returned query is
    // inactive and *error holds the engine's message.
    QSqlQuery run(const QString& sql, const QVariantList& values = {},
                  QString* error = nullptr) const;

    // The first column of the first row, or nothing when the query fails or yields no row.
    std::optional<QVariant> scalar(const QString& sql, const QVariantList& values = {},
                                   QString* error = nullptr) const;

    QVariant date(const QDate& day) const { return m_dialect->dateValue(day); }

    // Table names as the engine lists them.
    QStringList tableNames() const;
    // Column names of a table as the engine spells them; empty for a missing table.
    QStringList columnNames(const QString& table) const;

    // Closes the connection; the object can no longer be used. A restore replaces the file then.
    void close();

private:
    friend class Transaction;

    Database(QString connectionName, std::unique_ptr<Dialect> dialect, QString location);
    static std::unique_ptr<Database> finishOpen(std::unique_ptr<Database> db, QString* error);

    QString m_connectionName;
    std::unique_ptr<Dialect> m_dialect;
    QString m_location;

    // The engine's transaction, begun and ended by the outermost Transaction only.
    bool beginTransaction(QString* error);
    bool commit(QString* error);
    void rollback();
    int m_unitDepth = 0;       // Transactions open now, outermost first
    bool m_unitFailed = false; // an inner one ended without committing
};

} // namespace tavrel::db
