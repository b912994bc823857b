#pragma once
// Appending many rows to one table with a statement prepared once (imports, the test generator).

#include "database.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

namespace tavrel::db {

class RowWriter
{
public:
    // Prepares "INSERT INTO table (columns) VALUES (?, …)". Column names come from our own code,
    // never from outside input.
    RowWriter(const Database& db, const QString& table, const QStringList& columns);

    bool isReady() const { return m_ready; }
    const QString& error() const { return m_error; }

    // Appends one row, values in the order of the columns. Dates go as QDate.
    bool append(const QVariantList& values);

    // The counter key of the last appended row.
    qint64 lastKey();

private:
    const Database& m_db;
    QSqlQuery m_query;
    int m_columnCount = 0;
    bool m_ready = false;
    QString m_error;
};

} // namespace tavrel::db
