// Delivery reports end to end: rows sent through the modem simulator ask for reports, the
// simulator answers some delivered and some not, and the rows show what became of them, whether
// the reports came unsolicited or were listed. python-gammu reads the simulator's reports as our
// codec does.

#include "fakes/fake_modem_process.h"
#include "gsm/modem_channel.h"
#include "gsm/serial_modem.h"
#include "gsm/sms_pdu.h"
#include "gsm/status_reports.h"
#include "support/gammu_peer.h"
#include "support/test_store.h"

#include "core/settings/settings.h"
#include "core/sms/delivery.h"
#include "core/sms/delivery_reports.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

using namespace tavrel;
using sms::DeliveryState;

namespace {

const gsm::ModemTimeouts kShortWaits{1500, 1500};

sms::OutgoingRow row(const QString& surname, const QString& tel, const QString& text)
{
    sms::OutgoingRow r;
    r.klass = QStringLiteral("9А");
    r.surname = surname;
    r.firstName = QStringLiteral("Петр");
    r.address = tel;
    r.text = text;
    r.shownText = text;
    return r;
}

} // namespace

class StatusReportsTest : public QObject
{
    Q_OBJECT

private slots:
    void rowsShowWhatArrived_data();
    void rowsShowWhatArrived();
    void sameTelephone_data();
    void sameTelephone();
};

void StatusReportsTest::rowsShowWhatArrived_data()
{
    QTest::addColumn<bool>("unsolicited");
    QTest::newRow("reports announced as +CDS") << true;
    QTest::newRow("reports listed by the poll") << false;
}

void StatusReportsTest::rowsShowWhatArrived()
{
    QFETCH(bool, unsolicited);
    test::TestStore store;
    std::unique_ptr<db::Database> db;
    TAVREL_OPEN_TEST_STORE(store, db);
    // Two parts to one parent, both delivered; one message the network gives up on; one
    // delivered to a number written the national way.
    QVERIFY(sms::replaceOutbox(
        *db,
        {row(QStringLiteral("Алексеев"), QStringLiteral("+70001112233"),
             QStringLiteral("Алгебра 5, геометрия 4. ").repeated(4)),
         row(QStringLiteral("Борисов"), QStringLiteral("+70001112244"), QStringLiteral("5")),
         row(QStringLiteral("Васильев"), QStringLiteral("80001112255"), QStringLiteral("4"))},
        sms::Period{QDate::currentDate()}));
    const std::optional<QList<sms::OutgoingRow>> rows = sms::loadOutbox(*db);
    QVERIFY(rows && rows->size() == 3);

    test::FakeModemProcess fake;
    QString error;
    QStringList options{"--report-delay", "0", "--report-fail-every", "3"};
    if (!unsolicited)
        options << "--no-cds";
    QVERIFY2(fake.start(options, &error), qPrintable(error));
    gsm::SerialModem modem;
    modem.link().setTimeouts(kShortWaits);
    QVERIFY2(modem.open(fake.path(), &error), qPrintable(error));
    gsm::StatusReportCollector collector(modem.link(), *db);
    QStringList reportPdus;
    connect(&modem.link(), &gsm::ModemLink::statusReportReceived,
            [&](const QString& pdu) { reportPdus << pdu; });
    connect(&modem.link(), &gsm::ModemLink::messageListed,
            [&](const QString& pdu) { reportPdus << pdu; });

    gsm::ModemChannel channel(modem.link(), *db);
    const settings::Settings settings(store.folder());
    sms::DeliveryRequest request;
    request.rows = *rows;
    request.marking = {QDate(2010, 5, 12), QDate(), false};
    const sms::DeliveryResult result = sms::deliver(*db, settings, request, {&channel, {}});
    QCOMPARE(result.sent, 3);
    QCOMPARE(db->scalar("SELECT COUNT(*) FROM tavrel_sent_parts")->toInt(), 4);

    const qint64 a = rows->at(0).key, b = rows->at(1).key, c = rows->at(2).key;
    if (!unsolicited) {
        // Kept by the modem until asked: every row waits.
        const auto waiting = sms::deliveryStates(*db);
        QVERIFY(waiting);
        QCOMPARE(waiting->value(a), DeliveryState::Waiting);
        QCOMPARE(waiting->value(b), DeliveryState::Waiting);
        QCOMPARE(waiting->value(c), DeliveryState::Waiting);
        QCOMPARE(collector.collectNow(&error), std::optional<int>(4));
    }
    QTRY_COMPARE(db->scalar("SELECT COUNT(*) FROM tavrel_delivery_reports")->toInt(), 4);
    const auto states = sms::deliveryStates(*db, &error);
    QVERIFY2(states, qPrintable(error));
    QCOMPARE(states->value(a), DeliveryState::Delivered);
    QCOMPARE(states->value(b), DeliveryState::NotDelivered);
    QCOMPARE(states->value(c), DeliveryState::Delivered);

    // An independent decoder reads the simulator's reports as ours does.
    QCOMPARE(reportPdus.size(), 4);
    const QJsonArray peer = test::decodeWithGammu(reportPdus);
    QCOMPARE(peer.size(), reportPdus.size());
    for (qsizetype k = 0; k < peer.size(); ++k) {
        gsm::SmsPdu sms;
        sms.setPdu(reportPdus[k]);
        const std::optional<sms::DeliveryReport> ours = sms.statusReport();
        QVERIFY(ours);
        const QJsonObject theirs = peer[k].toObject();
        QCOMPARE(theirs["type"].toString(), "Status_Report");
        QCOMPARE(theirs["number"].toString(), ours->recipient);
        QCOMPARE(theirs["reference"].toInt(), ours->reference);
        QCOMPARE(theirs["status"].toInt(), ours->status);
        // gammu drops the zone and keeps the stamp's own clock time.
        QCOMPARE(theirs["discharged"].toString(),
                 ours->discharged.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    }
}

void StatusReportsTest::sameTelephone_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("8 and +7") << "80001112233"
                              << "+70001112233" << true;
    QTest::newRow("written with blanks") << "+7 000 111-22-33"
                                         << "+70001112233" << true;
    QTest::newRow("another number") << "+70001112234"
                                    << "+70001112233" << false;
    QTest::newRow("short, equal") << "0611"
                                  << "0611" << true;
    QTest::newRow("short, tail of a long one") << "1112233"
                                               << "+70001112233" << false;
    QTest::newRow("no digits") << ""
                               << "" << false;
}

void StatusReportsTest::sameTelephone()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QCOMPARE(sms::sameTelephone(a, b), same);
}

QTEST_GUILESS_MAIN(StatusReportsTest)
#include "tst_status_reports.moc"
