#include "backup.h"

#include "core/common/private_files.h"
#include "core/db/database.h"
#include "core/db/row_writer.h"
#include "core/db/schema.h"
#include "core/db/work.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <zip.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>

namespace tavrel::maintenance {
namespace {

// libzip's reason in the user's words for what a wrong or damaged archive gives; its own English
// text, with the system's reason, for the rest.
QString zipMessage(zip_error_t* e)
{
    switch (zip_error_code_zip(e)) {
    case ZIP_ER_NOZIP:
        return QStringLiteral("это не архив ZIP");
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
        return QStringLiteral("архив повреждён");
    case ZIP_ER_EOF:
        return QStringLiteral("архив обрезан");
    case ZIP_ER_NOENT:
        return QStringLiteral("нет такого файла");
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
        return QStringLiteral("файл не читается (%1)")
            .arg(QString::fromLocal8Bit(zip_error_strerror(e)));
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return QStringLiteral("архив зашифрован");
    case ZIP_ER_COMPNOTSUPP:
        return QStringLiteral("архив сжат неизвестным способом");
    case ZIP_ER_MEMORY:
        return QStringLiteral("не хватает памяти");
    default:
        return QString::fromLocal8Bit(zip_error_strerror(e));
    }
}

struct ZipCloser
{
    void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

ZipHandle openZip(const QString& path, int flags, QString* error)
{
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), flags, &code);
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        fail(error, zipMessage(&e));
        zip_error_fini(&e);
    }
    return ZipHandle(z);
}

// Emptied tables in `to` hold exactly the rows of `from`; dates and switches are carried as
// values, never as text of one engine.
bool copyTable(db::Database& from, db::Database& to, const db::TableDef& table, QString* error)
{
    const QString name = QLatin1String(table.name);
    const QSet<QString> present = [&] {
        QSet<QString> s;
        for (const QString& c : from.columnNames(name))
            s.insert(c.toLower());
        return s;
    }();
    QStringList columns;
    QStringList selected;
    QList<db::ColumnType> types;
    for (const db::ColumnDef& c : table.columns) {
        const QString col = QLatin1String(c.name);
        if (!present.contains(col.toLower()))
            continue;
        columns << col;
        selected << from.dialect().ident(col);
        types << c.type;
    }
    if (!to.run(QStringLiteral("DELETE FROM %1").arg(to.dialect().ident(name)), {}, error)
             .isActive())
        return false;
    if (columns.isEmpty())
        return true;
    QSqlQuery rows = from.run(
        QStringLiteral("SELECT %1 FROM %2").arg(selected.join(u", "), from.dialect().ident(name)),
        {}, error);
    if (!rows.isActive())
        return false;
    rows.setForwardOnly(true);
    db::RowWriter writer(to, name, columns);
    if (!writer.isReady()) {
        fail(error, writer.error());
        return false;
    }
    while (rows.next()) {
        QVariantList values;
        for (int i = 0; i < columns.size(); ++i) {
            const QVariant v = rows.value(i);
            if (types[i] == db::ColumnType::Date && !v.isNull())
                values << v.toDate();
            else if (types[i] == db::ColumnType::YesNo)
                values << v.toBool();
            else
                values << v;
        }
        if (!writer.append(values)) {
            fail(error, writer.error());
            return false;
        }
    }
    return true;
}

// After keys were written explicitly, PostgreSQL's counters continue above the largest one.
bool resetCounters(db::Database& to, const db::TableDef& table, QString* error)
{
    if (to.dialect().name() != u"postgresql")
        return true;
    for (const db::ColumnDef& c : table.columns) {
        if (c.type != db::ColumnType::Counter)
            continue;
        const QString t = to.dialect().ident(QLatin1String(table.name));
        const QString col = to.dialect().ident(QLatin1String(c.name));
        const QString sql = QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), "
                                           "COALESCE((SELECT MAX(%1) FROM %2), 0) + 1, false)")
                                .arg(col, t);
        if (!to.run(sql, {t, QString::fromLatin1(c.name).toLower()}, error).isActive())
            return false;
    }
    return true;
}

std::atomic<int> g_connectionCounter{0};

// Opens the file read-only on a connection of its own and checks that it is a sound database
// holding our tables.
bool verifyDatabase(const QString& path, QString* error)
{
    const QString name = QStringLiteral("tavrel-verify-%1").arg(++g_connectionCounter);
    QString why;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        c.setDatabaseName(path);
        c.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!c.open()) {
            why = QStringLiteral("файл в архиве не открывается как база данных");
        } else {
            QSqlQuery q(c);
            if (!q.exec(QStringLiteral("PRAGMA integrity_check")) || !q.next() ||
                q.value(0).toString() != u"ok") {
                why = QStringLiteral("файл в архиве не является исправной базой данных");
            } else {
                QSet<QString> tables;
                for (const QString& t : c.tables())
                    tables.insert(t.toLower());
                for (const char* required : {"ucheniki", "klass"})
                    if (!tables.contains(QLatin1String(required)))
                        why = QStringLiteral("в базе из архива нет таблиц учеников и классов");
            }
            c.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (!why.isEmpty())
        fail(error, why);
    return why.isEmpty();
}

// Streams the entry into `destPath`, stopping at `maxSize` whatever the archive declares.
bool extractEntry(zip_t* z, zip_int64_t index, const QString& destPath, qint64 maxSize,
                  QString* error)
{
    zip_file_t* in = zip_fopen_index(z, zip_uint64_t(index), 0);
    if (!in) {
        fail(error, QStringLiteral("архив повреждён: %1").arg(zipMessage(zip_get_error(z))));
        return false;
    }
    QFile out(destPath);
    bool ok = out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    qint64 total = 0;
    char buffer[64 * 1024];
    while (ok) {
        const zip_int64_t n = zip_fread(in, buffer, sizeof buffer);
        if (n < 0) {
            fail(error,
                 QStringLiteral("архив повреждён: %1").arg(zipMessage(zip_file_get_error(in))));
            ok = false;
        } else if (n == 0) {
            break;
        } else if ((total += n) > maxSize) {
            fail(error, QStringLiteral("файл базы в архиве слишком велик"));
            ok = false;
        } else if (out.write(buffer, n) != n) {
            fail(error, QStringLiteral("не удалось записать %1").arg(destPath));
            ok = false;
        }
    }
    zip_fclose(in);
    if (ok && !out.flush()) {
        fail(error, QStringLiteral("не удалось записать %1").arg(destPath));
        ok = false;
    }
    out.close();
    return ok;
}

// Another connection keeps the write-ahead log after ours is gone: the store is in use.
bool storeIsHeldElsewhere(const QString& dbFile)
{
    if (!QFileInfo::exists(dbFile + QStringLiteral("-wal")))
        return false;
    // A crash can leave the log behind too: the last connection to close removes it.
    const QString name = QStringLiteral("tavrel-probe-%1").arg(++g_connectionCounter);
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        c.setDatabaseName(dbFile);
        if (c.open()) {
            QSqlQuery(c).exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
            c.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return QFileInfo::exists(dbFile + QStringLiteral("-wal"));
}

// The automatic archives in `folder`, newest day first.
QStringList automaticArchives(const QString& folder)
{
    QList<std::pair<QDate, QString>> dated;
    const QStringList names =
        QDir(folder).entryList({QStringLiteral("tavrel??_??_????.zip")}, QDir::Files);
    for (const QString& name : names) {
        const QDate day = QDate::fromString(name.mid(6, 10), QStringLiteral("dd_MM_yyyy"));
        if (day.isValid())
            dated.append({day, name});
    }
    std::sort(dated.begin(), dated.end(), [](const auto& a, const auto& b) { return a > b; });
    QStringList out;
    for (const auto& d : dated)
        out << d.second;
    return out;
}

} // namespace

bool packFiles(const QString& zipPath, const QList<std::pair<QString, QString>>& entries,
               QString* error)
{
    // An archive holds pupils' personal data: a new one is for its owner alone.
    const bool existed = QFile::exists(zipPath);
    ZipHandle z = openZip(zipPath, ZIP_CREATE | ZIP_TRUNCATE, error);
    if (!z)
        return false;
    for (const auto& [entry, file] : entries) {
        zip_source_t* src = zip_source_file(z.get(), QFile::encodeName(file).constData(), 0, -1);
        const zip_int64_t index =
            src ? zip_file_add(z.get(), entry.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (src)
                zip_source_free(src);
            return fail(error, zipMessage(zip_get_error(z.get())));
        }
        // The fastest deflate: a store is mostly repeated pages, which it packs nearly as well,
        // and the user waits for the copy.
        zip_set_file_compression(z.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
    }
    // libzip writes a temporary file and renames it over the archive only when all is written.
    if (zip_close(z.get()) < 0) {
        fail(error, zipMessage(zip_get_error(z.get())));
        return false;
    }
    (void)z.release(); // closed and freed by zip_close
    if (!existed)
        QFile::setPermissions(zipPath, kOwnerOnly);
    return true;
}

int archivesKept(const QString& setting)
{
    bool ok = false;
    const int n = setting.trimmed().toInt(&ok);
    return ok && n >= 0 ? n : kDefaultArchivesKept;
}

bool writeAutomaticArchive(db::Database& store, const QString& dataFolder, const QDate& today,
                           int keep, QString* error)
{
    if (!makeBackup(store, QDir(dataFolder).filePath(backupArchiveName(today)), error))
        return false;
    if (keep > 0) {
        const QStringList archives = automaticArchives(dataFolder);
        for (qsizetype i = keep; i < archives.size(); ++i)
            QFile::remove(QDir(dataFolder).filePath(archives[i]));
    }
    return true;
}

QString archiveEntryName()
{
    return QLatin1String(db::Database::kFileName);
}

QString backupArchiveName(const QDate& day)
{
    return QStringLiteral("tavrel") + day.toString(QStringLiteral("dd_MM_yyyy")) +
           QStringLiteral(".zip");
}

bool writeSnapshot(db::Database& store, const QString& snapshotPath, QString* error)
{
    QFile::remove(snapshotPath);
    if (store.dialect().name() != u"postgresql")
        return store.run(QStringLiteral("VACUUM INTO ?"), {snapshotPath}, error).isActive();

    QString why;
    auto snapshot = db::Database::openFile(snapshotPath, &why);
    if (!snapshot) {
        fail(error, why);
        return false;
    }
    if (!store
             .run(QStringLiteral("START TRANSACTION ISOLATION LEVEL REPEATABLE READ READ ONLY"), {},
                  error)
             .isActive())
        return false;
    db::Transaction writing(*snapshot);
    bool ok = writing.isOpen() && copyTables(store, *snapshot, error);
    store.run(QStringLiteral("COMMIT"));
    ok = ok && writing.commit(error);
    snapshot.reset();
    if (!ok)
        QFile::remove(snapshotPath);
    return ok;
}

bool copyTables(db::Database& from, db::Database& to, QString* error)
{
    for (const db::TableDef& table : db::tables())
        if (!copyTable(from, to, table, error) || !resetCounters(to, table, error))
            return false;
    return true;
}

bool makeBackup(db::Database& store, const QString& zipPath, QString* error)
{
    QTemporaryDir work(QFileInfo(zipPath).absolutePath() +
                       QStringLiteral("/.tavrel-backup-XXXXXX"));
    if (!work.isValid()) {
        fail(error, QStringLiteral("Не удалось создать временную папку рядом с %1").arg(zipPath));
        return false;
    }
    const QString snapshot = work.filePath(archiveEntryName());
    QString why;
    if (!writeSnapshot(store, snapshot, &why) ||
        !packFiles(zipPath, {{archiveEntryName(), snapshot}}, &why)) {
        fail(error, QStringLiteral("Копия базы не создана: %1").arg(why));
        return false;
    }
    return true;
}

bool extractVerifiedDatabase(const QString& zipPath, const QString& destPath, QString* error,
                             qint64 maxSize)
{
    QString why;
    ZipHandle z = openZip(zipPath, ZIP_RDONLY | ZIP_CHECKCONS, &why);
    if (!z) {
        fail(error, QStringLiteral("архив не читается: %1").arg(why));
        return false;
    }
    // Only the bare name counts: an entry with a folder or "../" in front is not ours.
    const zip_int64_t index =
        zip_name_locate(z.get(), archiveEntryName().toUtf8().constData(), ZIP_FL_NOCASE);
    if (index < 0) {
        fail(error, QStringLiteral("в архиве нет файла %1").arg(archiveEntryName()));
        return false;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z.get(), zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
        st.size > zip_uint64_t(maxSize)) {
        fail(error, QStringLiteral("файл базы в архиве слишком велик"));
        return false;
    }
    const bool ok =
        extractEntry(z.get(), index, destPath, maxSize, error) && verifyDatabase(destPath, error);
    if (!ok)
        QFile::remove(destPath);
    return ok;
}

bool restoreFile(const QString& zipPath, const QString& dbFile, const QDateTime& now,
                 QString* error, qint64 maxSize)
{
    const QFileInfo target(dbFile);
    const QString incoming = dbFile + QStringLiteral(".restoring");
    if (!extractVerifiedDatabase(zipPath, incoming, error, maxSize))
        return false;
    auto refuse = [&](const QString& why) {
        QFile::remove(incoming);
        fail(error, why);
        return false;
    };
    if (storeIsHeldElsewhere(dbFile))
        return refuse(QStringLiteral("база открыта другой программой; закройте её и повторите"));
    if (target.exists()) {
        const QString kept = dbFile + QStringLiteral(".before-restore-") +
                             now.toString(QStringLiteral("yyyy-MM-dd-hhmmss"));
        if (!QFile::copy(dbFile, kept))
            return refuse(QStringLiteral("не удалось сохранить текущую базу как %1").arg(kept));
    }
    QFile::remove(dbFile + QStringLiteral("-shm"));
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(incoming).toStdString(),
                            QFile::encodeName(dbFile).toStdString(), ec);
    if (ec)
        return refuse(QStringLiteral("не удалось заменить базу: %1")
                          .arg(QString::fromLocal8Bit(ec.message().c_str())));
    QString why;
    if (!db::Database::openFile(dbFile, &why)) { // opening brings the tables up to date
        fail(error, why);
        return false;
    }
    return true;
}

bool restoreInto(db::Database& store, const QString& zipPath, QString* error, qint64 maxSize)
{
    QTemporaryDir work;
    if (!work.isValid()) {
        fail(error, QStringLiteral("не удалось создать временную папку"));
        return false;
    }
    const QString incoming = work.filePath(archiveEntryName());
    if (!extractVerifiedDatabase(zipPath, incoming, error, maxSize))
        return false;
    QString why;
    auto source = db::Database::openFile(incoming, &why);
    if (!source) {
        fail(error, why);
        return false;
    }
    db::Transaction replacing(store);
    if (!replacing.isOpen()) {
        fail(error, replacing.error());
        return false;
    }
    return copyTables(*source, store, error) && replacing.commit(error);
}

bool restoreStore(db::Database& store, const QString& zipPath, const QDateTime& now, QString* error)
{
    if (store.dialect().name() == u"postgresql")
        return restoreInto(store, zipPath, error);
    const QString file = store.location();
    store.close();
    return restoreFile(zipPath, file, now, error);
}

} // namespace tavrel::maintenance
