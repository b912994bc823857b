// tavrel-cli send is killed with SIGKILL at random moments while it sends SMS through the fake
// modem and mail to a real SMTP server, and started again each time; then what arrived is held
// against what the store says. Runs TAVREL_KILLS kills (100 by default) and prints the counts.

#include "core/security/secret_store.h"
#include "core/sms/outbox.h"
#include "fakes/fake_modem_process.h"
#include "io/mail/mailbox.h"
#include "send_processes.h"
#include "support/fake_server.h"
#include "support/gammu_peer.h"

#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavrel;

namespace {

constexpr int kPupils = 30;
const QDate kMonday(2010, 5, 10);

// What arrived: whole SMS texts per number (parts joined by their reference), mails per address.
struct Arrivals
{
    QMap<QPair<QString, QString>, int> sms; // (number, text) → times received whole
    int partsTwice = 0;
    int garbage = 0;
    QMap<QString, int> mails; // address → mails received
};

Arrivals arrivals(const QString& modemLog, const QString& mailLog)
{
    Arrivals a;
    static const QRegularExpression hex(QStringLiteral("^[0-9A-F]+$"));
    QStringList pdus;
    for (const QString& line : test::loggedPdus(modemLog)) {
        if (hex.match(line.trimmed()).hasMatch())
            pdus << line.trimmed();
        else
            ++a.garbage;
    }
    QMap<QPair<QString, int>, QMap<int, QString>> joined;
    QMap<QPair<QString, int>, int> total;
    for (const QJsonValue& v : test::decodeWithGammu(pdus)) {
        const QString number = v["number"].toString();
        if (!v["concatenated"].toBool()) {
            ++a.sms[{number, v["text"].toString()}];
            continue;
        }
        const QPair<QString, int> key{number, v["reference"].toInt()};
        QMap<int, QString>& parts = joined[key];
        if (parts.contains(v["part"].toInt()))
            ++a.partsTwice;
        parts[v["part"].toInt()] = v["text"].toString();
        total[key] = v["parts"].toInt();
        if (parts.size() == total[key]) {
            ++a.sms[{number, QStringList(parts.values()).join(QString())}];
            parts.clear();
        }
    }
    QFile file(mailLog);
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QJsonObject e = QJsonDocument::fromJson(line).object();
            if (e["event"].toString() == QStringLiteral("message"))
                for (const QJsonValue& to : e["rcpt_tos"].toArray())
                    ++a.mails[to.toString()];
        }
    return a;
}

} // namespace

class KillSendingTest : public QObject
{
    Q_OBJECT

private slots:
    void killedSenderNeverDoublesNorLies();

private:
    bool integrityOk() const
    {
        QSqlQuery q = m_db->run(QStringLiteral("PRAGMA integrity_check"));
        return q.next() && q.value(0).toString() == QStringLiteral("ok");
    }
    int waitingRows() const
    {
        return m_db
            ->scalar("SELECT COUNT(*) FROM Otch WHERE (otp IS NULL OR otp = '') AND (Status IS "
                     "NULL OR Status <> ?)",
                     {sms::kUncertainMark})
            ->toInt();
    }
    // Keeps what the list says of each row before a composition replaces it.
    void takeStock()
    {
        const std::optional<QList<sms::OutgoingRow>> rows = sms::loadOutbox(*m_db);
        QVERIFY(rows);
        for (const sms::OutgoingRow& r : *rows) {
            const bool mail = r.address.contains(u'@');
            if (r.sentMark == sms::kSentMark)
                m_marked << qMakePair(r.address, mail ? QString() : r.text);
            else if (r.uncertain())
                m_uncertain << qMakePair(r.address, mail ? QString() : r.text);
        }
    }

    std::unique_ptr<db::Database> m_db;
    QList<QPair<QString, QString>> m_marked;
    QSet<QPair<QString, QString>> m_uncertain;
};

void KillSendingTest::killedSenderNeverDoublesNorLies()
{
    const int kills = qEnvironmentVariableIntValue("TAVREL_KILLS") > 0
                          ? qEnvironmentVariableIntValue("TAVREL_KILLS")
                          : 100;
    QTemporaryDir dir;
    QTemporaryDir mailDir;
    const QString modemLog = dir.filePath("modem.log");
    QString error;
    m_db = test::openExampleFolder(dir.path(), &error);
    QVERIFY2(m_db, qPrintable(error));
    const settings::Settings settings(dir.path());
    settings.setValue("Otp", "Email", "1");
    test::FakeServer smtp;
    QVERIFY(smtp.start("smtp_server.py", {"--dir", mailDir.path()}));
    io::Mailbox box;
    box.email = "school5@example.org";
    box.smtp = QStringLiteral("127.0.0.1:%1").arg(smtp.port());
    box.pop = "127.0.0.1";
    box.login = "school5";
    box.password = "secret";
    box.tema = QStringLiteral("Успеваемость");
    QVERIFY2(io::saveMailbox(*m_db, settings, security::SecretStore(dir.path()), box, &error),
             qPrintable(error));
    const test::SchoolRecords school(*m_db);
    QList<qint64> pupils;
    for (int i = 0; i < kPupils; ++i) {
        test::NewPupil p;
        p.surname = QStringLiteral("Ученик%1").arg(i, 2, 10, QLatin1Char('0'));
        p.phone = QStringLiteral("7900333%1").arg(i, 4, 10, QLatin1Char('0'));
        p.email = QStringLiteral("parent%1@example.org").arg(i);
        pupils << school.pupil(p);
    }
    test::FakeModemProcess modem;
    QVERIFY2(modem.start({"--log", modemLog, "--delay", "5"}, &error), qPrintable(error));
    const test::CliProcess cli(dir.path(), QString());
    const QStringList send{"send", "--channel", "modem", "--port", modem.path(), "--wait", "3"};

    int integrityFailures = 0;
    int day = 0;
    auto composeMore = [&] {
        takeStock();
        // A new message for everyone, long enough for two parts, on the next day of the week.
        for (qint64 pupil : pupils)
            school.message(pupil, kMonday.addDays(day % 7),
                           QStringLiteral("Родительское собрание номер %1 состоится в актовом "
                                          "зале школы, просим прийти всех родителей")
                               .arg(day));
        ++day;
        const test::Finished composed =
            cli.run({"compose", "--from", "10.05.2010", "--to", "16.05.2010"});
        if (composed.status != 0)
            qWarning().noquote() << composed.err;
        return composed.status == 0;
    };
    QVERIFY(composeMore());
    QRandomGenerator random(16);
    for (int run = 0; run < kills; ++run) {
        if (waitingRows() == 0)
            QVERIFY(composeMore());
        QProcess p;
        cli.start(p, send);
        QTest::qWait(int(random.bounded(50, 700)));
        p.kill();
        p.waitForFinished(10000);
        integrityFailures += integrityOk() ? 0 : 1;
    }
    // The last run ends on its own and leaves the uncertain rows alone.
    const test::Finished last = cli.run(send);
    QVERIFY2(last.status == 0 || last.status == 1, qPrintable(last.err));
    takeStock();

    const Arrivals got = arrivals(modemLog, mailDir.filePath("log.jsonl"));
    int twice = got.partsTwice;
    for (auto it = got.sms.cbegin(); it != got.sms.cend(); ++it)
        twice += it.value() > 1;
    int markedNotArrived = 0;
    QMap<QString, int> mailsMarked;
    for (const auto& [address, text] : m_marked) {
        if (address.contains(u'@'))
            ++mailsMarked[address];
        else if (got.sms.value({address, QString(text).replace(u'\r', u'\n')}) == 0 &&
                 got.sms.value({address, text}) == 0)
            ++markedNotArrived;
    }
    QMap<QString, int> mailsUncertain;
    for (const auto& [address, text] : m_uncertain)
        if (address.contains(u'@'))
            ++mailsUncertain[address];
    for (auto it = mailsMarked.cbegin(); it != mailsMarked.cend(); ++it)
        markedNotArrived += std::max(0, it.value() - got.mails.value(it.key()));
    for (auto it = got.mails.cbegin(); it != got.mails.cend(); ++it)
        twice +=
            std::max(0, it.value() - mailsMarked.value(it.key()) - mailsUncertain.value(it.key()));
    // A report is lost when it is neither arrived and marked, nor waiting, nor shown as uncertain:
    // marked sent without arriving.
    const int lost = markedNotArrived;

    qInfo().noquote() << QStringLiteral(
                             "kills %1, compositions %2, rows marked sent %3, uncertain %4; "
                             "integrity_check failures %5, garbage modem dialogues %6, texts "
                             "received twice %7, rows marked sent not arrived whole %8, reports "
                             "lost %9")
                             .arg(kills)
                             .arg(day)
                             .arg(m_marked.size())
                             .arg(m_uncertain.size())
                             .arg(integrityFailures)
                             .arg(got.garbage)
                             .arg(twice)
                             .arg(markedNotArrived)
                             .arg(lost);
    QCOMPARE(integrityFailures, 0);
    QCOMPARE(got.garbage, 0);
    QCOMPARE(twice, 0);
    QCOMPARE(markedNotArrived, 0);
    QCOMPARE(lost, 0);
    QVERIFY(m_marked.size() > 0);
}

QTEST_GUILESS_MAIN(KillSendingTest)
#include "tst_kill_sending.moc"
