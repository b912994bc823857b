// The embedded store: one SQLite file in WAL mode, with case-folding text functions of our own
// so that comparisons and LIKE treat Cyrillic letters the way they treat Latin ones.

#include "dialect.h"
#include "sqlite_statement.h"
#include "sqlite_text_functions.h"
#include "work.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

namespace tavrel::db {
namespace {

class SqliteDialect final : public Dialect
{
public:
    QString name() const override { return QStringLiteral("sqlite"); }

    QString ident(const QString& name) const override
    {
        return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
    }

    QString columnSql(const ColumnDef& c) const override
    {
        const QString n = ident(QLatin1String(c.name));
        switch (c.type) {
        case ColumnType::Counter:
            return n + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
        case ColumnType::Long:
            return n + QStringLiteral(" INTEGER");
        case ColumnType::Text:
            return QStringLiteral("%1 TEXT CHECK (length(%1) <= %2)").arg(n).arg(c.width);
        case ColumnType::LongText:
            return n + QStringLiteral(" TEXT");
        case ColumnType::Date:
            // ISO text of a real day: only such a text survives the trip through a day number
            // unchanged ("2009-02-30" comes back as "2009-03-02", a time part is lost).
            return QStringLiteral("%1 TEXT CHECK (%1 IS NULL OR date(julianday(%1)) IS %1)").arg(n);
        case ColumnType::YesNo:
            return QStringLiteral("%1 INTEGER NOT NULL DEFAULT 0 CHECK (%1 IN (0, 1))").arg(n);
        case ColumnType::Timestamp:
            return n + QStringLiteral(" TEXT");
        }
        return n;
    }

    bool canAddColumn(ColumnType type) const override { return type != ColumnType::Counter; }

    QString likeIgnoringCase(const QString& column, const QString& param) const override
    {
        return QStringLiteral("%1 LIKE %2 ESCAPE '\\'").arg(column, param);
    }

    QString russianOrder(const QString& column) const override
    {
        return column + QStringLiteral(" COLLATE RU");
    }

    QVariant dateValue(const QDate& date) const override
    {
        return date.isValid() ? QVariant(date.toString(Qt::ISODate))
                              : QVariant(QMetaType::fromType<QString>());
    }

    bool prepare(QSqlDatabase& connection, QString* error) override
    {
        sqlite3* db = sqliteHandle(connection);
        if (!db || !registerTextFunctions(db))
            return fail(error, QStringLiteral("Не удалось подготовить базу данных SQLite."));
        QSqlQuery q(connection);
        // FULL: in WAL mode a lighter setting may lose the last commits on a power loss, and a
        // lost "Отправлено" would send a report twice.
        for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"}) {
            if (!q.exec(QLatin1String(pragma)))
                return fail(
                    error,
                    QStringLiteral("Не удалось открыть базу данных: %1").arg(q.lastError().text()));
        }
        return true;
    }
};

} // namespace

std::unique_ptr<Dialect> makeSqliteDialect()
{
    return std::make_unique<SqliteDialect>();
}

} // namespace tavrel::db
