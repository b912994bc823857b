// The RSS export against a real FTP server: the previous feed must be there, the new one arrives
// byte for byte, and a refused upload leaves the written file.

#include "core/db/database.h"
#include "core/rss/feed_export.h"
#include "io/ftp/ftp_client.h"
#include "support/fake_server.h"
#include "support/test_store.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace tavrel;

namespace {

const QByteArray kEmptyFeed = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
                              "<rss version=\"2.0\">\r\n<channel>\r\n</channel>\r\n</rss>\r\n";

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class FtpExportTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_store = std::make_unique<test::TestStore>();
        TAVREL_OPEN_TEST_STORE(*m_store, m_db);
        m_db->run(QStringLiteral("INSERT INTO Ucheniki (Klass, Fam, Ima, Nomer) VALUES "
                                 "('5А', 'Иванов', 'Пётр', '89001112233')"));
        m_db->run(QStringLiteral("INSERT INTO Mess (Ssil, Klass, Data, Mess, Otp) "
                                 "SELECT Schet, Klass, ?, 'Собрание в 18:00', ? FROM Ucheniki"),
                  {m_db->date(QDate(2010, 9, 2)), false});
        m_server = std::make_unique<test::FakeServer>();
        QVERIFY(
            m_server->start(QStringLiteral("ftp_server.py"),
                            {m_remote.path(), QStringLiteral("school"), QStringLiteral("secret")}));
        m_request = {};
        m_request.period = {QDate(2010, 9, 1), QDate(2010, 9, 7)};
        m_request.path = m_local.filePath(QStringLiteral("tavrel.xml"));
        m_request.today = QDate(2010, 9, 8);
        m_channel = {QStringLiteral("Школа"),  QStringLiteral("http://school"),
                     QStringLiteral("Оценки"), host(m_server->port()),
                     QStringLiteral("school"), QStringLiteral("secret")};
    }

    void cleanup()
    {
        m_server.reset();
        m_db.reset();
        m_store.reset();
        for (const QString& name : QDir(m_remote.path()).entryList(QDir::Files))
            QFile::remove(m_remote.filePath(name));
        for (const QString& name : QDir(m_local.path()).entryList(QDir::Files))
            QFile::remove(m_local.filePath(name));
    }

    // Without the previous feed the export ends before it changes anything.
    void fetchFailureTouchesNothing_data()
    {
        QTest::addColumn<bool>("seed");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("closedPort");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty server") << false << QStringLiteral("secret") << false
                                      << QStringLiteral("на сервере нет такого файла");
        QTest::newRow("wrong password") << true << QStringLiteral("wrong") << false
                                        << QStringLiteral("сервер не принял имя или пароль");
        QTest::newRow("no server")
            << true << QStringLiteral("secret") << true << QStringLiteral("сервер не отвечает");
    }

    void fetchFailureTouchesNothing()
    {
        QFETCH(bool, seed);
        QFETCH(QString, password);
        QFETCH(bool, closedPort);
        QFETCH(QString, reason);
        if (seed)
            QVERIFY(put(m_remote.filePath(QStringLiteral("tavrel.xml")), kEmptyFeed));
        QVERIFY(sms::replaceOutbox(*m_db, {sms::OutgoingRow{.klass = QStringLiteral("5Б")}},
                                   sms::Period{QDate::currentDate()}));
        m_channel.password = password;
        if (closedPort)
            m_server->stop(); // nothing answers on its port any more
        const OperationResult result = exportFeed();
        QCOMPARE(result.outcome, OperationResult::Failed);
        QCOMPARE(result.message,
                 QStringLiteral("Не удаётся получить файл tavrel.xml с FTP: ") + reason);
        QVERIFY(!QFile::exists(m_request.path));
        QVERIFY(!QFile::exists(m_local.filePath(QStringLiteral("tv.xml"))));
        const auto outbox = sms::loadOutbox(*m_db);
        QVERIFY(outbox && outbox->size() == 1 && outbox->first().klass == QStringLiteral("5Б"));
    }

    // Each export publishes the records again: new items first, then every earlier one.
    void exportsAccumulateAndArriveWhole()
    {
        QVERIFY(put(m_remote.filePath(QStringLiteral("tavrel.xml")), kEmptyFeed));
        for (int round = 1; round <= 2; ++round) {
            const OperationResult result = exportFeed();
            QVERIFY2(result.done(), qPrintable(result.message));
            const QByteArray local = contents(m_request.path);
            QCOMPARE(contents(m_remote.filePath(QStringLiteral("tavrel.xml"))), local);
            QCOMPARE(local.count("<item>\r\n"), round);
            QCOMPARE(local.count("<description>02.09.2010-\xd1\xee\xe1\xf0\xe0\xed\xe8\xe5"),
                     round); // "Собрание" in Windows-1251
            QVERIFY(local.endsWith("</item>\r\n</channel>\r\n</rss>\r\n"));
        }
        const auto outbox = sms::loadOutbox(*m_db);
        QVERIFY(outbox && outbox->size() == 1);
    }

    // Without an upload the previous feed is still needed, and the server's file stays.
    void withoutUploadTheServerKeepsItsFile()
    {
        QVERIFY(put(m_remote.filePath(QStringLiteral("tavrel.xml")), kEmptyFeed));
        m_request.upload = false;
        QVERIFY(exportFeed().done());
        QCOMPARE(contents(m_remote.filePath(QStringLiteral("tavrel.xml"))), kEmptyFeed);
        QCOMPARE(contents(m_local.filePath(QStringLiteral("tv.xml"))), kEmptyFeed);
        QCOMPARE(contents(m_request.path).count("<item>"), 1);
    }

    void refusedUploadKeepsTheLocalFile()
    {
        QVERIFY(put(m_remote.filePath(QStringLiteral("tavrel.xml")), kEmptyFeed));
        rss::FeedTransfers transfers = io::ftpTransfers(io::ftpAccount(m_channel));
        io::FtpAccount wrong = io::ftpAccount(m_channel);
        wrong.password = QStringLiteral("wrong");
        transfers.upload = io::ftpTransfers(wrong).upload;
        const OperationResult result = rss::exportFeed(*m_db, m_channel, m_request, transfers);
        QCOMPARE(result.outcome, OperationResult::Failed);
        QVERIFY2(result.message.startsWith(QStringLiteral("Не удаётся загрузить файл на FTP")),
                 qPrintable(result.message));
        QCOMPARE(contents(m_request.path).count("<item>"), 1);
        QCOMPARE(contents(m_remote.filePath(QStringLiteral("tavrel.xml"))), kEmptyFeed);
    }

private:
    static QString host(int port) { return QStringLiteral("127.0.0.1:%1").arg(port); }

    OperationResult exportFeed()
    {
        return rss::exportFeed(*m_db, m_channel, m_request,
                               io::ftpTransfers(io::ftpAccount(m_channel)));
    }

    QTemporaryDir m_remote;
    QTemporaryDir m_local;
    std::unique_ptr<test::TestStore> m_store;
    std::unique_ptr<db::Database> m_db;
    std::unique_ptr<test::FakeServer> m_server;
    rss::FeedSettings m_channel;
    rss::FeedExport m_request;
};

QTEST_GUILESS_MAIN(FtpExportTest)
#include "tst_ftp_export.moc"
