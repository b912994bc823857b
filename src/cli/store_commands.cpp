// init and info: creating or upgrading the store, and a summary of what it holds.

#include "cli.h"

#include "core/db/database.h"
#include "core/db/schema.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

namespace tavrel::cli {
namespace {

int runInit(Context& ctx, const QMap<QString, QString>&)
{
    db::Database* store = ctx.database();
    if (!store)
        return Failed;
    ctx.out << "База данных готова: " << store->location() << Qt::endl;
    return Done;
}

qint64 countRows(const db::Database& store, const QString& table, bool* ok)
{
    const auto n =
        store.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(store.dialect().ident(table)));
    *ok = n.has_value();
    return n ? n->toLongLong() : 0;
}

int runInfo(Context& ctx, const QMap<QString, QString>& options)
{
    db::Database* store = ctx.database();
    if (!store)
        return Failed;
    QJsonArray tables;
    qint64 pupils = 0;
    for (const db::TableDef& t : db::tables()) {
        const QString name = QString::fromLatin1(t.name);
        bool ok = false;
        const qint64 rows = countRows(*store, name, &ok);
        if (!ok)
            return ctx.fail(QStringLiteral("В базе нет таблицы %1.").arg(name));
        if (name == u"Ucheniki")
            pupils = rows;
        tables.append(QJsonObject{
            {QStringLiteral("name"), name},
            {QStringLiteral("rows"), rows},
            {QStringLiteral("columns"), QJsonArray::fromStringList(store->columnNames(name))}});
    }
    const QString total = QStringLiteral(" Всего в базе: %1").arg(pupils);
    if (options.contains(QStringLiteral("json"))) {
        const QJsonObject doc{{QStringLiteral("database"), store->location()},
                              {QStringLiteral("engine"), store->dialect().name()},
                              {QStringLiteral("tables"), tables},
                              {QStringLiteral("pupils"), pupils},
                              {QStringLiteral("status"), total}};
        ctx.out << QJsonDocument(doc).toJson(QJsonDocument::Indented);
        return Done;
    }
    ctx.out << store->location() << '\n';
    for (const QJsonValue& t : std::as_const(tables))
        ctx.out << "  " << t[QStringLiteral("name")].toString().leftJustified(12) << ' '
                << t[QStringLiteral("rows")].toInteger() << '\n';
    ctx.out << total << Qt::endl;
    return Done;
}

} // namespace

void registerStoreCommands(QList<Command>& list)
{
    list << Command{QStringLiteral("init"),
                    QStringLiteral("создать базу данных или обновить её таблицы и столбцы"),
                    {},
                    runInit};
    list << Command{
        QStringLiteral("info"),
        QStringLiteral("показать базу, её таблицы с числом строк и число учеников"),
        {{QStringLiteral("json"), QString(), QStringLiteral("вывести один документ JSON")}},
        runInfo};
}

} // namespace tavrel::cli
