#pragma once
// What differs between the embedded SQLite file and a shared PostgreSQL database.

#include "schema.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <memory>

class QSqlDatabase;

namespace tavrel::db {

class Dialect
{
public:
    virtual ~Dialect() = default;

    virtual QString name() const = 0;

    // An identifier written so that the engine keeps our spelling (for the column named "1" too).
    virtual QString ident(const QString& name) const = 0;

    virtual QString columnSql(const ColumnDef& column) const = 0;
    QString createTableSql(const TableDef& table) const;
    QString addColumnSql(const QString& table, const ColumnDef& column) const;
    QString dropColumnSql(const QString& table, const QString& column) const;
    QString createIndexSql(const IndexDef& index) const;

    // Whether a missing column of this type can be added to an existing table.
    virtual bool canAddColumn(ColumnType type) const = 0;

    // "column equals :param" ignoring letter case, Cyrillic included.
    virtual QString equalsIgnoringCase(const QString& column, const QString& param) const;

    // "column LIKE :param" ignoring letter case; the pattern escapes with a backslash.
    virtual QString likeIgnoringCase(const QString& column, const QString& param) const = 0;

    // An ORDER BY term sorting names in Russian alphabetical order.
    virtual QString russianOrder(const QString& column) const = 0;

    // A day as the engine stores it, and back.
    virtual QVariant dateValue(const QDate& date) const = 0;
    static QDate readDate(const QVariant& value);

    // Appended to an INSERT so that it yields the new counter key where the driver cannot tell it.
    virtual QString returningKeyClause() const { return {}; }

    // Connection set-up after opening: pragmas, text functions. False with a message on failure;
    // the message is never empty then.
    virtual bool prepare(QSqlDatabase& connection, QString* error) = 0;
};

std::unique_ptr<Dialect> makeSqliteDialect();
std::unique_ptr<Dialect> makePostgresDialect();

// Patterns for likeIgnoringCase: the text is matched literally, "%" and "_" included.
QString likeContains(const QString& text);
QString likePrefix(const QString& text);
QString likeSuffix(const QString& text);

} // namespace tavrel::db
