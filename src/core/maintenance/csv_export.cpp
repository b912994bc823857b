#include "csv_export.h"

#include "backup.h"

#include "core/common/private_files.h"
#include "core/db/database.h"
#include "core/db/schema.h"
#include "core/text/cp1251.h"
#include "core/text/dates.h"

#include <QDir>
#include <QSaveFile>
#include <QSet>

#include <algorithm>

namespace tavrel::maintenance {
namespace {

void setError(QString* error, const QString& message)
{
    if (error)
        *error = message;
}

// Columns that hold passwords or their hashes never leave the program.
bool isPasswordColumn(const QString& table, const QString& column)
{
    return (table == u"Prav" && column.compare(u"Pass", Qt::CaseInsensitive) == 0) ||
           (table == u"email" && column.compare(u"password", Qt::CaseInsensitive) == 0);
}

bool writeTable(db::Database& store, const db::TableDef& table, const QString& path, QString* error)
{
    const QString name = QLatin1String(table.name);
    QSet<QString> present;
    for (const QString& c : store.columnNames(name))
        present.insert(c.toLower());
    QStringList selected;
    QList<const db::ColumnDef*> columns;
    for (const db::ColumnDef& c : table.columns) {
        if (!present.contains(QString::fromLatin1(c.name).toLower()))
            continue;
        selected << store.dialect().ident(QLatin1String(c.name));
        columns << &c;
    }
    QSqlQuery rows = store.run(QStringLiteral("SELECT %1 FROM %2 ORDER BY 1")
                                   .arg(selected.join(u", "), store.dialect().ident(name)),
                               {}, error);
    if (!rows.isActive())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !keepNewFilePrivate(file)) {
        setError(error, QStringLiteral("Не удалось записать %1: %2").arg(path, file.errorString()));
        return false;
    }
    while (rows.next()) {
        QStringList fields;
        for (int i = 0; i < columns.size(); ++i)
            fields << (isPasswordColumn(name, QLatin1String(columns[i]->name))
                           ? QString()
                           : csvField(rows.value(i), columns[i]->type));
        file.write(text::toCp1251(fields.join(u';')));
        file.write("\r\n");
    }
    if (!file.commit()) {
        setError(error, QStringLiteral("Не удалось записать %1: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

} // namespace

QString csvField(const QVariant& value, db::ColumnType type)
{
    if (value.isNull())
        return {};
    QString text;
    if (type == db::ColumnType::Date)
        text = text::fullDate(value.toDate());
    else if (type == db::ColumnType::YesNo)
        text = value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    else
        text = value.toString();
    static const QString special = QStringLiteral(";\"\r\n");
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return special.contains(c); }))
        return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
    return text;
}

std::optional<QStringList> exportCsv(db::Database& store, const QString& folder,
                                     const std::function<void(const QString&)>& saving,
                                     QString* error)
{
    QStringList written;
    for (const db::TableDef& table : db::tables()) {
        const QString file = QLatin1String(table.name) + QStringLiteral(".csv");
        if (saving)
            saving(file);
        const QString path = QDir(folder).filePath(file);
        if (!writeTable(store, table, path, error))
            return std::nullopt;
        written << path;
    }
    return written;
}

QString csvArchiveName(const QDate& day)
{
    return QStringLiteral("trCSV") + day.toString(QStringLiteral("dd_MM_yyyy")) +
           QStringLiteral(".zip");
}

bool packCsvFiles(const QString& folder, const QString& zipPath, QString* error)
{
    QList<std::pair<QString, QString>> entries;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name))
        entries.append({name, dir.filePath(name)});
    return packFiles(zipPath, entries, error);
}

} // namespace tavrel::maintenance
