#pragma once
// Archives of the store: a consistent snapshot packed into a ZIP with one entry, and the
// restore that checks an archive before it replaces anything.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <utility>

namespace tavrel::db {
class Database;
}

namespace tavrel::maintenance {

// The one entry of every archive, whichever engine the snapshot came from.
QString archiveEntryName();

// "tavrel" with the day as dd_mm_yyyy: «tavrel01_09_2010.zip».
QString backupArchiveName(const QDate& day);

// Writes a consistent SQLite snapshot of the store to `snapshotPath` while other connections
// keep working: VACUUM INTO on SQLite, one repeatable-read transaction on PostgreSQL.
bool writeSnapshot(db::Database& store, const QString& snapshotPath, QString* error);

// Packs a snapshot into `zipPath`; an existing archive of that name is replaced atomically.
bool makeBackup(db::Database& store, const QString& zipPath, QString* error);

// How many automatic archives the data folder keeps when `Arch`/`Keep` is not set.
constexpr int kDefaultArchivesKept = 30;

// The automatic archive on exit: «tavrel<dd_mm_yyyy>.zip» of `today` in the data folder,
// replacing that day's earlier one atomically; then only the newest `keep` archives of that
// name form stay (0 keeps all).
bool writeAutomaticArchive(db::Database& store, const QString& dataFolder, const QDate& today,
                           int keep, QString* error);

// `Arch`/`Keep` as written: a number of at least 0, else the default.
int archivesKept(const QString& setting);

// Packs files into `zipPath` as (entry name, file path) pairs; an existing archive of that name
// is replaced atomically.
bool packFiles(const QString& zipPath, const QList<std::pair<QString, QString>>& entries,
               QString* error);

// The largest database entry a restore accepts.
constexpr qint64 kMaxRestoredSize = qint64(4) << 30;

// Extracts the database entry of `zipPath`, by its exact name and at most `maxSize` bytes, to
// `destPath`, and checks that it is a database of ours. Nothing else of the archive is read.
bool extractVerifiedDatabase(const QString& zipPath, const QString& destPath, QString* error,
                             qint64 maxSize = kMaxRestoredSize);

// Replaces the closed SQLite store `dbFile` with the archive's database. The old file is kept
// as "<dbFile>.before-restore-<date-time>", the replacement is one rename, and the result is
// brought up to the current tables. Refuses, changing nothing, when the archive is wrong or
// another program still holds the store.
bool restoreFile(const QString& zipPath, const QString& dbFile, const QDateTime& now,
                 QString* error, qint64 maxSize = kMaxRestoredSize);

// Replaces every table of `store` (PostgreSQL or SQLite) with the archive's, in one transaction.
bool restoreInto(db::Database& store, const QString& zipPath, QString* error,
                 qint64 maxSize = kMaxRestoredSize);

// Restores `store` from the archive whichever its engine: a SQLite store is closed and its file
// replaced (restoreFile), a PostgreSQL store has its tables replaced (restoreInto). Either way
// the program must start anew afterwards.
bool restoreStore(db::Database& store, const QString& zipPath, const QDateTime& now,
                  QString* error);

// Copies every table of `from` into the emptied tables of `to` within the caller's transaction.
bool copyTables(db::Database& from, db::Database& to, QString* error);

} // namespace tavrel::maintenance
