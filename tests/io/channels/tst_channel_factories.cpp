#include "core/security/secret_store.h"
#include "core/settings/settings.h"
#include "io/channels/channel_factories.h"
#include "support/test_store.h"

#include <QFile>
#include <QtTest>

using namespace tavrel;
using namespace tavrel::io;

namespace {

// What a damaged password file holds: a write cut off halfway.
const QByteArray kDamaged = "{\"soap\": \"half";

} // namespace

class ChannelFactoriesTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_store = std::make_unique<test::TestStore>();
        TAVREL_OPEN_TEST_STORE(*m_store, m_db);
    }
    void cleanup()
    {
        m_db.reset();
        m_store.reset();
    }

    void gateway_data();
    void gateway();
    void mail_data();
    void mail();

private:
    settings::Settings settings() const { return settings::Settings(m_store->folder()); }
    security::SecretStore secrets() const { return security::SecretStore(m_store->folder()); }
    void damagePasswordFile() const
    {
        QFile file(secrets().filePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kDamaged);
    }

    std::unique_ptr<test::TestStore> m_store;
    std::unique_ptr<db::Database> m_db;
};

void ChannelFactoriesTest::gateway_data()
{
    QTest::addColumn<QString>("url");         // Soap/url; empty for the service's own
    QTest::addColumn<QString>("iniPassword"); // Soap/pas, as older files kept it
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<bool>("made");
    QTest::addColumn<QString>("message");  // contained in the message; empty: no message
    QTest::addColumn<QString>("password"); // the password the calls go with

    // The service judges an empty login and password; nothing here stops them.
    QTest::newRow("no account saved yet") << ""
                                          << "" << false << true << ""
                                          << "";
    QTest::newRow("password file damaged") << ""
                                           << "" << true << false << "повреждён"
                                           << "";
    QTest::newRow("damaged, but the old settings file still holds the password")
        << ""
        << "старый" << true << true << "повреждён"
        << "старый";
    QTest::newRow("address of another protocol")
        << "ftp://127.0.0.1/SmsService.asmx"
        << "" << false << false << "Адрес шлюза «ftp://127.0.0.1/SmsService.asmx»"
        << "";
    QTest::newRow("address without a host") << "https://"
                                            << "" << false << false << "Адрес шлюза «https://»"
                                            << "";
    QTest::newRow("not an address at all") << "ws.example сервис"
                                           << "" << false << false << "записан неверно"
                                           << "";
}

void ChannelFactoriesTest::gateway()
{
    QFETCH(QString, url);
    QFETCH(QString, iniPassword);
    QFETCH(bool, damaged);
    QFETCH(bool, made);
    QFETCH(QString, message);
    QFETCH(QString, password);
    QVERIFY(settings().setValue("Soap", "log", "школа"));
    if (!url.isEmpty())
        QVERIFY(settings().setValue("Soap", "url", url));
    if (!iniPassword.isEmpty())
        QVERIFY(settings().setValue("Soap", "pas", iniPassword));
    if (damaged)
        damagePasswordFile();

    // The balance query and the delivery channel take the account on the same terms.
    const Opened<GatewayClient> client = openGatewayClient(settings(), secrets());
    const Opened<GatewayChannel> channel = openGatewayChannel(settings(), secrets());
    for (const QString& got : {client.message, channel.message}) {
        QVERIFY2(message.isEmpty() ? got.isEmpty() : got.contains(message), qPrintable(got));
    }
    QCOMPARE(bool(client.object), made);
    QCOMPARE(bool(channel.object), made);
    if (made) {
        QCOMPARE(client.object->account().login, QStringLiteral("школа"));
        QCOMPARE(client.object->account().password, password);
    }
}

void ChannelFactoriesTest::mail_data()
{
    QTest::addColumn<QString>("sql"); // what is done to the email table first
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<bool>("made");
    QTest::addColumn<QString>("message");

    const QString keep;
    const QString server = QStringLiteral("smtp.school.example:587");
    QTest::newRow("usable mailbox") << keep << server << false << true << "";
    QTest::newRow("no mailbox row")
        << "DELETE FROM email" << server << false << false << "не указан сервер SMTP";
    QTest::newRow("server not given") << keep << "" << false << false << "не указан сервер SMTP";
    QTest::newRow("port out of range") << keep << "smtp.school.example:99999" << false << false
                                       << "Сервер SMTP «smtp.school.example:99999»";
    QTest::newRow("server with a path")
        << keep << "smtp.school.example/mail" << false << false << "записан неверно";
    QTest::newRow("password file damaged") << keep << server << true << false << "повреждён";
    QTest::newRow("damaged, but the email table still holds the old password")
        << "UPDATE email SET password = 'старый'" << server << true << true << "повреждён";
    QTest::newRow("email table unreadable")
        << "DROP TABLE email" << server << false << false << "email";
}

void ChannelFactoriesTest::mail()
{
    QFETCH(QString, sql);
    QFETCH(QString, server);
    QFETCH(bool, damaged);
    QFETCH(bool, made);
    QFETCH(QString, message);
    QVERIFY(m_db->run("UPDATE email SET email = ?, smtp = ?", {"school@example.org", server})
                .isActive());
    if (!sql.isEmpty())
        QVERIFY(m_db->run(sql).isActive());
    if (damaged)
        damagePasswordFile();

    const Opened<MailChannel> channel = openMailChannel(*m_db, settings(), secrets());
    QCOMPARE(bool(channel.object), made);
    QVERIFY2(message.isEmpty() ? channel.message.isEmpty() : channel.message.contains(message),
             qPrintable(channel.message));
}

QTEST_GUILESS_MAIN(ChannelFactoriesTest)
#include "tst_channel_factories.moc"
