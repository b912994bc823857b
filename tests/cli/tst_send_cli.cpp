// The whole road from the store to the parent: compose, then send through the fake modem on a
// pseudo-terminal, the gateway stub or a real SMTP server, all on 127.0.0.1, and ask the modem's
// inbox for homework requests.

#include "cli_run.h"
#include "core/security/secret_store.h"
#include "core/sms/delivery.h"
#include "core/sms/school_records.h"
#include "core/sms/send_state.h"
#include "core/sms/sending_rules.h"
#include "fakes/fake_modem_process.h"
#include "gsm/deliver_pdu.h"
#include "io/mail/mail_channel.h"
#include "io/mail/mailbox.h"
#include "support/fake_server.h"
#include "support/gammu_peer.h"
#include "support/store_faults.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavrel;

namespace {

const QStringList kWeek{"--from", "10.05.2010", "--to", "16.05.2010"};

QList<QJsonObject> jsonLines(const QString& path)
{
    QFile file(path);
    QList<QJsonObject> out;
    if (!file.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            out << QJsonDocument::fromJson(line).object();
    return out;
}

} // namespace

class SendCliTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_db.reset(); }

    void modemSendsMarksAndCharges();
    void modemFailuresLeaveRowsWaiting_data();
    void modemFailuresLeaveRowsWaiting();
    void silentModemIsNotConnected();
    void deliveryReportsReachTheOutbox();
    void gatewaySendsAndAsksTheBalanceEachTime();
    void gatewayFaultLeavesRowsWaiting();
    void unreadableGatewayPasswordStopsTheCall_data();
    void unreadableGatewayPasswordStopsTheCall();
    void mailGoesOverOneConnection();
    void storeFaultAfterSendingFailsTheCommand_data();
    void storeFaultAfterSendingFailsTheCommand();
    void mailServerDyingMidLoop();
    void inboxAnswersExactRequestsOnly();
    void periodDefaultsToTheComposedOne();
    void dryRunTellsTheCostAndSendsNothing();
    void quietHoursRefuseUnlessIgnored();
    void uncertainRowsSkippedUnlessResendAsked();
    void wrongUsage_data();
    void wrongUsage();

private:
    test::CliRun run(const QStringList& args)
    {
        return test::runCliInProcess(QStringList{"--data", m_dir->path()} + args);
    }
    QStringList marks() const
    {
        QStringList out;
        const std::optional<QList<sms::OutgoingRow>> rows = sms::loadOutbox(*m_db);
        for (const sms::OutgoingRow& r : *rows)
            out << r.sentMark;
        return out;
    }
    int unsent(qint64 pupil) const
    {
        return m_db->scalar("SELECT COUNT(*) FROM Base WHERE Otp = ? AND Ssil = ?", {false, pupil})
            ->toInt();
    }
    void addPupils(int count, const QString& emailDomain = QString());
    QString balance() const
    {
        return m_db->scalar("SELECT summa FROM Ucheniki WHERE Schet = ?", {m_pupil})->toString();
    }
    void useMailOnly(const test::FakeServer& smtp);
    void composeMailRows(int pupils, const test::FakeServer& smtp, const test::FakeServer& stub);
    void pointAtGateway(const test::FakeServer& stub)
    {
        settings::Settings(m_dir->path())
            .setValue("Soap", "url",
                      QStringLiteral("http://127.0.0.1:%1/SmsService.asmx").arg(stub.port()));
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<db::Database> m_db;
    qint64 m_pupil = 0;
};

// The sample report's pupil, with a second number, in a data folder with the sample format:
// telephone and balance on, two roubles an SMS.
void SendCliTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QString error;
    m_db = test::openExampleFolder(m_dir->path(), &error);
    QVERIFY2(m_db, qPrintable(error));
    test::NewPupil p;
    p.phone2 = QStringLiteral("79007654321");
    m_pupil = test::exampleRecords(test::SchoolRecords(*m_db), p);
}

void SendCliTest::addPupils(int count, const QString& emailDomain)
{
    const test::SchoolRecords school(*m_db);
    for (int i = 0; i < count; ++i) {
        test::NewPupil p;
        p.surname = QStringLiteral("Ученик%1").arg(i, 2, 10, QLatin1Char('0'));
        p.phone = QStringLiteral("7900111%1").arg(i, 4, 10, QLatin1Char('0'));
        if (!emailDomain.isEmpty())
            p.email = QStringLiteral("parent%1@%2").arg(i).arg(emailDomain);
        const qint64 key = school.pupil(p);
        school.message(key, QDate(2010, 5, 12), QStringLiteral("Собрание в 18:00"));
    }
}

void SendCliTest::modemSendsMarksAndCharges()
{
    QTemporaryDir logDir;
    const QString log = logDir.filePath("sent.log");
    test::FakeModemProcess modem;
    QString error;
    QVERIFY2(modem.start({"--log", log}, &error), qPrintable(error));
    QCOMPARE(run(QStringList{"compose"} + kWeek).status, 0);
    const std::optional<QList<sms::OutgoingRow>> rows = sms::loadOutbox(*m_db);
    QCOMPARE(rows->size(), 2);

    const test::CliRun r =
        run(QStringList{"send", "--channel", "modem", "--port", modem.path()} + kWeek);

    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    QVERIFY2(r.out.endsWith("Отправка завершена\n"), qPrintable(r.out));
    QCOMPARE(marks(), QStringList(2, sms::kSentMark));
    // The main number's row marked the records and charged two parts; the second number's
    // row did neither.
    QCOMPARE(unsent(m_pupil), 0);
    QCOMPARE(m_db->scalar("SELECT summa FROM Ucheniki WHERE Schet = ?", {m_pupil})->toString(),
             "96");

    // What the modem was given reads back, by an independent decoder, as the two rows.
    const QJsonArray decoded = test::decodeWithGammu(test::loggedPdus(log));
    // Each report of 135 characters goes as three parts of at most 66.
    QCOMPARE(rows->first().text.size(), 135);
    QCOMPARE(decoded.size(), 6);
    QMap<QString, QString> received;
    for (const QJsonValue& v : decoded)
        received[v["number"].toString()] += v["text"].toString();
    for (const sms::OutgoingRow& row : *rows)
        QCOMPARE(received.value(row.address), row.text);
}

void SendCliTest::modemFailuresLeaveRowsWaiting_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("reason");
    QTest::newRow("+CMS ERROR: 500")
        << QStringList{"--fail-all"} << "не отправлено (+CMS ERROR: 500 (неизвестная ошибка))";
    QTest::newRow("no prompt") << QStringList{"--no-prompt"}
                               << "не отправлено (Модем не пригласил к вводу сообщения за 1 с.)";
}

void SendCliTest::modemFailuresLeaveRowsWaiting()
{
    QFETCH(QStringList, options);
    QFETCH(QString, reason);
    test::FakeModemProcess modem;
    QString error;
    QVERIFY2(modem.start(options, &error), qPrintable(error));
    QCOMPARE(run(QStringList{"compose"} + kWeek).status, 0);

    const test::CliRun r = run(
        QStringList{"send", "--channel", "modem", "--port", modem.path(), "--wait", "1"} + kWeek);

    QCOMPARE(r.status, 1); // a row that failed fails the command
    QVERIFY2(r.out.contains(reason), qPrintable(r.out));
    // The row keeps the reason where the journal shows it.
    const std::optional<QList<sms::OutgoingRow>> rows = sms::loadOutbox(*m_db);
    QVERIFY2(reason.contains(rows->first().status), qPrintable(rows->first().status));
    QVERIFY(!rows->first().status.isEmpty());
    QVERIFY(r.out.endsWith("Отправка завершена\n"));
    QVERIFY2(r.err.contains("Не отправлено строк: 2."), qPrintable(r.err));
    QCOMPARE(marks(), QStringList(2, QString()));
    QCOMPARE(unsent(m_pupil), 3);
}

void SendCliTest::silentModemIsNotConnected()
{
    test::FakeModemProcess modem;
    QString error;
    QVERIFY2(modem.start({"--silent"}, &error), qPrintable(error));
    QCOMPARE(run(QStringList{"compose"} + kWeek).status, 0);
    const test::CliRun r =
        run(QStringList{"send", "--channel", "modem", "--port", modem.path()} + kWeek);
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains("Модем не отвечает"), qPrintable(r.err));
    QCOMPARE(marks(), QStringList(2, QString()));
}

// Each row goes as three parts; the modem keeps their reports until asked, and the network
// gives up on the last part of the second row.
void SendCliTest::deliveryReportsReachTheOutbox()
{
    test::FakeModemProcess modem;
    QString error;
    QVERIFY2(modem.start({"--no-cds", "--report-delay", "0", "--report-fail-every", "6"}, &error),
             qPrintable(error));
    QCOMPARE(run(QStringList{"compose"} + kWeek).status, 0);
    QCOMPARE(run(QStringList{"send", "--channel", "modem", "--port", modem.path()} + kWeek).status,
             0);
    const auto deliveries = [this] {
        QStringList out;
        const test::CliRun r = run({"outbox", "--json"});
        for (const QJsonValue& row : QJsonDocument::fromJson(r.out.toUtf8())["rows"].toArray())
            out << row["delivery"].toString();
        return out;
    };
    QCOMPARE(deliveries(), QStringList(2, "Ожидает"));

    const test::CliRun r = run({"status", "--port", modem.path()});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    QVERIFY2(r.out.contains(": Доставлено\n") && r.out.contains(": Не доставлено\n"),
             qPrintable(r.out));
    QVERIFY2(r.out.endsWith("Получено отчётов о доставке: 6\n"), qPrintable(r.out));
    QCOMPARE(deliveries(), (QStringList{"Доставлено", "Не доставлено"}));
    QVERIFY(run({"outbox"}).out.contains("  Доставка: Не доставлено\n"));
}

void SendCliTest::gatewaySendsAndAsksTheBalanceEachTime()
{
    QTemporaryDir recordDir;
    const QString record = recordDir.filePath("requests.jsonl");
    test::FakeServer stub;
    QVERIFY(stub.start("soap_gateway_stub.py", {"--record", record, "--balance", "77.00"}));
    pointAtGateway(stub);
    settings::Settings(m_dir->path()).setValue("Soap", "log", "school5");
    QVERIFY(security::SecretStore(m_dir->path()).set(security::SecretStore::kSoap, "pa<ss>"));
    m_db->run("DELETE FROM Ucheniki");
    addPupils(10);
    QCOMPARE(run(QStringList{"compose"} + kWeek).status, 0);
    const std::optional<QList<sms::OutgoingRow>> rows = sms::loadOutbox(*m_db);
    QCOMPARE(rows->size(), 10);

    const test::CliRun r = run(QStringList{"send", "--channel", "gateway"} + kWeek);

    QCOMPARE(r.status, 0);
    QCOMPARE(r.out.count("Шлюз подключен. Баланс: 77.00"), 10);
    QCOMPARE(marks(), QStringList(10, sms::kSentMark));
    const QList<QJsonObject> requests = jsonLines(record);
    QCOMPARE(requests.size(), 20);
    for (int i = 0; i < 20; ++i) {
        const QJsonObject q = requests[i];
        const QString op = i % 2 == 0 ? "SendTextMessage" : "GetCreditBalance";
        QCOMPARE(q["operation"].toString(), op);
        QCOMPARE(q["namespace"].toString(), "http://ws.devinosms.com");
        QCOMPARE(q["soapaction"].toString().remove('"'), "http://ws.devinosms.com/" + op);
        QMap<QString, QString> fields;
        for (const QJsonValue& f : q["fields"].toArray())
            fields[f[0].toString()] = f[1].toString();
        QCOMPARE(fields["smsUser"], "school5");
        QCOMPARE(fields["password"], "pa<ss>");
        if (i % 2 == 0) {
            QCOMPARE(fields["destinationAddress"], rows->at(i / 2).address);
            QCOMPARE(fields["messageData"], rows->at(i / 2).text);
        }
    }
}

void SendCliTest::gatewayFaultLeavesRowsWaiting()
{
    QTemporaryDir recordDir;
    test::FakeServer stub;
    QVERIFY(stub.start("soap_gateway_stub.py",
                       {"--record", recordDir.filePath("r.jsonl"), "--fault", "SendTextMessage"}));
    pointAtGateway(stub);
    QCOMPARE(run(QStringList{"compose"} + kWeek).status, 0);

    const test::CliRun r = run(QStringList{"send", "--channel", "gateway", "--rows", "1"} + kWeek);

    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains("Не отправлено строк: 1."), qPrintable(r.err));
    QVERIFY2(r.out.contains("1. 9А Иванов Петр 79001234567: не отправлено"), qPrintable(r.out));
    QCOMPARE(marks(), QStringList(2, QString()));
    QCOMPARE(unsent(m_pupil), 3);
}

void SendCliTest::unreadableGatewayPasswordStopsTheCall_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("error");
    QTest::newRow("send") << QStringList{"send", "--channel", "gateway"} + kWeek << QString();
    QTest::newRow("balance") << QStringList{"balance"}
                             << QStringLiteral("Не удалось подключиться к шлюзу: ");
}

void SendCliTest::unreadableGatewayPasswordStopsTheCall()
{
    QFETCH(QStringList, command);
    QFETCH(QString, error);
    QTemporaryDir recordDir;
    const QString record = recordDir.filePath("r.jsonl");
    test::FakeServer stub;
    QVERIFY(stub.start("soap_gateway_stub.py", {"--record", record}));
    pointAtGateway(stub);
    QCOMPARE(run(QStringList{"compose"} + kWeek).status, 0);
    QFile damaged(security::SecretStore(m_dir->path()).filePath());
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write("{\"soap\": \"half");
    damaged.close();

    const test::CliRun r = run(command);

    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.startsWith(error) && r.err.contains(QStringLiteral("повреждён")),
             qPrintable(r.err));
    QVERIFY(!QFile::exists(record)); // no call went out with a password nobody could read
    QCOMPARE(marks(), QStringList(2, QString()));
}

// A list of `pupils` reports by mail only, through the SMTP server given; the gateway stub keeps
// the SMS channel on.
void SendCliTest::composeMailRows(int pupils, const test::FakeServer& smtp,
                                  const test::FakeServer& stub)
{
    pointAtGateway(stub);
    useMailOnly(smtp);
    m_db->run("DELETE FROM Ucheniki");
    addPupils(pupils, "example.org");
    QCOMPARE(run(QStringList{"compose"} + kWeek).status, 0);
}

// Reports by mail only, through the SMTP server given.
void SendCliTest::useMailOnly(const test::FakeServer& smtp)
{
    const settings::Settings s(m_dir->path());
    s.setValue("Otp", "tel", "0");
    s.setValue("Otp", "Email", "1");
    io::Mailbox box;
    box.email = "school5@example.org";
    box.smtp = QStringLiteral("127.0.0.1:%1").arg(smtp.port());
    box.pop = "127.0.0.1";
    box.login = "school5";
    box.password = "secret";
    box.tema = QStringLiteral("Успеваемость");
    QString error;
    QVERIFY2(io::saveMailbox(*m_db, s, security::SecretStore(m_dir->path()), box, &error),
             qPrintable(error));
}

void SendCliTest::mailGoesOverOneConnection()
{
    QTemporaryDir mailDir;
    test::FakeServer smtp;
    QVERIFY(smtp.start("smtp_server.py", {"--dir", mailDir.path()}));
    test::FakeServer stub; // the SMS channel must be on, though no row goes through it
    QVERIFY(stub.start("soap_gateway_stub.py", {"--record", mailDir.filePath("soap.jsonl")}));
    composeMailRows(10, smtp, stub);

    const test::CliRun r = run(QStringList{"send", "--channel", "gateway"} + kWeek);

    QCOMPARE(r.status, 0);
    QCOMPARE(marks(), QStringList(10, sms::kSentMark));
    const QList<QJsonObject> log = jsonLines(mailDir.filePath("log.jsonl"));
    int connects = 0;
    QStringList recipients;
    for (const QJsonObject& e : log) {
        connects += e["event"].toString() == "connect";
        if (e["event"].toString() == "message")
            recipients << e["rcpt_tos"].toArray().first().toString();
    }
    QCOMPARE(connects, 1);
    QCOMPARE(recipients.size(), 10);
    QVERIFY(recipients.contains("parent3@example.org"));
    QVERIFY(jsonLines(mailDir.filePath("soap.jsonl")).isEmpty());
}

// The modem took the first row, then the store refused a write the row needs. The command fails
// with the reason, the first row's line does not claim it was not sent, and the store holds the
// row's marks and charge together or not at all.
void SendCliTest::storeFaultAfterSendingFailsTheCommand_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("firstMark");
    QTest::addColumn<int>("unsentGrades");
    QTest::newRow("the records' mark is refused")
        << "Base"
        << "" << int(test::UpdateFault::Refuse) << "отметить его не удалось: сбой записи"
        << "" << 3;
    QTest::newRow("the charge never sticks")
        << "Ucheniki"
        << "summa" << int(test::UpdateFault::Skip) << "списать его стоимость с баланса не удалось"
        << sms::kSentMark << 0;
}

void SendCliTest::storeFaultAfterSendingFailsTheCommand()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(int, fault);
    QFETCH(QString, reason);
    QFETCH(QString, firstMark);
    test::FakeModemProcess modem;
    QString error;
    QVERIFY2(modem.start({}, &error), qPrintable(error));
    QCOMPARE(run(QStringList{"compose"} + kWeek).status, 0);
    QVERIFY2(test::plantUpdateFault(*m_db, table, test::UpdateFault(fault), column, &error),
             qPrintable(error));

    const test::CliRun r =
        run(QStringList{"send", "--channel", "modem", "--port", modem.path()} + kWeek);

    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(reason), qPrintable(r.err));
    QVERIFY2(!r.out.contains("не отправлено"), qPrintable(r.out));
    QVERIFY(!r.out.contains("Отправка завершена"));
    QCOMPARE(marks(), (QStringList{firstMark, QString()}));
    QTEST(unsent(m_pupil), "unsentGrades");
    QCOMPARE(balance(), "100");
}

// The mail server goes away while it takes the third of four mails: the first two stay sent, the
// third and the fourth wait for the next run, and each says why.
void SendCliTest::mailServerDyingMidLoop()
{
    QTemporaryDir mailDir;
    test::FakeServer smtp;
    QVERIFY(smtp.start("smtp_server.py", {"--dir", mailDir.path(), "--die-at", "3"}));
    test::FakeServer stub;
    QVERIFY(stub.start("soap_gateway_stub.py", {"--record", mailDir.filePath("soap.jsonl")}));
    composeMailRows(4, smtp, stub);

    const test::CliRun r = run(QStringList{"send", "--channel", "gateway"} + kWeek);

    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains("Не отправлено строк: 2."), qPrintable(r.err));
    QVERIFY2(r.out.endsWith("Отправка завершена\n"), qPrintable(r.out));
    QCOMPARE(marks(), (QStringList{sms::kSentMark, sms::kSentMark, QString(), QString()}));
    for (const char* line : {"3. 9А Ученик02 Петр parent2@example.org: не отправлено",
                             "4. 9А Ученик03 Петр parent3@example.org: не отправлено"})
        QVERIFY2(
            r.out.contains(QString::fromUtf8(line) + " (" + io::MailChannel::kConnectFailed + ")"),
            qPrintable(r.out));
    int delivered = 0;
    for (const QJsonObject& e : jsonLines(mailDir.filePath("log.jsonl")))
        delivered += e["event"].toString() == "message";
    QCOMPARE(delivered, 2);
}

void SendCliTest::inboxAnswersExactRequestsOnly()
{
    const test::SchoolRecords school(*m_db);
    school.homework(m_pupil, QDate::currentDate(), QStringLiteral("Физика"), QStringLiteral("§12"));
    QTemporaryDir inboxDir;
    QFile inbox(inboxDir.filePath("inbox.txt"));
    QVERIFY(inbox.open(QIODevice::WriteOnly));
    for (const char* text : {"дз", "ДЗ ", "ДЗ"})
        inbox.write((test::deliverPdu("+79001234567", QString::fromUtf8(text)) + "\n").toLatin1());
    inbox.close();
    test::FakeModemProcess modem;
    QString error;
    QVERIFY2(modem.start({"--inbox", inbox.fileName()}, &error), qPrintable(error));

    const test::CliRun r = run({"inbox", "--port", modem.path(), "--wait", "5"});

    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    const QString day = QDate::currentDate().toString("dd.MM.yyyy");
    QCOMPARE(r.out, "+79001234567 ДЗ " + day + "\nФизика-§12\n\n");
}

void SendCliTest::wrongUsage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("no channel") << QStringList{"send"} << "--channel";
    QTest::newRow("modem without a port") << QStringList{"send", "--channel", "modem"} << "--port";
    QTest::newRow("row past the list")
        << QStringList{"send", "--channel", "gateway", "--rows", "3"} << "--rows";
    QTest::newRow("bad date") << QStringList{"send", "--channel", "gateway", "--from", "32.05.2010"}
                              << "--from";
    QTest::newRow("inbox without a port") << QStringList{"inbox"} << "--port";
}

void SendCliTest::wrongUsage()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QCOMPARE(run(QStringList{"compose"} + kWeek).status, 0);
    const test::CliRun r = run(args);
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
}

// Without --from/--to the records of the period last composed are marked, and the period is said.
void SendCliTest::periodDefaultsToTheComposedOne()
{
    test::FakeModemProcess modem;
    QString error;
    QVERIFY2(modem.start({}, &error), qPrintable(error));
    QCOMPARE(run(QStringList{"compose"} + kWeek).status, 0);

    const test::CliRun r = run({"send", "--channel", "modem", "--port", modem.path()});

    QCOMPARE(r.status, 0);
    QVERIFY2(r.out.startsWith("Период: 10.05.2010–16.05.2010\n"), qPrintable(r.out));
    QCOMPARE(unsent(m_pupil), 0);
}

void SendCliTest::dryRunTellsTheCostAndSendsNothing()
{
    QCOMPARE(run(QStringList{"compose"} + kWeek).status, 0);
    const std::optional<QList<sms::OutgoingRow>> rows = sms::loadOutbox(*m_db);
    const int parts = *rows->at(0).smsParts + *rows->at(1).smsParts;

    const test::CliRun r = run({"send", "--dry-run"});

    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QStringLiteral("Период: 10.05.2010–16.05.2010\n2 сообщений, %1 SMS, около %2 "
                                   "руб.\n")
                        .arg(parts)
                        .arg(parts * 2));
    QCOMPARE(marks(), QStringList(2, QString()));
}

void SendCliTest::quietHoursRefuseUnlessIgnored()
{
    test::FakeModemProcess modem;
    QString error;
    QVERIFY2(modem.start({}, &error), qPrintable(error));
    QCOMPARE(run(QStringList{"compose"} + kWeek).status, 0);
    const QTime now = QTime::currentTime();
    const sms::QuietHours around{now.addSecs(-3600), now.addSecs(3600)};
    sms::setQuietHours(settings::Settings(m_dir->path()), around);
    const QStringList send{"send", "--channel", "modem", "--port", modem.path()};

    const test::CliRun refused = run(send);

    QCOMPARE(refused.status, 1);
    QVERIFY2(refused.err.contains(around.nowText()), qPrintable(refused.err));
    QVERIFY2(refused.err.contains("--ignore-quiet-hours"), qPrintable(refused.err));
    QCOMPARE(marks(), QStringList(2, QString()));

    QCOMPARE(run(send + QStringList{"--ignore-quiet-hours"}).status, 0);
    QCOMPARE(marks(), QStringList(2, sms::kSentMark));
}

// A row left in flight by a crashed run is printed and skipped; --resend-uncertain sends it.
void SendCliTest::uncertainRowsSkippedUnlessResendAsked()
{
    QTemporaryDir logDir;
    const QString log = logDir.filePath("sent.log");
    test::FakeModemProcess modem;
    QString error;
    QVERIFY2(modem.start({"--log", log}, &error), qPrintable(error));
    QCOMPARE(run(QStringList{"compose"} + kWeek).status, 0);
    const std::optional<QList<sms::OutgoingRow>> rows = sms::loadOutbox(*m_db);
    const sms::OutgoingRow first = rows->at(0);
    auto numbersSentTo = [&log] {
        QSet<QString> numbers;
        for (const QJsonValue& v : test::decodeWithGammu(test::loggedPdus(log)))
            numbers << v["number"].toString();
        return numbers;
    };
    QCOMPARE(sms::claimRow(*m_db, first, *sms::outboxGeneration(*m_db), "modem").claim,
             sms::Claim::Claimed);
    const QStringList send{"send", "--channel", "modem", "--port", modem.path()};

    const test::CliRun skipped = run(send);

    QCOMPARE(skipped.status, 0);
    QVERIFY2(skipped.out.contains("1. 9А Иванов Петр 79001234567: Не известно, отправлено ли — "
                                  "пропущена"),
             qPrintable(skipped.out));
    QVERIFY2(skipped.out.contains("Не известно, отправлены ли перед сбоем: 1"),
             qPrintable(skipped.out));
    QCOMPARE(numbersSentTo(), QSet<QString>{"79007654321"});
    QCOMPARE(marks(), (QStringList{QString(), sms::kSentMark}));

    QCOMPARE(run(send + QStringList{"--resend-uncertain"}).status, 0);
    QCOMPARE(marks(), QStringList(2, sms::kSentMark));
    QCOMPARE(numbersSentTo(), (QSet<QString>{"79007654321", "79001234567"}));
}

QTEST_GUILESS_MAIN(SendCliTest)
#include "tst_send_cli.moc"
