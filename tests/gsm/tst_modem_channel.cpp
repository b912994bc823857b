// The modem as the send journal's channel, against the simulator on a pseudo-terminal: what
// the modem was given is read back by python-gammu, an independent decoder.

#include "fakes/fake_modem_process.h"
#include "gsm/modem_channel.h"
#include "gsm/serial_modem.h"
#include "support/test_store.h"

#include "core/sms/message_format.h"

#include "support/gammu_peer.h"
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <QtTest>

using namespace tavrel;
using sms::SendOutcome;

namespace {

const QString kNumber = QStringLiteral("+70001112233");
const gsm::ModemTimeouts kShortWaits{1500, 1500};

using test::decodeWithGammu;
using test::loggedPdus;

QString cyrillic(qsizetype length)
{
    return QStringLiteral("Иванов Петр: алгебра 5, физика 4. ").repeated(10).left(length);
}

struct Rig
{
    QTemporaryDir dir;
    test::FakeModemProcess fake;
    gsm::SerialModem modem;
    QString log() const { return dir.filePath(QStringLiteral("sent.log")); }

    bool start(const QStringList& options, QString* error)
    {
        if (!fake.start(options + QStringList{QStringLiteral("--log"), log()}, error))
            return false;
        modem.link().setTimeouts(kShortWaits);
        return modem.open(fake.path(), error);
    }
};

} // namespace

class ModemChannelTest : public QObject
{
    Q_OBJECT

private slots:
    void partsReachTheModem_data();
    void partsReachTheModem();
    void refusedPartFailsTheMessage_data();
    void refusedPartFailsTheMessage();
    void silentModemFailsRowsThenStops();
    void hangUpStopsTheLoop();
    void closedPortStopsTheLoop();
    void retryOffersOnlyTheMissingParts();
};

void ModemChannelTest::partsReachTheModem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("trans");
    QTest::addColumn<int>("parts");
    QTest::newRow("66 UCS-2 characters, one dialogue") << cyrillic(66) << false << 1;
    QTest::newRow("67 UCS-2 characters, two dialogues") << cyrillic(67) << false << 2;
    QTest::newRow("transliterated, 140 characters in 7-bit parts")
        << QStringLiteral("Ivanov Petr: algebra 5, fizika 4. ").repeated(5).left(140) << true << 2;
}

void ModemChannelTest::partsReachTheModem()
{
    QFETCH(QString, text);
    QFETCH(bool, trans);
    QFETCH(int, parts);
    test::TestStore store;
    std::unique_ptr<db::Database> db;
    TAVREL_OPEN_TEST_STORE(store, db);
    sms::MessageFormat format;
    format.transliterate = trans;
    QVERIFY(sms::saveFormat(*db, format));

    Rig rig;
    QString error;
    QVERIFY2(rig.start({}, &error), qPrintable(error));
    gsm::ModemChannel channel(rig.modem.link(), *db);
    const sms::SendResult result = channel.send(kNumber, text);
    QCOMPARE(result.outcome, SendOutcome::Sent);
    // Each part comes back with the reference the modem gave it, for its delivery report.
    QCOMPARE(result.accepted.size(), parts);
    for (int k = 0; k < parts; ++k) {
        QCOMPARE(result.accepted[k].part, k + 1);
        QCOMPARE(result.accepted[k].parts, parts);
        QCOMPARE(result.accepted[k].reference, std::optional<int>(k + 1));
    }

    const QStringList pdus = loggedPdus(rig.log());
    QCOMPARE(pdus.size(), parts);
    const QJsonArray decoded = decodeWithGammu(pdus);
    QCOMPARE(decoded.size(), parts);
    QString joined;
    for (const QJsonValue& v : decoded) {
        const QJsonObject sms = v.toObject();
        QCOMPARE(sms["number"].toString(), kNumber);
        QCOMPARE(sms["concatenated"].toBool(), parts > 1);
        joined += sms["text"].toString();
    }
    QCOMPARE(joined, text);
}

void ModemChannelTest::refusedPartFailsTheMessage_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("offered");
    QTest::addColumn<QList<int>>("accepted");
    QTest::newRow("every part refused") << QStringList{"--fail-all"} << 1 << QList<int>{};
    QTest::newRow("the middle part refused")
        << QStringList{"--fail-every", "2"} << 2 << QList<int>{1};
}

// A refused part fails the message and the parts after it are not offered; the accepted ones
// come back with the reference they carry.
void ModemChannelTest::refusedPartFailsTheMessage()
{
    QFETCH(QStringList, options);
    QFETCH(QList<int>, accepted);
    test::TestStore store;
    std::unique_ptr<db::Database> db;
    TAVREL_OPEN_TEST_STORE(store, db);
    Rig rig;
    QString error;
    QVERIFY2(rig.start(options, &error), qPrintable(error));
    gsm::ModemChannel channel(rig.modem.link(), *db);
    const sms::SendResult result = channel.send(kNumber, cyrillic(150));
    QCOMPARE(result.outcome, SendOutcome::Failed);
    QCOMPARE(result.message, QStringLiteral("+CMS ERROR: 500 (неизвестная ошибка)"));
    QTEST(int(loggedPdus(rig.log()).size()), "offered");
    QList<int> parts;
    for (const sms::AcceptedPart& p : result.accepted)
        parts << p.part;
    QCOMPARE(parts, accepted);
    QCOMPARE(result.parts, 3);
    const QJsonArray first = decodeWithGammu(loggedPdus(rig.log()));
    QCOMPARE(result.concatenation, first[0].toObject()["reference"].toInt());
}

// The retry after part 2 was refused offers parts 2 and 3 alone, under the first attempt's
// reference, so the telephone joins them to part 1: the three read back as the whole text.
void ModemChannelTest::retryOffersOnlyTheMissingParts()
{
    test::TestStore store;
    std::unique_ptr<db::Database> db;
    TAVREL_OPEN_TEST_STORE(store, db);
    const QString text = cyrillic(150);
    QString error;
    Rig refusing;
    QVERIFY2(refusing.start({"--fail-every", "2"}, &error), qPrintable(error));
    const sms::SendResult first = gsm::ModemChannel(refusing.modem.link(), *db).send(kNumber, text);
    QVERIFY(first.concatenation);
    Rig accepting;
    QVERIFY2(accepting.start({}, &error), qPrintable(error));
    const sms::EarlierParts earlier{3, first.concatenation, {1}};

    const sms::SendResult retry =
        gsm::ModemChannel(accepting.modem.link(), *db).sendRest(kNumber, text, earlier);

    QCOMPARE(retry.outcome, SendOutcome::Sent);
    QCOMPARE(retry.concatenation, first.concatenation);
    const QJsonArray before = decodeWithGammu(loggedPdus(refusing.log()));
    const QJsonArray after = decodeWithGammu(loggedPdus(accepting.log()));
    QCOMPARE(after.size(), 2);
    QString joined = before[0].toObject()["text"].toString();
    for (const QJsonValue& v : after) {
        QCOMPARE(v.toObject()["reference"].toInt(), *first.concatenation);
        joined += v.toObject()["text"].toString();
    }
    QCOMPARE(joined, text);
}

// A modem that stops answering fails its rows one by one, then ends the loop: every further row
// would cost the full wait.
void ModemChannelTest::silentModemFailsRowsThenStops()
{
    test::TestStore store;
    std::unique_ptr<db::Database> db;
    TAVREL_OPEN_TEST_STORE(store, db);
    Rig rig;
    QString error;
    QVERIFY2(rig.start({"--no-prompt"}, &error), qPrintable(error));
    rig.modem.link().setTimeouts({300, 300});
    gsm::ModemChannel channel(rig.modem.link(), *db);
    for (int row = 1; row < gsm::kMostSilentDialogues; ++row) {
        const sms::SendResult result = channel.send(kNumber, cyrillic(150));
        QCOMPARE(result.outcome, SendOutcome::Failed);
        QVERIFY2(result.message.startsWith(QStringLiteral("Модем не пригласил")),
                 qPrintable(result.message));
    }
    const sms::SendResult last = channel.send(kNumber, cyrillic(150));
    QCOMPARE(last.outcome, SendOutcome::Stopped);
    QCOMPARE(last.message, QStringLiteral("Модем не отвечает — отправка остановлена"));
    QVERIFY(loggedPdus(rig.log()).isEmpty()); // no part after the first went unanswered
}

void ModemChannelTest::hangUpStopsTheLoop()
{
    test::TestStore store;
    std::unique_ptr<db::Database> db;
    TAVREL_OPEN_TEST_STORE(store, db);
    Rig rig;
    QString error;
    QVERIFY2(rig.start({"--hang-up-after", "2"}, &error), qPrintable(error));
    gsm::ModemChannel channel(rig.modem.link(), *db);
    const sms::SendResult result = channel.send(kNumber, cyrillic(150));
    QCOMPARE(result.outcome, SendOutcome::Stopped);
    QCOMPARE(result.message, QStringLiteral("Связь с модемом прервана"));
    QCOMPARE(result.accepted.size(), 1);
}

void ModemChannelTest::closedPortStopsTheLoop()
{
    test::TestStore store;
    std::unique_ptr<db::Database> db;
    TAVREL_OPEN_TEST_STORE(store, db);
    Rig rig;
    QString error;
    QVERIFY2(rig.start({}, &error), qPrintable(error));
    rig.modem.close();
    gsm::ModemChannel channel(rig.modem.link(), *db);
    const sms::SendResult result = channel.send(kNumber, QStringLiteral("Оценка 5"));
    QCOMPARE(result.outcome, SendOutcome::Stopped);
    QCOMPARE(result.message, QStringLiteral("Связь с модемом прервана"));
    QVERIFY(loggedPdus(rig.log()).isEmpty());
}

QTEST_GUILESS_MAIN(ModemChannelTest)
#include "tst_modem_channel.moc"
