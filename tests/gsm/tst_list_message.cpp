// The paid-services list message through the modem simulator on a pseudo-terminal: each pupil
// gets one UCS-2 SMS, read back by python-gammu, and is marked only when the modem accepted it.

#include "fakes/fake_modem_process.h"
#include "gsm/list_message.h"
#include "gsm/serial_modem.h"
#include "support/gammu_peer.h"
#include "support/test_store.h"

#include "core/db/row_writer.h"
#include "core/payments/paid_services.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavrel;

namespace {

const QDate kToday(2026, 5, 20);
const QString kText = QStringLiteral("Срок оплаты услуги истёк. Продлите, пожалуйста, оплату!");
const QStringList kPhones = {"+79001110001", "+79001110002", "+79001110003"};

struct Rig
{
    QTemporaryDir dir;
    test::FakeModemProcess fake;
    gsm::SerialModem modem;
    std::unique_ptr<test::TestStore> store = std::make_unique<test::TestStore>();
    std::unique_ptr<db::Database> db;
    QList<payments::ServiceRow> rows;
    bool ready = false; // the store opened (not skipped) and the simulator running when asked for

    QString log() const { return dir.filePath(QStringLiteral("sent.log")); }
    bool marked(int row) const
    {
        return db->scalar("SELECT otp FROM Ucheniki WHERE Schet = ?", {rows[row].key})->toBool();
    }
    int markedCount() const { return int(marked(0)) + int(marked(1)) + int(marked(2)); }
};

} // namespace

class ListMessageTest : public QObject
{
    Q_OBJECT

private slots:
    void threePupilsThreeMessages();
    void refusedRowStaysUnmarked();
    void closedOrMissingModemMarksNothing();
    void stopEndsBeforeTheNextRow();
    void charactersLeft();

private:
    // Three expired pupils, opened as the "Срок истёк" list; the simulator started with the
    // options when `options` is given.
    void prepare(Rig& rig, const std::optional<QStringList>& options);
};

void ListMessageTest::prepare(Rig& rig, const std::optional<QStringList>& options)
{
    TAVREL_OPEN_TEST_STORE(*rig.store, rig.db);
    db::RowWriter w(*rig.db, "Ucheniki", {"Klass", "Fam", "Nomer", "po", "otp"});
    for (const QString& phone : kPhones)
        QVERIFY(w.append({"9А", "Ученик", phone, kToday.addDays(-1), false}));
    QVERIFY(w.append({"9А", "Оплатил", "+79009999999", kToday.addDays(9), false}));
    QString error;
    const auto rows =
        payments::openServiceList(*rig.db, payments::ServiceList::Expired, kToday, &error);
    QVERIFY2(rows && rows->size() == 3, qPrintable(error));
    rig.rows = *rows;
    rig.ready = !options;
    if (!options)
        return;
    QVERIFY2(rig.fake.start(*options + QStringList{"--log", rig.log()}, &error), qPrintable(error));
    rig.modem.link().setTimeouts({1500, 1500});
    QVERIFY2(rig.modem.open(rig.fake.path(), &error), qPrintable(error));
    rig.ready = true;
}

void ListMessageTest::threePupilsThreeMessages()
{
    Rig rig;
    prepare(rig, QStringList{});
    if (!rig.ready)
        return;
    QList<int> progress;
    gsm::ListMessageHooks hooks;
    hooks.beforeRow = [&](int position, int total) {
        QCOMPARE(total, 3);
        progress << position;
    };
    const gsm::ListMessageResult result =
        gsm::sendListMessage(&rig.modem.link(), *rig.db, rig.rows, kText, hooks);
    QCOMPARE(result.accepted, 3);
    QCOMPARE(result.refused, 0);
    QVERIFY2(result.message.isEmpty(), qPrintable(result.message));
    QCOMPARE(progress, (QList<int>{0, 1, 2}));

    const QJsonArray decoded = test::decodeWithGammu(test::loggedPdus(rig.log()));
    QCOMPARE(decoded.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QJsonObject sms = decoded[i].toObject();
        QCOMPARE(sms["number"].toString(), kPhones[i]);
        QCOMPARE(sms["text"].toString(), kText);
        QCOMPARE(sms["concatenated"].toBool(), false);
    }
    QCOMPARE(rig.markedCount(), 3);
}

void ListMessageTest::refusedRowStaysUnmarked()
{
    Rig rig;
    prepare(rig, QStringList{"--fail-every", "2"});
    if (!rig.ready)
        return;
    QList<bool> verdicts;
    gsm::ListMessageHooks hooks;
    hooks.afterRow = [&](int, bool accepted) { verdicts << accepted; };
    const gsm::ListMessageResult result =
        gsm::sendListMessage(&rig.modem.link(), *rig.db, rig.rows, kText, hooks);
    QCOMPARE(result.accepted, 2);
    QCOMPARE(result.refused, 1);
    QCOMPARE(verdicts, (QList<bool>{true, false, true}));
    QVERIFY(rig.marked(0));
    QVERIFY(!rig.marked(1));
    QVERIFY(rig.marked(2));
}

void ListMessageTest::closedOrMissingModemMarksNothing()
{
    Rig rig;
    prepare(rig, QStringList{});
    if (!rig.ready)
        return;
    rig.modem.close();
    for (gsm::ModemLink* link : {&rig.modem.link(), static_cast<gsm::ModemLink*>(nullptr)}) {
        const gsm::ListMessageResult result = gsm::sendListMessage(link, *rig.db, rig.rows, kText);
        QCOMPARE(result.accepted, 0);
        QVERIFY2(result.message.startsWith(QStringLiteral("Модем не подключен")),
                 qPrintable(result.message));
    }
    QVERIFY(test::loggedPdus(rig.log()).isEmpty());
    QCOMPARE(rig.markedCount(), 0);
}

void ListMessageTest::stopEndsBeforeTheNextRow()
{
    Rig rig;
    prepare(rig, QStringList{});
    if (!rig.ready)
        return;
    int asked = 0;
    gsm::ListMessageHooks hooks;
    hooks.stopRequested = [&] { return ++asked > 1; };
    const gsm::ListMessageResult result =
        gsm::sendListMessage(&rig.modem.link(), *rig.db, rig.rows, kText, hooks);
    QVERIFY(result.stopped);
    QCOMPARE(result.accepted, 1);
    QCOMPARE(rig.markedCount(), 1);
    QCOMPARE(test::loggedPdus(rig.log()).size(), 1);
}

void ListMessageTest::charactersLeft()
{
    QCOMPARE(gsm::charactersLeftText(kText),
             QStringLiteral("  Осталось %1").arg(70 - kText.size()));
    QCOMPARE(gsm::charactersLeftText(QString(70, u'ж')), QStringLiteral("  Осталось 0"));
    Rig rig;
    prepare(rig, QStringList{});
    if (!rig.ready)
        return;
    const gsm::ListMessageResult result =
        gsm::sendListMessage(&rig.modem.link(), *rig.db, rig.rows, QString(71, u'ж'));
    QCOMPARE(result.accepted, 0);
    QVERIFY(!result.message.isEmpty());
    QVERIFY(test::loggedPdus(rig.log()).isEmpty());
}

QTEST_GUILESS_MAIN(ListMessageTest)
#include "tst_list_message.moc"
