#include "upgrade.h"

#include "database.h"
#include "schema.h"

#include <QLoggingCategory>
#include <QSet>

#include <algorithm>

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

// The column of `present` that is `column`, spelled as the engine spells it; empty when missing.
QString presentColumn(const QStringList& present, const char* column)
{
    for (const QString& p : present)
        if (p.compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
            return p;
    return {};
}

// Some engines cannot add a key column to a table in place (older lists had none). Such a table
// is rebuilt: a new table with every column of the current layout, and any column of its own we
// do not know, takes over the rows, each row getting its key, and then the name. One
// transaction: on any failure, a value the new layout refuses included, the table stays as it was.
void rebuildTable(Database& db, const TableDef& table, const QStringList& present)
{
    const Dialect& d = db.dialect();
    const QString name = QLatin1String(table.name);
    const QString rebuilt = QStringLiteral("tavrel_upgrade_") + name;
    QStringList definitions, targets, sources;
    QVariantList values;
    for (const ColumnDef& c : table.columns) {
        definitions << d.columnSql(c);
        const QString existing = presentColumn(present, c.name);
        if (existing.isEmpty())
            continue;
        targets << d.ident(QLatin1String(c.name));
        if (c.type == ColumnType::YesNo) {
            // A Yes/No value is never null in the current layout.
            sources << QStringLiteral("COALESCE(%1, ?)").arg(d.ident(existing));
            values << false;
        } else {
            sources << d.ident(existing);
        }
    }
    for (const QString& p : present) {
        if (std::any_of(table.columns.begin(), table.columns.end(), [&](const ColumnDef& c) {
                return p.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0;
            }))
            continue;
        definitions << d.ident(p);
        targets << d.ident(p);
        sources << d.ident(p);
    }
    Transaction tx(db);
    QString error;
    if (!tx.isOpen()) {
        qCDebug(lcUpgrade) << "not rebuilt:" << name << tx.error();
        return;
    }
    const QList<std::pair<QString, QVariantList>> statements = {
        {QStringLiteral("CREATE TABLE %1 (%2)").arg(d.ident(rebuilt), definitions.join(u", ")), {}},
        {QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
             .arg(d.ident(rebuilt), targets.join(u", "), sources.join(u", "), d.ident(name)),
         values},
        {QStringLiteral("DROP TABLE %1").arg(d.ident(name)), {}},
        {QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(d.ident(rebuilt), d.ident(name)), {}},
    };
    for (const auto& [sql, bound] : statements) {
        if (!db.run(sql, bound, &error).isActive()) {
            qCDebug(lcUpgrade) << "not rebuilt:" << sql << error;
            return;
        }
    }
    if (!tx.commit(&error))
        qCDebug(lcUpgrade) << "not rebuilt:" << name << error;
}

void addMissingColumns(Database& db, const TableDef& table)
{
    const QString name = QLatin1String(table.name);
    const QStringList present = db.columnNames(name);
    const auto missing = [&](const ColumnDef& c) {
        return presentColumn(present, c.name).isEmpty();
    };
    if (std::any_of(table.columns.begin(), table.columns.end(), [&](const ColumnDef& c) {
            return missing(c) && !db.dialect().canAddColumn(c.type);
        })) {
        rebuildTable(db, table, present);
        return;
    }
    for (const ColumnDef& column : table.columns)
        if (missing(column))
            step(db, db.dialect().addColumnSql(name, column));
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

// Every column composition reads from a record table, after the columns it selects by: its scan
// of a period's unsent rows then never visits the table itself. The counter key is the row's
// own key in the embedded file and comes with every index entry there. Only the embedded file
// gets them: PostgreSQL refuses index entries beyond about 2.7 kB, which a long homework text
// or message would exceed.
constexpr const char* kBaseComposition[] = {"Otp",    "Data", "Ssil", "Predmet",
                                            "Ocenka", "Prim", "Scho", "Klass"};
constexpr const char* kMessComposition[] = {"Otp", "Data", "Ssil", "Mess", "Scho", "Klass"};
constexpr const char* kDzComposition[] = {"Otp", "Data", "Ssil", "DZ", "PrKn", "Scho", "Klass"};

constexpr IndexDef kCompositionIndexes[] = {
    {"ix_base_composition", "Base", kBaseComposition},
    {"ix_mess_composition", "Mess", kMessComposition},
    {"ix_dz_composition", "DZ", kDzComposition},
};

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
    if (db.dialect().name() == u"sqlite")
        for (const IndexDef& index : kCompositionIndexes)
            step(db, db.dialect().createIndexSql(index));
    seedSettingsRow(db, *findTable(QStringLiteral("email")));
    seedSettingsRow(db, *findTable(QStringLiteral("ForSms")));
}

} // namespace tavrel::db
