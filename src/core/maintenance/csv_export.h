#pragma once
// The CSV export: every table of the exchange set into "<Table>.csv" in the data folder,
// and those files packed into one archive.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace tavrel::db {
class Database;
enum class ColumnType;
} // namespace tavrel::db

namespace tavrel::maintenance {

// One field: dates as dd.mm.yyyy, Yes/No as "1"/"0", an empty value as nothing. A value holding
// ";", a double quote or a line break is quoted, its quotes doubled; every other value as it is.
QString csvField(const QVariant& value, db::ColumnType type);

// Writes the files, telling `saving` each file name before it is written. Password columns
// (`Prav`.`Pass`, `email`.`password`) are written empty. Returns the full paths.
std::optional<QStringList> exportCsv(db::Database& store, const QString& folder,
                                     const std::function<void(const QString&)>& saving,
                                     QString* error);

// "trCSV" with the day as dd_mm_yyyy: «trCSV05_03_2010.zip».
QString csvArchiveName(const QDate& day);

// Packs every ".csv" file of `folder` into `zipPath`.
bool packCsvFiles(const QString& folder, const QString& zipPath, QString* error);

} // namespace tavrel::maintenance
