// Requests that arrive on the modem: the simulator lists what parents sent, and only an exact
// "ДЗ" from a parent's number is answered with the pupil's homework of the day.

#include "deliver_pdu.h"
#include "fakes/fake_modem_process.h"
#include "gsm/homework_inbox.h"
#include "gsm/serial_modem.h"
#include "support/test_store.h"

#include "core/sms/message_format.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavrel;

class HomeworkInboxTest : public QObject
{
    Q_OBJECT

private slots:
    void onlyExactRequestsFromParentsAreAnswered();
};

void HomeworkInboxTest::onlyExactRequestsFromParentsAreAnswered()
{
    test::TestStore store;
    std::unique_ptr<db::Database> db;
    TAVREL_OPEN_TEST_STORE(store, db);
    const QDate today = QDate::currentDate();
    QVERIFY(db->run("INSERT INTO Ucheniki (Fam, Nomer) VALUES (?, ?)",
                    {QStringLiteral("Иванов"), QStringLiteral("89001234567")})
                .isActive());
    const qint64 key = db->scalar("SELECT MAX(Schet) FROM Ucheniki")->toLongLong();
    QVERIFY(db->run("INSERT INTO DZ (Ssil, Data, PrKn, DZ) VALUES (?, ?, ?, ?)",
                    {key, db->date(today), QStringLiteral("Алг"), QStringLiteral("№125")})
                .isActive());

    QTemporaryDir dir;
    const QString inbox = dir.filePath("inbox");
    QFile file(inbox);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QStringList sent = {
        test::deliverPdu("+79001234567", "дз"),  test::deliverPdu("+79001234567", "ДЗ "),
        test::deliverPdu("+79001234567", "ДЗ?"), test::deliverPdu("+79990000000", "ДЗ"),
        QStringLiteral("07919730071111F1040B"), // cut short
        test::deliverPdu("+79001234567", "ДЗ"),
    };
    file.write(sent.join('\n').toLatin1());
    file.close();

    test::FakeModemProcess fake;
    QString error;
    QVERIFY2(fake.start({"--inbox", inbox}, &error), qPrintable(error));
    gsm::SerialModem modem;
    modem.link().setTimeouts({1500, 1500});
    QVERIFY2(modem.open(fake.path(), &error), qPrintable(error));
    QStringList listed;
    QVERIFY2(modem.link().listInbox(&listed, &error), qPrintable(error));
    QCOMPARE(listed, sent);

    QStringList answers;
    for (const QString& pdu : listed)
        if (const auto answer = gsm::answerRequest(*db, pdu, today, &error))
            answers << answer->text;
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(answers, QStringList{"+79001234567 ДЗ " + today.toString("dd.MM") + "\rАлг-№125"});
}

QTEST_GUILESS_MAIN(HomeworkInboxTest)
#include "tst_homework_inbox.moc"
