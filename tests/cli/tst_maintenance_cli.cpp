#include "cli_run.h"
#include "core/db/database.h"
#include "core/db/row_writer.h"
#include "core/maintenance/backup.h"
#include "core/maintenance/csv_export.h"
#include "core/maintenance/rollover.h"
#include "core/rss/feed_export.h"
#include "core/security/secret_store.h"
#include "core/settings/settings.h"
#include "io/mail/mailbox.h"
#include "support/fake_server.h"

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
    void archiveMail_data();
    void archiveMail();
    void exportRss();

private:
    // The school's mailbox, with the SMTP server at `port` on this machine.
    void setMailbox(int port);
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

void MaintenanceCliTest::setMailbox(int port)
{
    auto db = open();
    io::Mailbox box;
    box.email = "school5@example.org";
    box.smtp = QStringLiteral("127.0.0.1:%1").arg(port);
    box.pop = "127.0.0.1";
    box.login = "school5";
    box.password = "secret";
    box.tema = QStringLiteral("Успеваемость");
    box.zipEmailTema = QStringLiteral("Копия базы школы №5");
    QString error;
    QVERIFY2(io::saveMailbox(*db, settings::Settings(m_dir->path()),
                             security::SecretStore(m_dir->path()), box, &error),
             qPrintable(error));
}

// The archive arrives as the one attachment of a mail to the address asked, under its subject;
// a server that is not there gives the user's words and the reason, and the archive stays.
void MaintenanceCliTest::archiveMail_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("archive"); // in the data folder
    QTest::addColumn<QString>("recipient");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("sentText");
    const QString backup = maintenance::backupArchiveName(QDate::currentDate());
    QTest::newRow("backup") << QStringList{"backup", "--mail"} << backup << "office@example.org"
                            << QStringLiteral("Копия базы школы №5")
                            << QStringLiteral("Архивная копия базы отправлена");
    QTest::newRow("csv") << QStringList{"export", "csv", "--mail", "it@example.org"}
                         << maintenance::csvArchiveName(QDate::currentDate()) << "it@example.org"
                         << QStringLiteral("trSCV") << QStringLiteral("Файлы CSV отправлены");
}

void MaintenanceCliTest::archiveMail()
{
    QFETCH(QStringList, command);
    QFETCH(QString, archive);
    QFETCH(QString, recipient);
    QFETCH(QString, subject);
    QFETCH(QString, sentText);
    QTemporaryDir mailDir;
    test::FakeServer smtp;
    QVERIFY(smtp.start("smtp_server.py", {"--dir", mailDir.path()}));
    setMailbox(smtp.port());
    settings::Settings(m_dir->path()).setValue("Email", "ZipEmail", "office@example.org");

    const test::CliRun sent = inFolder(command);

    QVERIFY2(sent.status == 0 && sent.out.trimmed().endsWith(sentText),
             qPrintable(sent.out + sent.err));
    const QString eml = mailDir.filePath("001.eml");
    const QString attachment = mailDir.filePath("attachment.bin");
    QProcess python;
    python.start("/usr/bin/python3", {"-c",
                                      "import email, email.policy, sys\n"
                                      "m = email.message_from_binary_file(open(sys.argv[1], 'rb'),"
                                      " policy=email.policy.default)\n"
                                      "parts = list(m.iter_attachments())\n"
                                      "open(sys.argv[2], 'wb').write(parts[0].get_content())\n"
                                      "print(m['To']); print(m['Subject']); print(len(parts));"
                                      " print(parts[0].get_filename())",
                                      eml, attachment});
    QVERIFY(python.waitForFinished(20000));
    const QStringList lines =
        QString::fromUtf8(python.readAllStandardOutput()).trimmed().split(u'\n');
    QCOMPARE(lines, QStringList({recipient, subject, "1", archive}));
    QFile got(attachment);
    QFile made(m_dir->filePath(archive));
    QVERIFY(got.open(QIODevice::ReadOnly) && made.open(QIODevice::ReadOnly));
    QCOMPARE(got.readAll(), made.readAll());

    const int port = smtp.port();
    smtp.stop();
    setMailbox(port); // nobody listens there now
    QFile::remove(m_dir->filePath(archive));
    const test::CliRun failed = inFolder(command);
    QCOMPARE(failed.status, 1);
    QVERIFY2(failed.err.startsWith(QStringLiteral("Проверьте соединение с интернетом!\n")) &&
                 failed.err.trimmed().count(u'\n') == 1,
             qPrintable(failed.err));
    QVERIFY(QFileInfo::exists(m_dir->filePath(archive)));
}

// The feed of one class is written and uploaded with the settings of section rss; the
// recipients are one class or one pupil, never both.
void MaintenanceCliTest::exportRss()
{
    {
        auto db = open();
        QVERIFY(db->run("INSERT INTO Mess (Ssil, Klass, Data, Mess, Otp) SELECT Schet, Klass, ?, "
                        "'Экскурсия', ? FROM Ucheniki",
                        {db->date(QDate(2010, 9, 2)), false})
                    .isActive());
    }
    QTemporaryDir remote;
    test::FakeServer server;
    QVERIFY(server.start("ftp_server.py", {remote.path(), "school", "secret"}));
    QFile seed(remote.filePath("feed.xml"));
    QVERIFY(seed.open(QIODevice::WriteOnly));
    seed.write("<rss>\r\n<channel>\r\n</channel>\r\n</rss>\r\n");
    seed.close();
    rss::FeedSettings feed{"Школа",  "http://school",
                           "Оценки", QStringLiteral("127.0.0.1:%1").arg(server.port()),
                           "school", "secret"};
    QVERIFY(rss::saveFeedSettings(settings::Settings(m_dir->path()),
                                  security::SecretStore(m_dir->path()), feed));
    const QString file = m_dir->filePath("feed.xml");
    const QStringList period{"export", "rss", "--from", "01.09.2010", "--to", "07.09.2010"};
    QCOMPARE(inFolder(period + QStringList{"--class", "9а", "--pupil", "1", file}).status, 2);
    const test::CliRun run = inFolder(period + QStringList{"--class", "9а", file, "--upload"});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QCOMPARE(run.out, "Файл RSS записан: " + file + "\nФайл загружен на FTP\n");
    QFile local(file);
    QFile uploaded(remote.filePath("feed.xml"));
    QVERIFY(local.open(QIODevice::ReadOnly) && uploaded.open(QIODevice::ReadOnly));
    const QByteArray bytes = local.readAll();
    QCOMPARE(uploaded.readAll(), bytes);
    QCOMPARE(bytes.count("<item>"), 1);
    QVERIFY(bytes.contains("<title></title>")); // the class's one pupil has no first name
}

QTEST_GUILESS_MAIN(MaintenanceCliTest)
#include "tst_maintenance_cli.moc"
