// Two workstations on one store, each a tavrel-cli process with its own fake modem: composing
// one after the other, sending at once, and composing while the other sends. No report goes out
// twice, no parent is charged twice, and the side that had to wait is told why.

#include "core/sms/outbox.h"
#include "fakes/fake_modem_process.h"
#include "send_processes.h"
#include "support/gammu_peer.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace tavrel;

namespace {

const QStringList kWeek{"--from", "10.05.2010", "--to", "16.05.2010"};
constexpr int kPupils = 12;
const QString kBusy = QStringLiteral("Список отправки сейчас");

} // namespace

class SendingWorkstationsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void composeOnAThenOnB();
    void sendFromBothAtOnce();
    void composeWhileTheOtherSends();

private:
    QStringList sendOn(const test::FakeModemProcess& modem) const
    {
        return {"send", "--channel", "modem", "--port", modem.path(), "--wait", "5"};
    }
    // Reports received by both modems: how many numbers got one more than once.
    int numbersReceivedTwice() const
    {
        QMap<QString, int> received;
        for (const QString& log : {m_logA, m_logB})
            for (const QJsonValue& v : test::decodeWithGammu(test::loggedPdus(log)))
                if (v["part"].toInt() <= 1)
                    ++received[v["number"].toString()];
        int twice = 0;
        for (int n : received)
            twice += n > 1;
        return twice;
    }
    // Pupils whose balance went down more than one report's price.
    int chargedTwice() const
    {
        return m_db
            ->scalar("SELECT COUNT(*) FROM Ucheniki WHERE summa <> '100' AND summa <> ?",
                     {QString::number(100 - 2 * m_partsEach)})
            ->toInt();
    }
    int sentMarks() const
    {
        return m_db->scalar("SELECT COUNT(*) FROM Otch WHERE otp = ?", {sms::kSentMark})->toInt();
    }

    std::unique_ptr<test::TestStore> m_store;
    std::unique_ptr<db::Database> m_db;
    std::unique_ptr<test::CliProcess> m_cli;
    QTemporaryDir m_logs;
    QString m_logA;
    QString m_logB;
    int m_partsEach = 0;
};

void SendingWorkstationsTest::init()
{
    m_store = std::make_unique<test::TestStore>();
    TAVREL_OPEN_TEST_STORE(*m_store, m_db);
    test::exampleSettings(settings::Settings(m_store->folder()));
    QString error;
    QVERIFY2(sms::saveFormat(*m_db, test::exampleFormat(), &error), qPrintable(error));
    const test::SchoolRecords school(*m_db);
    for (int i = 0; i < kPupils; ++i) {
        test::NewPupil p;
        p.surname = QStringLiteral("Ученик%1").arg(i, 2, 10, QLatin1Char('0'));
        p.phone = QStringLiteral("7900222%1").arg(i, 4, 10, QLatin1Char('0'));
        school.message(school.pupil(p), QDate(2010, 5, 12), QStringLiteral("Собрание в 18:00"));
    }
    m_cli = std::make_unique<test::CliProcess>(m_store->folder(),
                                               m_store->isPostgres() ? m_store->url() : QString());
    m_logA = m_logs.filePath(QStringLiteral("a-%1.log").arg(QTest::currentTestFunction()));
    m_logB = m_logs.filePath(QStringLiteral("b-%1.log").arg(QTest::currentTestFunction()));
}

void SendingWorkstationsTest::cleanup()
{
    m_cli.reset();
    m_db.reset();
    m_store.reset();
}

// B composes after A: the list is B's, and A's send walks what is there now, once.
void SendingWorkstationsTest::composeOnAThenOnB()
{
    QCOMPARE(m_cli->run(QStringList{"compose"} + kWeek).status, 0);
    QCOMPARE(m_cli->run(QStringList{"compose"} + kWeek).status, 0);
    test::FakeModemProcess a;
    QString error;
    QVERIFY2(a.start({"--log", m_logA}, &error), qPrintable(error));
    const test::Finished sent = m_cli->run(sendOn(a));
    QCOMPARE(sent.status, 0);
    QCOMPARE(sentMarks(), kPupils);
    m_partsEach = sms::loadOutbox(*m_db)->first().smsParts.value_or(1);
    QCOMPARE(numbersReceivedTwice(), 0);
    QCOMPARE(chargedTwice(), 0);
}

// Both send the same list at once: one sends, the other is told who does and sends nothing, or
// (when the first finished before the second began) finds nothing left to send.
void SendingWorkstationsTest::sendFromBothAtOnce()
{
    QCOMPARE(m_cli->run(QStringList{"compose"} + kWeek).status, 0);
    m_partsEach = sms::loadOutbox(*m_db)->first().smsParts.value_or(1);
    test::FakeModemProcess a;
    test::FakeModemProcess b;
    QString error;
    QVERIFY2(a.start({"--log", m_logA, "--delay", "50"}, &error), qPrintable(error));
    QVERIFY2(b.start({"--log", m_logB, "--delay", "50"}, &error), qPrintable(error));
    QProcess pa;
    QProcess pb;
    m_cli->start(pa, sendOn(a));
    m_cli->start(pb, sendOn(b));
    const test::Finished ra = test::CliProcess::finish(pa);
    const test::Finished rb = test::CliProcess::finish(pb);

    QCOMPARE(sentMarks(), kPupils);
    QCOMPARE(numbersReceivedTwice(), 0);
    QCOMPARE(chargedTwice(), 0);
    const bool aWaited = ra.status == 1;
    const test::Finished& waited = aWaited ? ra : rb;
    const test::Finished& sender = aWaited ? rb : ra;
    QCOMPARE(sender.status, 0);
    QCOMPARE(waited.status, 1);
    QVERIFY2(waited.err.contains(kBusy + " отправляет рабочее место"), qPrintable(waited.err));
}

// A composes while B sends: A is told and changes nothing; B's list stays whole and is sent once.
void SendingWorkstationsTest::composeWhileTheOtherSends()
{
    QCOMPARE(m_cli->run(QStringList{"compose"} + kWeek).status, 0);
    m_partsEach = sms::loadOutbox(*m_db)->first().smsParts.value_or(1);
    const qint64 generation = *sms::outboxGeneration(*m_db);
    test::FakeModemProcess b;
    QString error;
    QVERIFY2(b.start({"--log", m_logB, "--delay", "50"}, &error), qPrintable(error));
    QProcess pb;
    m_cli->start(pb, sendOn(b));
    // A composes once B has taken the list; B sends each row in 100 ms or more.
    QTRY_COMPARE_WITH_TIMEOUT(m_db->scalar("SELECT busy_with FROM tavrel_outbox")->toString(),
                              QString("send"), 20000);
    const test::Finished composed = m_cli->run(QStringList{"compose"} + kWeek);
    const test::Finished sent = test::CliProcess::finish(pb);

    QCOMPARE(sent.status, 0);
    QCOMPARE(composed.status, 1);
    QVERIFY2(composed.err.contains(kBusy + " отправляет рабочее место"), qPrintable(composed.err));
    QCOMPARE(*sms::outboxGeneration(*m_db), generation);
    QCOMPARE(sentMarks(), kPupils);
    QCOMPARE(numbersReceivedTwice(), 0);
    QCOMPARE(chargedTwice(), 0);
}

QTEST_GUILESS_MAIN(SendingWorkstationsTest)
#include "tst_sending_workstations.moc"
