#pragma once
// One statement prepared once and run for many rows inside a unit of work (the payment journal's
// changes over a selection, a payment register), instead of preparing it again for each row.

#include "database.h"

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace tavrel::db {

class Prepared
{
public:
    // The SQL text comes from our own code; values are bound at each run.
    Prepared(const Database& db, const QString& sql);

    // Binds the values in order (a QDate as the engine stores a day) and runs the statement.
    // False with the engine's message on failure.
    bool run(const QVariantList& values, QString* error = nullptr);

    // The rows of the last run.
    QSqlQuery& query() { return m_query; }

private:
    const Database& m_db;
    QSqlQuery m_query;
    bool m_ready = false;
    QString m_prepareError;
};

} // namespace tavrel::db
