#include "core/db/database.h"
#include "core/db/row_writer.h"
#include "core/db/schema.h"
#include "core/maintenance/backup.h"
#include "support/test_store.h"

#include <QDir>
#include <QSqlRecord>
#include <QtTest>

#include <zip.h>

using namespace tavrel;
using tavrel::db::Database;

namespace {

// Writes a ZIP with the given entries (name → content).
bool writeZip(const QString& path, const QList<QPair<QString, QByteArray>>& entries)
{
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!z)
        return false;
    for (const auto& [name, content] : entries) {
        auto* copy = static_cast<char*>(malloc(size_t(content.size()) + 1));
        memcpy(copy, content.constData(), size_t(content.size()));
        zip_source_t* src = zip_source_buffer(z, copy, zip_uint64_t(content.size()), 1);
        if (!src || zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
            zip_discard(z);
            return false;
        }
    }
    return zip_close(z) == 0;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class BackupTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void archiveName();
    void backupThenRestoreReturnsTheSameRows();
    void sqliteSnapshotRestoresIntoThisEngine();
    void wrongArchiveChangesNothing_data();
    void wrongArchiveChangesNothing();
    void restoreRefusedWhileStoreIsOpen();
    void automaticArchiveOnePerDayAndKeepRule();

private:
    void fill(Database& db, const QString& fam);
    QStringList dump(Database& db);
    bool restore(const QString& zip, QString* error,
                 qint64 maxSize = maintenance::kMaxRestoredSize);
    QString dbFile() const { return m_store->folder() + u'/' + QLatin1String(Database::kFileName); }

    std::unique_ptr<test::TestStore> m_store;
    std::unique_ptr<Database> m_db;
    QTemporaryDir m_dir;
};

void BackupTest::init()
{
    m_store = std::make_unique<test::TestStore>();
    TAVREL_OPEN_TEST_STORE(*m_store, m_db);
}

void BackupTest::cleanup()
{
    m_db.reset();
    m_store.reset();
}

void BackupTest::fill(Database& db, const QString& fam)
{
    db::RowWriter pupils(db, QStringLiteral("Ucheniki"), {"Scho", "Klass", "Fam", "s", "otp"});
    QVERIFY(pupils.append(
        {QStringLiteral("Школа 1"), QStringLiteral("5А"), fam, QDate(2010, 9, 1), true}));
    const qint64 key = pupils.lastKey();
    db::RowWriter grades(db, QStringLiteral("Base"), {"Ssil", "Klass", "Data", "Ocenka", "Prim"});
    QVERIFY(grades.append({key, QStringLiteral("5А"), QDate(2010, 9, 2), QStringLiteral("5"),
                           QStringLiteral("a;\"b\"\nc")}));
    db::RowWriter classes(db, QStringLiteral("Klass"), {"Klass"});
    QVERIFY(classes.append({QStringLiteral("5А")}));
}

// Every row of every table, in key order, as text.
QStringList BackupTest::dump(Database& db)
{
    QStringList rows;
    for (const db::TableDef& t : db::tables()) {
        const QString name = QLatin1String(t.name);
        QSqlQuery q =
            db.run(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(db.dialect().ident(name)));
        while (q.next()) {
            QStringList fields;
            for (int i = 0; i < q.record().count(); ++i)
                fields << q.value(i).toString();
            rows << name + u':' + fields.join(u'|');
        }
    }
    return rows;
}

bool BackupTest::restore(const QString& zip, QString* error, qint64 maxSize)
{
    if (m_store->isPostgres())
        return maintenance::restoreInto(*m_db, zip, error, maxSize);
    m_db.reset();
    const bool ok = maintenance::restoreFile(
        zip, dbFile(), QDateTime(QDate(2010, 9, 1), QTime(8, 30)), error, maxSize);
    QString openError;
    m_db = Database::openFile(dbFile(), &openError);
    return ok;
}

void BackupTest::archiveName()
{
    QCOMPARE(maintenance::backupArchiveName(QDate(2010, 9, 1)),
             QStringLiteral("tavrel01_09_2010.zip"));
    QCOMPARE(maintenance::backupArchiveName(QDate(2010, 3, 5)),
             QStringLiteral("tavrel05_03_2010.zip"));
}

void BackupTest::backupThenRestoreReturnsTheSameRows()
{
    fill(*m_db, QStringLiteral("Иванов"));
    const QStringList before = dump(*m_db);
    const QString zip = m_dir.filePath(QStringLiteral("copy.zip"));
    QString error;
    QVERIFY2(maintenance::makeBackup(*m_db, zip, &error), qPrintable(error));
    QVERIFY2(maintenance::makeBackup(*m_db, zip, &error), qPrintable(error)); // replaces it

    fill(*m_db, QStringLiteral("Петров"));
    QVERIFY(m_db->run(QStringLiteral("DELETE FROM Klass")).isActive());
    QVERIFY(dump(*m_db) != before);

    QVERIFY2(restore(zip, &error), qPrintable(error));
    QVERIFY(m_db);
    QCOMPARE(dump(*m_db), before);
    if (!m_store->isPostgres()) {
        QVERIFY(QFileInfo::exists(dbFile() + QStringLiteral(".before-restore-2010-09-01-083000")));
        QVERIFY(!QFileInfo::exists(dbFile() + QStringLiteral(".restoring")));
    }
    // Counters continue above the restored keys.
    fill(*m_db, QStringLiteral("Сидоров"));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(DISTINCT Schet) FROM Ucheniki"))->toInt(),
             2);
}

void BackupTest::sqliteSnapshotRestoresIntoThisEngine()
{
    QString error;
    auto source =
        Database::openFile(m_dir.filePath(QStringLiteral("other/SmsBase.sqlite")), &error);
    QVERIFY2(source, qPrintable(error));
    fill(*source, QStringLiteral("Кузнецов"));
    const QString zip = m_dir.filePath(QStringLiteral("other.zip"));
    QVERIFY2(maintenance::makeBackup(*source, zip, &error), qPrintable(error));
    source.reset();

    fill(*m_db, QStringLiteral("Иванов"));
    QVERIFY2(restore(zip, &error), qPrintable(error));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT Fam FROM Ucheniki"))->toString(),
             QStringLiteral("Кузнецов"));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM Ucheniki"))->toInt(), 1);
    QSqlQuery q = m_db->run(QStringLiteral("SELECT Data, Prim FROM Base"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDate(), QDate(2010, 9, 2));
    QCOMPARE(q.value(1).toString(), QStringLiteral("a;\"b\"\nc"));
    QVERIFY(m_db->scalar(QStringLiteral("SELECT otp FROM Ucheniki"))->toBool());
}

void BackupTest::wrongArchiveChangesNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no entry") << "noEntry"
                              << "нет файла";
    QTest::newRow("another file") << "otherFile"
                                  << "не";
    QTest::newRow("damaged zip") << "damaged"
                                 << "архив не читается";
    QTest::newRow("zip-slip name") << "slip"
                                   << "нет файла";
    QTest::newRow("huge entry") << "huge"
                                << "слишком велик";
}

void BackupTest::wrongArchiveChangesNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    fill(*m_db, QStringLiteral("Иванов"));
    const QStringList before = dump(*m_db);
    const QString zip = m_dir.filePath(kind + QStringLiteral(".zip"));
    const QString entry = maintenance::archiveEntryName();
    qint64 limit = maintenance::kMaxRestoredSize;
    if (kind == u"noEntry") {
        QVERIFY(writeZip(zip, {{QStringLiteral("readme.txt"), "hello"}}));
    } else if (kind == u"otherFile") {
        QVERIFY(writeZip(zip, {{entry, QByteArray(4096, 'x')}}));
    } else if (kind == u"damaged") {
        QString error;
        QVERIFY(maintenance::makeBackup(*m_db, zip, &error));
        QByteArray bytes = readFile(zip);
        bytes.truncate(bytes.size() / 2);
        QFile f(zip);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    } else if (kind == u"slip") {
        QString error;
        const QString good = m_dir.filePath(QStringLiteral("good.zip"));
        QVERIFY(maintenance::makeBackup(*m_db, good, &error));
        zip_t* z = zip_open(QFile::encodeName(good).constData(), 0, nullptr);
        QVERIFY(z);
        QCOMPARE(zip_file_rename(z, 0, ("../" + entry).toUtf8().constData(), 0), 0);
        QCOMPARE(zip_close(z), 0);
        QVERIFY(QFile::rename(good, zip));
    } else {
        QString error;
        QVERIFY(maintenance::makeBackup(*m_db, zip, &error));
        limit = 1024;
    }
    QString error;
    QVERIFY(!restore(zip, &error, limit));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY(m_db);
    QCOMPARE(dump(*m_db), before);
    if (!m_store->isPostgres()) {
        const QStringList left = QDir(m_store->folder()).entryList(QDir::Files);
        for (const QString& f : left)
            QVERIFY2(!f.contains(QStringLiteral("before-restore")) &&
                         !f.endsWith(QStringLiteral(".restoring")),
                     qPrintable(f));
    }
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("SmsBase.sqlite"))));
}

void BackupTest::restoreRefusedWhileStoreIsOpen()
{
    if (m_store->isPostgres())
        QSKIP("a PostgreSQL store is replaced in one transaction while others work");
    fill(*m_db, QStringLiteral("Иванов"));
    const QString zip = m_dir.filePath(QStringLiteral("copy.zip"));
    QString error;
    QVERIFY(maintenance::makeBackup(*m_db, zip, &error));
    fill(*m_db, QStringLiteral("Петров"));
    const QStringList before = dump(*m_db);
    QVERIFY(!maintenance::restoreFile(zip, dbFile(), QDateTime::currentDateTime(), &error));
    QVERIFY2(error.contains(QStringLiteral("другой программой")), qPrintable(error));
    QCOMPARE(dump(*m_db), before);
}

void BackupTest::automaticArchiveOnePerDayAndKeepRule()
{
    QCOMPARE(maintenance::archivesKept(""), 30);
    QCOMPARE(maintenance::archivesKept("0"), 0);
    QCOMPARE(maintenance::archivesKept("5"), 5);
    QCOMPARE(maintenance::archivesKept("-1"), 30);
    QCOMPARE(maintenance::archivesKept("много"), 30);

    const QString folder = m_dir.filePath(QStringLiteral("auto"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeZip(folder + QStringLiteral("/tavrel-before-rollover-2010-08-01.zip"),
                     {{QStringLiteral("x"), "x"}}));
    QString error;
    for (int day = 1; day <= 5; ++day)
        QVERIFY2(maintenance::writeAutomaticArchive(*m_db, folder, QDate(2010, 9, day), 3, &error),
                 qPrintable(error));
    fill(*m_db, QStringLiteral("Иванов"));
    QVERIFY(maintenance::writeAutomaticArchive(*m_db, folder, QDate(2010, 9, 5), 3, &error));
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
             QStringList({"tavrel-before-rollover-2010-08-01.zip", "tavrel03_09_2010.zip",
                          "tavrel04_09_2010.zip", "tavrel05_09_2010.zip"}));
    // The second archive of the day replaced the first: it holds the pupil added in between.
    const QString copy = m_dir.filePath(QStringLiteral("check.sqlite"));
    QVERIFY2(maintenance::extractVerifiedDatabase(folder + QStringLiteral("/tavrel05_09_2010.zip"),
                                                  copy, &error),
             qPrintable(error));
    {
        auto check = Database::openFile(copy, &error);
        QVERIFY(check);
        QCOMPARE(check->scalar(QStringLiteral("SELECT COUNT(*) FROM Ucheniki"))->toInt(), 1);
    }
    QVERIFY(maintenance::writeAutomaticArchive(*m_db, folder, QDate(2010, 9, 6), 0, &error));
    QCOMPARE(QDir(folder).entryList({"tavrel??_??_????.zip"}, QDir::Files).size(), 4);
}

QTEST_GUILESS_MAIN(BackupTest)
#include "tst_backup.moc"
