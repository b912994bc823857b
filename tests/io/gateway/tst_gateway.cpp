#include "io/gateway/gateway_channel.h"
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

const QString kNs = QStringLiteral("http://ws.devinosms.com");

QList<QJsonObject> recorded(const QString& path)
{
    QList<QJsonObject> out;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        while (!f.atEnd())
            out << QJsonDocument::fromJson(f.readLine()).object();
    return out;
}

// The fields of a recorded request as [name, text] pairs, in the order they were sent.
QList<QPair<QString, QString>> fieldsOf(const QJsonObject& request)
{
    QList<QPair<QString, QString>> out;
    for (const QJsonValue& pair : request.value("fields").toArray())
        out.append({pair.toArray().at(0).toString(), pair.toArray().at(1).toString()});
    return out;
}

} // namespace

class GatewayTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void tenSendsMakeTenSendAndBalanceCalls();
    void balanceMustBeAFiniteNumber_data();
    void balanceMustBeAFiniteNumber();
    void failures_data();
    void failures();
    void httpsCertificateIsVerified();

private:
    GatewayAccount account(int port) const
    {
        GatewayAccount a;
        a.login = QStringLiteral("школа <1> & \"2\"");
        a.password = QStringLiteral("p&ss</password>");
        a.sender = QStringLiteral("Школа №5");
        a.endpoint = QStringLiteral("http://127.0.0.1:%1/SmsService.asmx").arg(port);
        return a;
    }
    QString recordPath() const { return m_dir->filePath(QStringLiteral("requests.jsonl")); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void GatewayTest::tenSendsMakeTenSendAndBalanceCalls()
{
    test::FakeServer stub;
    QVERIFY(stub.start("soap_gateway_stub.py", {"--record", recordPath(), "--balance", "77.5"}));
    QList<std::optional<QString>> balances;
    GatewayChannel channel(account(stub.port()),
                           [&](const std::optional<QString>& b) { balances << b; });
    const QString text = QStringLiteral("Иванов: 5, 4 <хорошо> & \"отлично\"\rДЗ: стр. 7");
    for (int i = 0; i < 10; ++i) {
        const auto result = channel.send(QStringLiteral("+7900000000%1").arg(i), text);
        QCOMPARE(result.outcome, sms::SendOutcome::Sent);
    }
    QCOMPARE(balances, QList<std::optional<QString>>(10, QStringLiteral("77.5")));

    const QList<QJsonObject> requests = recorded(recordPath());
    QCOMPARE(requests.size(), 20);
    const GatewayAccount a = account(stub.port());
    for (int i = 0; i < 10; ++i) {
        const QJsonObject& send = requests[2 * i];
        const QJsonObject& balance = requests[2 * i + 1];
        QCOMPARE(send.value("path").toString(), QStringLiteral("/SmsService.asmx"));
        QCOMPARE(send.value("content_type").toString(), QStringLiteral("text/xml; charset=utf-8"));
        QCOMPARE(send.value("soapaction").toString(), '"' + kNs + "/SendTextMessage\"");
        QCOMPARE(send.value("namespace").toString(), kNs);
        QCOMPARE(send.value("operation").toString(), QStringLiteral("SendTextMessage"));
        const QList<QPair<QString, QString>> sendFields{
            {"smsUser", a.login},
            {"password", a.password},
            {"destinationAddress", QStringLiteral("+7900000000%1").arg(i)},
            {"messageData", text},
            {"sourceAddress", a.sender},
            {"deliveryReport", "true"},
            {"flashMessage", "false"},
            {"validityPeriod", "0"}};
        QCOMPARE(fieldsOf(send), sendFields);

        QCOMPARE(balance.value("soapaction").toString(), '"' + kNs + "/GetCreditBalance\"");
        QCOMPARE(balance.value("namespace").toString(), kNs);
        const QList<QPair<QString, QString>> balanceFields{{"smsUser", a.login},
                                                           {"password", a.password}};
        QCOMPARE(fieldsOf(balance), balanceFields);
    }
}

void GatewayTest::balanceMustBeAFiniteNumber_data()
{
    QTest::addColumn<QString>("answered");
    QTest::addColumn<bool>("known");
    QTest::newRow("a number") << "-12.25" << true;
    QTest::newRow("nan") << "nan" << false;
    QTest::newRow("inf") << "inf" << false;
    QTest::newRow("-Infinity") << "-Infinity" << false;
    QTest::newRow("beyond a double") << "1e999" << false;
    QTest::newRow("words") << "много" << false;
}

void GatewayTest::balanceMustBeAFiniteNumber()
{
    QFETCH(QString, answered);
    QFETCH(bool, known);
    test::FakeServer stub;
    QVERIFY(
        stub.start("soap_gateway_stub.py", {"--record", recordPath(), "--balance=" + answered}));
    QString error;
    const std::optional<QString> balance =
        GatewayClient(account(stub.port())).creditBalance(&error);
    QCOMPARE(balance.has_value(), known);
    if (known)
        QCOMPARE(*balance, answered);
    else
        QCOMPARE(error, QStringLiteral("Баланс в ответе шлюза не читается: «%1».").arg(answered));
}

void GatewayTest::failures_data()
{
    QTest::addColumn<QStringList>("stubArguments");
    QTest::addColumn<bool>("balanceKnown");
    QTest::newRow("send answered with a fault")
        << QStringList{"--fault", "SendTextMessage"} << true;
    QTest::newRow("every call answered with a fault") << QStringList{"--fault", "all"} << false;
    QTest::newRow("an answer that is not SOAP") << QStringList{"--garbage"} << false;
    QTest::newRow("a service that never answers") << QStringList{"--hang"} << false;
    QTest::newRow("nothing listening") << QStringList{"--stopped"} << false;
}

void GatewayTest::failures()
{
    QFETCH(QStringList, stubArguments);
    QFETCH(bool, balanceKnown);
    const bool stopped = stubArguments.removeAll("--stopped") > 0;
    test::FakeServer stub;
    QVERIFY(
        stub.start("soap_gateway_stub.py", QStringList{"--record", recordPath()} + stubArguments));
    if (stopped)
        stub.stop();

    QList<std::optional<QString>> balances;
    NetOptions quick;
    quick.connectTimeoutSeconds = 1;
    quick.timeoutSeconds = 1;
    GatewayChannel channel(
        account(stub.port()), [&](const std::optional<QString>& b) { balances << b; }, quick);
    const auto result = channel.send(QStringLiteral("+79000000000"), QStringLiteral("текст"));
    QCOMPARE(result.outcome, sms::SendOutcome::Failed);
    QVERIFY(result.message.isEmpty()); // a failed row is not reported row by row
    QVERIFY(!channel.lastError().isEmpty());
    // The balance is asked again whether or not the text went out.
    QCOMPARE(balances.size(), 1);
    QCOMPARE(balances[0].has_value(), balanceKnown);
    QString error;
    QCOMPARE(GatewayClient(account(stub.port()), quick).creditBalance(&error).has_value(),
             balanceKnown);
    QCOMPARE(error.isEmpty(), balanceKnown);
}

void GatewayTest::httpsCertificateIsVerified()
{
    test::LoopbackCertificate cert;
    QVERIFY(cert.make(m_dir->path()));
    test::FakeServer stub;
    QVERIFY(stub.start("soap_gateway_stub.py", {"--record", recordPath(), "--balance", "5", "--tls",
                                                cert.certificate, cert.key}));
    GatewayAccount a = account(stub.port());
    a.endpoint.replace(QStringLiteral("http:"), QStringLiteral("https:"));
    NetOptions quick;
    quick.connectTimeoutSeconds = 2;
    quick.timeoutSeconds = 5;

    // A certificate the system does not trust: the password is not sent.
    QString error;
    QCOMPARE(GatewayClient(a, quick).creditBalance(&error), std::nullopt);
    QVERIFY2(error.startsWith(QStringLiteral("Нет связи со шлюзом")), qPrintable(error));
    QVERIFY(recorded(recordPath()).isEmpty());

    quick.caFile = cert.certificate;
    QCOMPARE(GatewayClient(a, quick).creditBalance(&error), QStringLiteral("5"));
    QCOMPARE(recorded(recordPath()).size(), 1);
}

QTEST_GUILESS_MAIN(GatewayTest)
#include "tst_gateway.moc"
