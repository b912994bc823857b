#include "io/mail/mail_channel.h"
#include "support/fake_server.h"
#include "support/loopback_certificate.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavrel;
using namespace tavrel::io;

namespace {

struct ServerLog
{
    int connections = 0;
    QList<QJsonObject> messages;
};

ServerLog readLog(const QString& dir)
{
    ServerLog log;
    QFile f(dir + QStringLiteral("/log.jsonl"));
    if (f.open(QIODevice::ReadOnly))
        while (!f.atEnd()) {
            const QJsonObject e = QJsonDocument::fromJson(f.readLine()).object();
            if (e.value("event").toString() == u"connect")
                ++log.connections;
            else
                log.messages << e;
        }
    return log;
}

NetOptions quick()
{
    NetOptions o;
    o.connectTimeoutSeconds = 2;
    o.timeoutSeconds = 5;
    return o;
}

} // namespace

class MailTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void tenMessagesOverOneConnection();
    void failures_data();
    void failures();
    void droppedConnectionIsReopened();
    void startTlsWhenOffered();

private:
    MailAccount account(int port) const
    {
        return {QStringLiteral("school@example.org"), QStringLiteral("127.0.0.1:%1").arg(port),
                QStringLiteral("school"), QStringLiteral("pa:ss"),
                QStringLiteral("Таврел: оценки, сообщения и домашние задания за неделю")};
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void MailTest::tenMessagesOverOneConnection()
{
    test::FakeServer server;
    QVERIFY(server.start("smtp_server.py", {"--dir", m_dir->path(), "--auth", "school:pa:ss"}));
    MailChannel channel(account(server.port()), quick());
    // Lines a mail could mangle: a lone dot, "=", blanks at the end, a line longer than 76.
    const QString text = QStringLiteral("Иванов Иван\r.\r5 = отлично  \rДЗ: ") +
                         QString(60, QChar(u'ж')) + QStringLiteral(" конец");
    for (int i = 0; i < 10; ++i) {
        const auto result = channel.send(QStringLiteral("parent%1@example.org").arg(i), text);
        QCOMPARE(result.outcome, sms::SendOutcome::Sent);
    }

    const ServerLog log = readLog(m_dir->path());
    QCOMPARE(log.connections, 1);
    QCOMPARE(log.messages.size(), 10);
    const MailAccount a = account(server.port());
    for (int i = 0; i < 10; ++i) {
        const QJsonObject& m = log.messages[i];
        const QString to = QStringLiteral("parent%1@example.org").arg(i);
        QCOMPARE(m.value("login").toString(), a.login);
        QCOMPARE(m.value("mechanism").toString(), QStringLiteral("LOGIN"));
        QCOMPARE(m.value("mail_from").toString(), a.from);
        QCOMPARE(m.value("rcpt_tos").toArray(), QJsonArray{to});
        const QJsonObject headers = m.value("headers").toObject();
        QCOMPARE(headers.value("From").toString(), a.from);
        QCOMPARE(headers.value("Reply-To").toString(), a.from);
        QCOMPARE(headers.value("To").toString(), to);
        QCOMPARE(headers.value("Subject").toString(), a.subject);
        QCOMPARE(m.value("charset").toString(), QStringLiteral("windows-1251"));
        QCOMPARE(m.value("text").toString(), QString(text).replace(u'\r', u'\n') + u'\n');
    }
}

void MailTest::failures_data()
{
    QTest::addColumn<QStringList>("serverArguments");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");

    const QString ok = QStringLiteral("parent@example.org");
    const QString subject = QStringLiteral("Таврел");
    const QString noConnection = MailChannel::kConnectFailed;
    QTest::newRow("recipient refused on an open connection")
        << QStringList{"--refuse", "refused@example.org"} << QStringLiteral("refused@example.org")
        << subject << int(sms::SendOutcome::Stopped)
        << QStringLiteral("Почтовый сервер не принял письмо для refused@example.org: 550");
    QTest::newRow("nothing listening") << QStringList{"--stopped"} << ok << subject
                                       << int(sms::SendOutcome::Failed) << noConnection;
    QTest::newRow("login refused") << QStringList{"--auth", "school:other"} << ok << subject
                                   << int(sms::SendOutcome::Failed) << noConnection;
    QTest::newRow("address carrying a header")
        << QStringList{} << QStringLiteral("parent@example.org\r\nBcc: all@example.org") << subject
        << int(sms::SendOutcome::Failed) << QStringLiteral("не годится для письма");
    QTest::newRow("subject carrying a header")
        << QStringList{} << ok << QStringLiteral("Тема\r\nBcc: all@example.org")
        << int(sms::SendOutcome::Stopped) << QStringLiteral("не годятся для письма");
}

void MailTest::failures()
{
    QFETCH(QStringList, serverArguments);
    QFETCH(QString, address);
    QFETCH(QString, subject);
    QFETCH(int, outcome);
    QFETCH(QString, message);
    const bool stopped = serverArguments.removeAll("--stopped") > 0;
    test::FakeServer server;
    QVERIFY(server.start("smtp_server.py", QStringList{"--dir", m_dir->path()} + serverArguments));
    if (stopped)
        server.stop();

    MailAccount a = account(server.port());
    a.subject = subject;
    MailChannel channel(a, quick());
    const auto result = channel.send(address, QStringLiteral("текст"));
    QCOMPARE(int(result.outcome), outcome);
    QVERIFY2(result.message.startsWith(message) || result.message.contains(message),
             qPrintable(result.message));
    QCOMPARE(readLog(m_dir->path()).messages.size(), 0);
}

void MailTest::droppedConnectionIsReopened()
{
    test::FakeServer server;
    QVERIFY(server.start("smtp_server.py", {"--dir", m_dir->path(), "--drop-after", "1"}));
    MailAccount a = account(server.port());
    a.login.clear();
    MailChannel channel(a, quick());
    for (int i = 0; i < 3; ++i)
        QCOMPARE(channel.send(QStringLiteral("p%1@example.org").arg(i), "текст").outcome,
                 sms::SendOutcome::Sent);
    const ServerLog log = readLog(m_dir->path());
    QCOMPARE(log.messages.size(), 3);
    QCOMPARE(log.connections, 3);
}

void MailTest::startTlsWhenOffered()
{
    test::LoopbackCertificate cert;
    QVERIFY(cert.make(m_dir->path()));
    test::FakeServer server;
    QVERIFY(server.start("smtp_server.py", {"--dir", m_dir->path(), "--tls", cert.certificate,
                                            cert.key, "--auth", "school:pa:ss"}));

    // The certificate is checked: one the system does not trust is not talked to.
    MailChannel untrusting(account(server.port()), quick());
    QCOMPARE(untrusting.send("parent@example.org", "текст").message, MailChannel::kConnectFailed);

    NetOptions trusting = quick();
    trusting.caFile = cert.certificate;
    MailChannel channel(account(server.port()), trusting);
    QCOMPARE(channel.send("parent@example.org", "текст").outcome, sms::SendOutcome::Sent);
    const ServerLog log = readLog(m_dir->path());
    QCOMPARE(log.messages.size(), 1);
    QVERIFY(log.messages[0].value("tls").toBool());
}

QTEST_GUILESS_MAIN(MailTest)
#include "tst_mail.moc"
