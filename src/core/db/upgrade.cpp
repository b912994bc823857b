#include "upgrade.h"

#include "database.h"
#include "schema.h"

#include <QLoggingCategory>
#include <QSet>

namespace tavrel::db {
namespace {

Q_LOGGING_CATEGORY(lcUpgrade, "tavrel.db.upgrade", QtWarningMsg)

QSet<QString> lowerSet(const QStringList& names)
{
    QSet<QString> set;
    for (const QString& n : names)
        set.insert(n.toLower());
    return set;
}

// One guarded step: a failure is noted for developers and otherwise ignored.
void step(Database& db, const QString& sql)
{
    QString error;
    if (!db.run(sql, {}, &error).isActive())
        qCDebug(lcUpgrade) << "skipped:" << sql << error;
}

void addMissingColumns(Database& db, const TableDef& table)
{
    const QString name = QLatin1String(table.name);
    const QSet<QString> present = lowerSet(db.columnNames(name));
    for (const ColumnDef& column : table.columns) {
        if (present.contains(QString::fromLatin1(column.name).toLower()))
            continue;
        if (db.dialect().canAddColumn(column.type))
            step(db, db.dialect().addColumnSql(name, column));
    }
}

// Older grade-journal tables carry a column named "1" that no window uses.
void dropStrayColumn(Database& db)
{
    if (db.columnNames(QStringLiteral("Ocen")).contains(QStringLiteral("1")))
        step(db, db.dialect().dropColumnSql(QStringLiteral("Ocen"), QStringLiteral("1")));
}

// The mailbox and report-format settings are read from the first row of their tables: a store
// without that row gets one with every switch off and every text empty.
void seedSettingsRow(Database& db, const TableDef& table)
{
    const QString name = db.dialect().ident(QLatin1String(table.name));
    const auto rows = db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(name));
    if (!rows || rows->toLongLong() != 0)
        return;
    QStringList columns;
    for (const ColumnDef& c : table.columns)
        if (c.type == ColumnType::Text)
            columns << db.dialect().ident(QLatin1String(c.name));
    step(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(name, columns.join(u", "),
                      QStringList(columns.size(), QStringLiteral("''")).join(u", ")));
}

} // namespace

void upgradeSchema(Database& db)
{
    const QSet<QString> present = lowerSet(db.tableNames());
    for (const std::span<const TableDef> set : {tables(), ownTables()})
        for (const TableDef& table : set) {
            if (present.contains(QString::fromLatin1(table.name).toLower()))
                addMissingColumns(db, table);
            else
                step(db, db.dialect().createTableSql(table));
        }
    dropStrayColumn(db);
    for (const IndexDef& index : indexes())
        step(db, db.dialect().createIndexSql(index));
    seedSettingsRow(db, *findTable(QStringLiteral("email")));
    seedSettingsRow(db, *findTable(QStringLiteral("ForSms")));
}

} // namespace tavrel::db
