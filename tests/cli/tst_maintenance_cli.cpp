#include "cli_run.h"
#include "core/db/database.h"
#include "core/db/row_writer.h"
#include "core/maintenance/csv_export.h"
#include "core/maintenance/rollover.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavrel;

class MaintenanceCliTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void backupThenRestore();
    void restoreRefusedWhileTheStoreIsOpen();
    void rolloverDryRunChangesNothing();
    void exportCsv();

private:
    test::CliRun inFolder(const QStringList& args)
    {
        return test::runCliInProcess(QStringList{"--data", m_dir->path()} + args);
    }
    std::unique_ptr<db::Database> open()
    {
        QString error;
        auto db = db::Database::openFile(m_dir->filePath(db::Database::kFileName), &error);
        if (!db)
            qWarning() << error;
        return db;
    }
    QStringList classes(db::Database& db)
    {
        QStringList out;
        QSqlQuery q = db.run("SELECT Klass FROM Ucheniki ORDER BY Schet");
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void MaintenanceCliTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    auto db = open();
    QVERIFY(db);
    db::RowWriter pupils(*db, "Ucheniki", {"Klass", "Fam"});
    QVERIFY(pupils.append({"11А", "Выпускник"}));
    QVERIFY(pupils.append({"9А", "Девятый"}));
    db::RowWriter klass(*db, "Klass", {"Klass"});
    QVERIFY(klass.append({"11А"}));
    QVERIFY(klass.append({"9А"}));
}

void MaintenanceCliTest::backupThenRestore()
{
    const QString archive = m_dir->filePath("copy.zip");
    const test::CliRun backup = inFolder({"backup", "--to", archive});
    QCOMPARE(backup.status, 0);
    QVERIFY(backup.out.contains("Копия базы сохранена"));
    {
        auto db = open();
        QVERIFY(db->run("DELETE FROM Ucheniki").isActive());
    }
    const test::CliRun restore = inFolder({"restore", archive});
    QCOMPARE(restore.status, 0);
    QCOMPARE(restore.out.trimmed(), QStringLiteral("База восстановлена"));
    auto db = open();
    QCOMPARE(classes(*db), QStringList({"11А", "9А"}));
    QCOMPARE(QDir(m_dir->path()).entryList({"SmsBase.sqlite.before-restore-*"}).size(), 1);

    const test::CliRun wrong = inFolder({"restore", m_dir->filePath("missing.zip")});
    QCOMPARE(wrong.status, 1);
    QVERIFY(wrong.err.startsWith("База не восстановлена"));
}

void MaintenanceCliTest::restoreRefusedWhileTheStoreIsOpen()
{
    const QString archive = m_dir->filePath("copy.zip");
    QCOMPARE(inFolder({"backup", "--to", archive}).status, 0);
    auto db = open(); // another program holds the store
    const test::CliRun restore = inFolder({"restore", archive});
    QCOMPARE(restore.status, 1);
    QVERIFY2(restore.err.contains("другой программой"), qPrintable(restore.err));
    QCOMPARE(QDir(m_dir->path()).entryList({"SmsBase.sqlite.*"}), QStringList());
}

void MaintenanceCliTest::rolloverDryRunChangesNothing()
{
    const test::CliRun dry = inFolder({"rollover", "--dry-run"});
    QCOMPARE(dry.status, 0);
    QVERIFY2(dry.out.contains("9А -> 10А (1 уч.)"), qPrintable(dry.out));
    QVERIFY(dry.out.contains("11А -> выпуск (1 уч.)"));
    QVERIFY(dry.out.contains("Выпускник"));
    QVERIFY(dry.out.contains("учеников удаляется: 1"));
    QCOMPARE(classes(*open()), QStringList({"11А", "9А"}));
    QCOMPARE(QDir(m_dir->path()).entryList({"*.zip"}), QStringList());

    const test::CliRun real = inFolder({"rollover"});
    QCOMPARE(real.status, 0);
    QVERIFY(real.out.contains(" Переход на следующий год выполнен"));
    QCOMPARE(classes(*open()), QStringList{"10А"});
    QCOMPARE(QDir(m_dir->path()).entryList({"*.zip"}),
             QStringList{maintenance::rolloverArchiveName(QDate::currentDate())});
}

void MaintenanceCliTest::exportCsv()
{
    const test::CliRun run = inFolder({"export", "csv"});
    QCOMPARE(run.status, 0);
    QVERIFY(run.out.startsWith("Созданы следующие файлы\n\n" + m_dir->filePath("Ucheniki.csv")));
    QCOMPARE(QDir(m_dir->path()).entryList({"*.csv"}).size(), 17);
    QVERIFY(QFileInfo::exists(m_dir->filePath(maintenance::csvArchiveName(QDate::currentDate()))));
}

QTEST_GUILESS_MAIN(MaintenanceCliTest)
#include "tst_maintenance_cli.moc"
