#pragma once
// Tables that hold one row of settings (email, ForSms): every reader takes the first row, and a
// writer fills that row, or makes it when the table is empty.

#include "database.h"

#include <QStringList>
#include <QVariantList>

namespace tavrel::db {

// The given columns of the table's rows, first row first. Names come from our own code.
QSqlQuery firstRow(const Database& db, const QString& table, const QStringList& columns,
                   QString* error = nullptr);

// Sets the columns of the first row to the values, or appends a row when there is none.
bool writeFirstRow(Database& db, const QString& table, const QStringList& columns,
                   QVariantList values, QString* error = nullptr);

} // namespace tavrel::db
