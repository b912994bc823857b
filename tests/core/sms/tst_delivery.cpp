/*
 * Exercises the SMS delivery loop and its outbox helpers against a fresh test store for each test.
 * init creates one pupil with four records, and cleanup drops the connection before the store. A
 * typical test writes outbox rows with writeOutbox and wraps them with request. It then runs
 * sms::deliver through test channels: ScriptedChannel gives scripted answers, PartsChannel sends
 * multi-part texts, and forwardTo hands mail rows over. Afterwards it reads back row marks,
 * statuses, the pupil's balance and the count of unmarked records. Some tests first plant write
 * refusals, a leftover claim or a lock held on a second connection to reach the failure, crash and
 * contention paths.
 */
#include "core/sms/composition.h"
#include "core/sms/delivery.h"
#include "core/sms/outbox_lock.h"
#include "core/sms/school_records.h"
#include "core/sms/send_state.h"
#include "support/store_faults.h"
#include "support/test_store.h"

#include <QtTest>

using namespace tavrel;

// These registrations let QTest::addColumn and QFETCH carry Period and OutboxWork values in
// data-driven tests.
Q_DECLARE_METATYPE(tavrel::sms::Period)
Q_DECLARE_METATYPE(tavrel::sms::OutboxWork)

namespace {

// A channel that records what it was given and answers from a script (Sent when the script
// runs out).
class ScriptedChannel : public sms::DeliveryChannel
{
public:
    // Consumed front to back, one answer per send call.
    QList<sms::SendOutcome> answers;
    // Each address handed over, in call order, so tests can check which rows reached this channel
    // and in what order.
    QStringList addresses;

    sms::SendResult send(const QString& address, const QString&) override
    {
        addresses << address;
        // An empty script means every further send succeeds, so most tests leave answers unset.
        const sms::SendOutcome o = answers.isEmpty() ? sms::SendOutcome::Sent : answers.takeFirst();
        // Only a Stopped answer carries a message; a row that ends this way shows that text as its
        // status in mailRowsGoByMailAndARefusalEndsTheLoop.
        return {o, o == sms::SendOutcome::Stopped ? QStringLiteral("Сервер отказал") : QString()};
    }
};

// A channel that sends texts in three parts under concatenation reference 77 and refuses the parts
// numbered in `refuse`; it records which parts it offered.
class PartsChannel : public sms::DeliveryChannel
{
public:
    // Part numbers, from 1 to 3, that are answered with Failed.
    QList<int> refuse;
    // Every part number actually offered, across all calls, in order.
    QList<int> offered;
    // The EarlierParts received on each call; the retry test reads the last entry to see what the
    // loop passed back.
    QList<sms::EarlierParts> told;

    sms::SendResult send(const QString& address, const QString& text) override
    {
        // A first send is a sendRest with no earlier parts, so both paths share one body.
        return sendRest(address, text, {});
    }
    sms::SendResult sendRest(const QString&, const QString&,
                             const sms::EarlierParts& earlier) override
    {
        told << earlier;
        sms::SendResult r(sms::SendOutcome::Sent, {});
        r.parts = 3;
        // Keeps the reference given by the loop on a retry; only a first attempt gets 77.
        r.concatenation = earlier.concatenation.value_or(77);
        for (int k = 1; k <= 3; ++k) {
            // Parts accepted in an earlier run are not offered again. For example, on the retry
            // with accepted {1}, the loop offers 2 and 3.
            if (earlier.accepted.contains(k))
                continue;
            offered << k;
            // Returning at the first refused part means later parts are never offered. With refuse
            // {2}, offered ends as {1, 2}, and r.accepted holds part 1 alone.
            if (refuse.contains(k)) {
                r.outcome = sms::SendOutcome::Failed;
                r.message = QStringLiteral("часть не принята");
                return r;
            }
            // The reference is 100 plus the part number, so part 1 gets 101, which the test then
            // finds in tavrel_sent_parts.
            r.accepted.append({k, 3, 100 + k});
        }
        return r;
    }
};

// What the loop opens for its mail rows: a channel that passes each row on to `target`.
std::unique_ptr<sms::DeliveryChannel> forwardTo(sms::DeliveryChannel& target)
{
    // The wrapper only refers to target. The loop owns and destroys the wrapper, while the target
    // stays with the test so its recorded addresses survive the run.
    struct Forward : sms::DeliveryChannel
    {
        explicit Forward(sms::DeliveryChannel& t) : target(t) {}
        sms::SendResult send(const QString& address, const QString& text) override
        {
            return target.send(address, text);
        }
        sms::DeliveryChannel& target;
    };
    // Each call builds a new wrapper, so the mail tests can count how often the loop opened a
    // channel.
    return std::make_unique<Forward>(target);
}

// A day inside kWeek; init puts three records on it and one two days later.
const QDate kWednesday(2010, 5, 12);
// The third field set to true marks this as a from–to range. The single-day periods in
// markingFollowsThePickers leave the end empty and pass false.
const sms::Period kWeek{QDate(2010, 5, 10), QDate(2010, 5, 16), true};

// col becomes smsParts; mail rows pass {} so they carry no SMS part count, and the default of 2
// drives the charge arithmetic in the tests.
sms::OutgoingRow row(const QString& tel, std::optional<int> col = 2)
{
    sms::OutgoingRow r;
    r.klass = QStringLiteral("9А");
    r.surname = QStringLiteral("Иванов");
    r.firstName = QStringLiteral("Петр");
    r.address = tel;
    r.text = QStringLiteral("Текст");
    // shownText matches text so the rows differ only by address unless a test changes them.
    r.shownText = r.text;
    r.smsParts = col;
    return r;
}

} // namespace

// Each test starts from init's single pupil, so the expected counts below depend on its four
// records and its balance of 100.
class DeliveryTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup()
    {
        // The connection is dropped before the store it was opened on.
        m_db.reset();
        m_store.reset();
    }

    void sentRowMarksAndCharges_data();
    void sentRowMarksAndCharges();
    void markingFollowsThePickers_data();
    void markingFollowsThePickers();
    void failedRowWaitsAndTheLoopGoesOn();
    void stopLeavesTheRestWaiting();
    void noChannelSendsNothing();
    void selectedRowsOnlyAndSentRowsSkipped();
    void mailRowsGoByMailAndARefusalEndsTheLoop();
    void deletedRowMarksItsRecords();
    void sentButNotMarked_data();
    void sentButNotMarked();
    void chargeThatNeverSticks();
    void deleteThatCannotMarkKeepsTheRow();
    void refusedPartStopsTheMessageAndARetrySendsTheRest();
    void rowInFlightAtACrashIsNotSentAgainOnItsOwn();
    void uncertainRowsSentAgainWhenTheUserSaysSo_data();
    void uncertainRowsSentAgainWhenTheUserSaysSo();
    void recompositionKeepsUncertainRowsAndLeavesTheirPupilOut();
    void claimedOrGoneRowsAreSkipped();
    void replacedListStopsTheRun();
    void listHeldElsewhereChangesNothing_data();
    void listHeldElsewhereChangesNothing();

private:
    // Replaces the outbox for kWeek and returns the rows as stored, carrying the keys the delivery
    // and claim calls need. A failed replace only prints a warning, so the test goes on with
    // whatever the load returns.
    QList<sms::OutgoingRow> writeOutbox(const QList<sms::OutgoingRow>& rows)
    {
        QString error;
        if (!sms::replaceOutbox(*m_db, rows, kWeek, &error))
            qWarning() << error;
        return *sms::loadOutbox(*m_db);
    }
    // Counts records not yet marked as sent across the grade, message and homework tables. Right
    // after init this is 4: one grade, one message and one homework on the Wednesday, plus one
    // grade on the Friday.
    int unsentRecords() const
    {
        int n = 0;
        for (const char* t : {"Base", "Mess", "DZ"})
            n += m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Otp = ?")
                                  .arg(QLatin1String(t)),
                              {false})
                     ->toInt();
        return n;
    }
    // Returned as text because the balance column may hold non-numbers such as the one set in
    // sentRowMarksAndCharges.
    QString balance() const
    {
        return m_db->scalar(QStringLiteral("SELECT summa FROM Ucheniki WHERE Schet = ?"), {m_pupil})
            ->toString();
    }
    int count(const QString& sql) const { return m_db->scalar(sql)->toInt(); }
    // A run that died after handing `row` to a channel: claimed and never finished.
    void crashAfterHandingOver(const sms::OutgoingRow& row)
    {
        // The generation is dereferenced without a check, so the outbox must already have been
        // written.
        const std::optional<qint64> generation = sms::outboxGeneration(*m_db);
        // Claiming without ever writing an answer leaves the row in the state a run leaves when it
        // dies mid-send. The claim's part count comes from the row, which gives the parts = 2 that
        // the crash test queries.
        QCOMPARE(sms::claimRow(*m_db, row, *generation, "modem").claim, sms::Claim::Claimed);
    }
    QStringList statuses() const
    {
        QStringList out;
        const std::optional<QList<sms::OutgoingRow>> rows = sms::loadOutbox(*m_db);
        for (const sms::OutgoingRow& r : *rows)
            out << r.status;
        return out;
    }
    QStringList marks() const
    {
        QStringList out;
        const std::optional<QList<sms::OutgoingRow>> rows = sms::loadOutbox(*m_db);
        for (const sms::OutgoingRow& r : *rows)
            out << r.sentMark;
        return out;
    }
    // Only rows and the marking period are set; selection, selectedOnly and generation keep their
    // defaults unless a test sets them.
    sms::DeliveryRequest request(const QList<sms::OutgoingRow>& rows, sms::Period period = kWeek)
    {
        sms::DeliveryRequest r;
        r.rows = rows;
        r.marking = period;
        return r;
    }

    // Owns the folder and storage that m_db and m_settings are opened on.
    std::unique_ptr<test::TestStore> m_store;
    std::unique_ptr<db::Database> m_db;
    std::unique_ptr<settings::Settings> m_settings;
    // The Schet key of init's pupil, used to read the balance.
    qint64 m_pupil = 0;
};

// One pupil with a second number, a balance of 100, two roubles an SMS and charging on; a grade,
// a message and a homework on Wednesday and a grade on Friday.
void DeliveryTest::init()
{
    // The old connection is released before a new store replaces the one it was opened on.
    m_db.reset();
    m_store = std::make_unique<test::TestStore>();
    TAVREL_OPEN_TEST_STORE(*m_store, m_db);
    m_settings = std::make_unique<settings::Settings>(m_store->folder());
    test::exampleSettings(*m_settings);
    test::SchoolRecords school(*m_db);
    test::NewPupil p;
    p.phone2 = QStringLiteral("79007654321");
    // The second number set here lets tests send to an address that is not the pupil's main one.
    m_pupil = school.pupil(p);
    school.grade(m_pupil, kWednesday, QStringLiteral("Алгебра"), QStringLiteral("5"));
    school.message(m_pupil, kWednesday, QStringLiteral("Собрание"));
    school.homework(m_pupil, kWednesday, QStringLiteral("Физика"), QStringLiteral("§12"));
    school.grade(m_pupil, kWednesday.addDays(2), QStringLiteral("Физика"), QStringLiteral("4"));
}

void DeliveryTest::sentRowMarksAndCharges_data()
{
    QTest::addColumn<QString>("tel");
    QTest::addColumn<bool>("chargeOn");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("balance");
    QTest::addColumn<int>("unsent");

    // With two SMS parts at two roubles each, the charge is 4: 100 becomes 96 and all four records
    // are marked.
    QTest::newRow("main number: marked and charged") << "79001234567" << true << "100"
                                                     << "96" << 0;
    // The balance is trimmed before use: 5 minus 4 leaves 1.
    QTest::newRow("balance with blanks") << "79001234567" << true << " 5 "
                                         << "1" << 0;
    QTest::newRow("main number, charging off") << "79001234567" << false << "100"
                                               << "100" << 0;
    // A balance that does not parse is left as it was, but the row still goes out and is marked.
    QTest::newRow("balance not a number: sent, not charged") << "79001234567" << true << "сто"
                                                             << "сто" << 0;
    // Sending to the second number marks the row but neither charges the pupil nor marks any
    // record, so all 4 stay unmarked.
    QTest::newRow("second number: neither") << "79007654321" << true << "100"
                                            << "100" << 4;
}

void DeliveryTest::sentRowMarksAndCharges()
{
    QFETCH(QString, tel);
    QFETCH(bool, chargeOn);
    QFETCH(QString, before);
    // Switches charging on or off for this data row only.
    m_settings->setOn("Otp", "ost", chargeOn);
    // Every pupil row is updated, which here is just init's one pupil.
    m_db->run(QStringLiteral("UPDATE Ucheniki SET summa = ?"), {before});
    ScriptedChannel modem;
    sms::DeliveryRequest r = request(writeOutbox({row(tel)}));

    const sms::DeliveryResult result = sms::deliver(*m_db, *m_settings, r, {&modem, {}});

    QCOMPARE(result.outcome, sms::DeliveryResult::Done);
    QCOMPARE(sms::deliveryEndText(result), "Отправка завершена");
    QCOMPARE(modem.addresses, QStringList{tel});
    // The outbox row is marked in every case, even where records or balance stay untouched.
    QCOMPARE(marks(), QStringList{sms::kSentMark});
    QTEST(balance(), "balance");
    QTEST(unsentRecords(), "unsent");
}

void DeliveryTest::markingFollowsThePickers_data()
{
    QTest::addColumn<sms::Period>("period");
    QTest::addColumn<int>("unsent");

    // The week covers all four records. Wednesday alone leaves the Friday grade, Friday alone
    // leaves the three Wednesday records, and a later week marks none of them.
    QTest::newRow("the week") << kWeek << 0;
    QTest::newRow("Wednesday alone") << sms::Period{kWednesday, {}, false} << 1;
    QTest::newRow("Friday alone") << sms::Period{kWednesday.addDays(2), {}, false} << 3;
    QTest::newRow("another week") << sms::Period{QDate(2010, 5, 17), QDate(2010, 5, 23), true} << 4;
}

void DeliveryTest::markingFollowsThePickers()
{
    QFETCH(sms::Period, period);
    ScriptedChannel modem;
    sms::DeliveryRequest r = request(writeOutbox({row("79001234567")}), period);
    sms::deliver(*m_db, *m_settings, r, {&modem, {}});
    QTEST(unsentRecords(), "unsent");
}

void DeliveryTest::failedRowWaitsAndTheLoopGoesOn()
{
    ScriptedChannel modem;
    // Only the first send fails; the script then runs out and the second row is sent.
    modem.answers = {sms::SendOutcome::Failed};
    sms::DeliveryRequest r = request(writeOutbox({row("79001234567"), row("79007654321")}));

    const sms::DeliveryResult result = sms::deliver(*m_db, *m_settings, r, {&modem, {}});

    QCOMPARE(result.outcome, sms::DeliveryResult::Done);
    QCOMPARE(result.failed, 1);
    // The failed row keeps no mark. The sent row went to the second number, so the balance stays
    // at 100 and all 4 records stay unmarked.
    QCOMPARE(marks(), (QStringList{QString(), sms::kSentMark}));
    QCOMPARE(balance(), "100");
    QCOMPARE(unsentRecords(), 4);
}

void DeliveryTest::stopLeavesTheRestWaiting()
{
    ScriptedChannel modem;
    sms::DeliveryRequest r =
        request(writeOutbox({row("79001234567"), row("79007654321"), row("79001111111")}));
    QList<QPair<int, int>> counter;
    sms::DeliveryHooks hooks;
    // Records the position and list size the loop reports before each row it handles.
    hooks.beforeRow = [&](int position, int total) { counter.append({position, total}); };
    // Turns true once the first row has gone out.
    hooks.stopRequested = [&] { return modem.addresses.size() == 1; };

    const sms::DeliveryResult result = sms::deliver(*m_db, *m_settings, r, {&modem, {}}, hooks);

    QCOMPARE(result.outcome, sms::DeliveryResult::Stopped);
    QCOMPARE(sms::deliveryEndText(result), "Остановлено");
    QCOMPARE(marks(), (QStringList{sms::kSentMark, QString(), QString()}));
    // Only the first row got beforeRow, so the stop ended the run before the second row reached
    // that hook.
    QCOMPARE(counter, (QList<QPair<int, int>>{{0, 3}}));
}

void DeliveryTest::noChannelSendsNothing()
{
    ScriptedChannel mail;
    sms::DeliveryRequest r = request(writeOutbox({row("papa@example.org")}));
    // With no modem the run fails outright. Even the mail row, which had a working opener, is
    // never sent.
    const sms::DeliveryResult result =
        sms::deliver(*m_db, *m_settings, r, {nullptr, [&] { return forwardTo(mail); }});
    QCOMPARE(result.outcome, sms::DeliveryResult::Failed);
    QVERIFY(mail.addresses.isEmpty());
    QCOMPARE(marks(), QStringList{QString()});
}

void DeliveryTest::selectedRowsOnlyAndSentRowsSkipped()
{
    ScriptedChannel modem;
    sms::DeliveryRequest r =
        request(writeOutbox({row("79001234567"), row("79007654321"), row("79001111111")}));
    // Marked only in the request's copy, not in the store, which is enough for the loop to skip
    // the row.
    r.rows[2].sentMark = sms::kSentMark;
    r.selectedOnly = true;
    // Selection order is 2 then 1; the row at position 0 is never considered.
    r.selection = {2, 1};
    QList<int> totals;
    sms::DeliveryHooks hooks;
    hooks.beforeRow = [&](int, int total) { totals << total; };

    sms::deliver(*m_db, *m_settings, r, {&modem, {}}, hooks);

    QCOMPARE(modem.addresses, QStringList{"79007654321"});
    // Both selected rows reach beforeRow, and the total reported is the full list of 3 rather than
    // the 2 selected.
    QCOMPARE(totals, (QList<int>{3, 3}));
}

// A mailbox that refuses or cannot be reached fails its mail rows alone: the SMS rows go on.
void DeliveryTest::mailRowsGoByMailAndARefusalEndsTheLoop()
{
    ScriptedChannel modem;
    ScriptedChannel mail;
    // The first mail row is sent. The second gets Stopped, whose message becomes that row's status
    // while the SMS row still goes out.
    mail.answers = {sms::SendOutcome::Sent, sms::SendOutcome::Stopped};
    int opened = 0;
    auto openMail = [&] {
        ++opened;
        return forwardTo(mail);
    };
    sms::DeliveryRequest r = request(
        writeOutbox({row("a@example.org", {}), row("b@example.org", {}), row("79001234567")}));

    const sms::DeliveryResult result = sms::deliver(*m_db, *m_settings, r, {&modem, openMail});

    QCOMPARE(result.outcome, sms::DeliveryResult::Done);
    QCOMPARE(result.failed, 1);
    QCOMPARE(mail.addresses, (QStringList{"a@example.org", "b@example.org"}));
    // The single opening serves both mail rows.
    QCOMPARE(opened, 1); // one mail connection serves the loop
    QCOMPARE(modem.addresses, QStringList{"79001234567"});
    QCOMPARE(marks(), (QStringList{sms::kSentMark, QString(), sms::kSentMark}));
    QCOMPARE(statuses(), (QStringList{QString(), "Сервер отказал", QString()}));

    // No mailbox at all: each mail row says so and waits; the SMS row goes out.
    ScriptedChannel modem2;
    sms::DeliveryRequest again = request(
        writeOutbox({row("a@example.org", {}), row("79001234567"), row("b@example.org", {})}));
    const sms::DeliveryResult noMailbox =
        sms::deliver(*m_db, *m_settings, again, {&modem2, [] { return nullptr; }});
    QCOMPARE(noMailbox.outcome, sms::DeliveryResult::Done);
    QCOMPARE(noMailbox.failed, 2);
    QCOMPARE(modem2.addresses, QStringList{"79001234567"});
    const QString noConnection = "Не удалось подключиться к email!";
    QCOMPARE(statuses(), (QStringList{noConnection, QString(), noConnection}));
}

void DeliveryTest::deletedRowMarksItsRecords()
{
    const QList<sms::OutgoingRow> rows = writeOutbox({row("79001234567"), row("79007654321")});
    QString error;
    // Deleting a row marks the records of its pupil within kWeek before removing it, so all 4
    // become marked without any charge.
    QVERIFY2(sms::deleteOutgoingRow(*m_db, rows[0], kWeek, &error), qPrintable(error));
    QCOMPARE(unsentRecords(), 0);
    QCOMPARE(sms::loadOutbox(*m_db)->size(), 1);
    QCOMPARE(balance(), "100");
}

// The text went out but its mark could not be written, at the first or at the last write of the
// row's transaction: nothing of the row's marks or charge stays, the loop ends at once and says
// so instead of sending the rest.
void DeliveryTest::sentButNotMarked_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("the grades") << "Base";
    QTest::newRow("the homework, after the charge") << "DZ";
}

void DeliveryTest::sentButNotMarked()
{
    QFETCH(QString, table);
    QString error;
    // Every update of the given table is refused from here on, which the delivery meets right
    // after the first text has gone out.
    QVERIFY2(test::plantUpdateFault(*m_db, table, test::UpdateFault::Refuse, {}, &error),
             qPrintable(error));
    ScriptedChannel modem;
    sms::DeliveryRequest r = request(writeOutbox({row("79001234567"), row("79007654321")}));

    const sms::DeliveryResult result = sms::deliver(*m_db, *m_settings, r, {&modem, {}});

    QCOMPARE(result.outcome, sms::DeliveryResult::Failed);
    QCOMPARE(result.sent, 0);
    const QString said = sms::deliveryEndText(result);
    QVERIFY2(said.contains("отправлено, но отметить его не удалось") &&
                 said.contains("сбой записи"),
             qPrintable(said));
    // The run ends after the first row; the second row is never offered.
    QCOMPARE(modem.addresses, QStringList{"79001234567"});
    QCOMPARE(marks(), (QStringList{QString(), QString()}));
    // The request's own copy of the row is left unmarked as well as the stored row.
    QCOMPARE(r.rows[0].sentMark, QString());
    // The text went out: the row says it may have, and is not sent again on its own.
    QCOMPARE(statuses(), (QStringList{sms::kUncertainMark, QString()}));
    QCOMPARE(unsentRecords(), 4);
    QCOMPARE(balance(), "100");
}

// Every compare-and-write of the balance finds it changed, until the charge gives up. The text
// went out: the row and the records are marked all the same, the balance stays as it was, and
// the loop ends saying that the charge failed.
void DeliveryTest::chargeThatNeverSticks()
{
    QString error;
    // Updates of summa are silently skipped, so each compare-and-write of the balance sees no
    // change take effect.
    QVERIFY2(test::plantUpdateFault(*m_db, "Ucheniki", test::UpdateFault::Skip, "summa", &error),
             qPrintable(error));
    ScriptedChannel modem;
    sms::DeliveryRequest r = request(writeOutbox({row("79001234567"), row("79007654321")}));

    const sms::DeliveryResult result = sms::deliver(*m_db, *m_settings, r, {&modem, {}});

    QCOMPARE(result.outcome, sms::DeliveryResult::Failed);
    // The text counts as sent even though the charge failed.
    QCOMPARE(result.sent, 1);
    const QString said = sms::deliveryEndText(result);
    QVERIFY2(said.contains("списать") && said.contains("Баланс ученика меняется"),
             qPrintable(said));
    QCOMPARE(modem.addresses, QStringList{"79001234567"});
    QCOMPARE(marks(), (QStringList{sms::kSentMark, QString()}));
    // Unlike sentButNotMarked, the request's copy is marked here.
    QCOMPARE(r.rows[0].sentMark, sms::kSentMark);
    QCOMPARE(unsentRecords(), 0);
    QCOMPARE(balance(), "100");
}

// Deleting a row marks its records first; when that fails the row stays and nothing is marked.
void DeliveryTest::deleteThatCannotMarkKeepsTheRow()
{
    QString error;
    // The homework table refuses updates, so marking the row's records cannot complete.
    QVERIFY2(test::plantUpdateFault(*m_db, "DZ", test::UpdateFault::Refuse, {}, &error),
             qPrintable(error));
    const QList<sms::OutgoingRow> rows = writeOutbox({row("79001234567"), row("79007654321")});

    QVERIFY(!sms::deleteOutgoingRow(*m_db, rows[0], kWeek, &error));

    QVERIFY2(error.contains("сбой записи"), qPrintable(error));
    // Both rows remain and all 4 records stay unmarked, because a delete that cannot mark removes
    // nothing.
    QCOMPARE(sms::loadOutbox(*m_db)->size(), 2);
    QCOMPARE(unsentRecords(), 4);
}

// Part 2 of 3 refused: part 3 is not offered. The retry offers parts 2 and 3 alone, under the
// reference of part 1, and the row counts as sent once all three are in.
void DeliveryTest::refusedPartStopsTheMessageAndARetrySendsTheRest()
{
    PartsChannel modem;
    modem.refuse = {2};
    // The row carries 3 SMS parts, which matches what PartsChannel reports and sets the later
    // charge to 3 times 2.
    sms::DeliveryRequest r = request(writeOutbox({row("79001234567", 3)}));

    sms::DeliveryResult result = sms::deliver(*m_db, *m_settings, r, {&modem, {}});

    QCOMPARE(result.failed, 1);
    QCOMPARE(modem.offered, (QList<int>{1, 2}));
    QCOMPARE(marks(), QStringList{QString()});
    QCOMPARE(balance(), "100");
    // Part 1's acceptance is stored with its part count, concatenation 77, reference 101 and
    // channel, so a later run can resume the message.
    QCOMPARE(count("SELECT COUNT(*) FROM tavrel_sent_parts WHERE part = 1 AND parts = 3 AND "
                   "concatenation = 77 AND reference = 101 AND channel = 'sms'"),
             1);

    modem.refuse.clear();
    modem.offered.clear();
    // Reloaded from the store, so the retry sees the row as the failed run left it.
    sms::DeliveryRequest retry = request(*sms::loadOutbox(*m_db));
    result = sms::deliver(*m_db, *m_settings, retry, {&modem, {}});

    QCOMPARE(result.sent, 1);
    QCOMPARE(modem.told.last().concatenation, 77);
    // The loop passes back the stored reference and the already accepted part, so PartsChannel
    // offers only the rest.
    QCOMPARE(modem.told.last().accepted, QList<int>{1});
    QCOMPARE(modem.offered, (QList<int>{2, 3}));
    QCOMPARE(marks(), QStringList{sms::kSentMark});
    // All three parts in: 3 times 2 roubles leaves 94, and tavrel_sent_parts holds one record per
    // part.
    QCOMPARE(balance(), "94");
    QCOMPARE(count("SELECT COUNT(*) FROM tavrel_sent_parts"), 3);
}

// The program died between handing the row over and writing the answer: the row shows that it
// may have gone out, a run skips it and says so, and the question counts it.
void DeliveryTest::rowInFlightAtACrashIsNotSentAgainOnItsOwn()
{
    const QList<sms::OutgoingRow> rows = writeOutbox({row("79001234567"), row("79007654321")});
    crashAfterHandingOver(rows[0]);
    QCOMPARE(count("SELECT COUNT(*) FROM tavrel_send_state WHERE channel = 'modem' AND parts = 2"),
             1);
    ScriptedChannel modem;
    sms::DeliveryRequest r = request(*sms::loadOutbox(*m_db));
    QStringList skipped;
    sms::DeliveryHooks hooks;
    // Collects each skipped row with the reason the loop gives.
    hooks.skippedRow = [&](int, const sms::OutgoingRow& row, const QString& why) {
        skipped << row.address + ": " + why;
    };

    const sms::DeliveryResult result = sms::deliver(*m_db, *m_settings, r, {&modem, {}}, hooks);

    QCOMPARE(result.uncertain, 1);
    QCOMPARE(modem.addresses, QStringList{"79007654321"});
    QCOMPARE(skipped, QStringList{"79001234567: Не известно, отправлено ли — пропущена"});
    QCOMPARE(statuses(), (QStringList{sms::kUncertainMark, QString()}));
    // The leftover claim is counted as unsettled, which is what the resend question is asked
    // about.
    QCOMPARE(*sms::unsettledCount(*m_db), 1);
    // The count is substituted into the question text as given.
    QCOMPARE(sms::resendQuestion(1), "1 сообщений могли уйти перед сбоем. Отправить их ещё раз?");
    QCOMPARE(balance(), "100");
}

void DeliveryTest::uncertainRowsSentAgainWhenTheUserSaysSo_data()
{
    QTest::addColumn<bool>("resend");
    QTest::addColumn<QStringList>("sentTo");
    QTest::addColumn<int>("unsent");
    QTest::newRow("yes: sent again") << true << QStringList{"79001234567"} << 0;
    QTest::newRow("no: kept, records marked, never sent") << false << QStringList{} << 0;
}

void DeliveryTest::uncertainRowsSentAgainWhenTheUserSaysSo()
{
    QFETCH(bool, resend);
    crashAfterHandingOver(writeOutbox({row("79001234567")})[0]);
    QString error;
    // Settling answers the question once. With true the row is released for a normal send; with
    // false it keeps its uncertain status and its records are marked for kWeek.
    QVERIFY2(sms::settleUncertain(*m_db, resend, kWeek, &error), qPrintable(error));
    QCOMPARE(*sms::unsettledCount(*m_db), 0); // asked once

    ScriptedChannel modem;
    sms::DeliveryRequest r = request(*sms::loadOutbox(*m_db));
    sms::deliver(*m_db, *m_settings, r, {&modem, {}});

    QTEST(modem.addresses, "sentTo");
    QTEST(unsentRecords(), "unsent");
    // Only a resent row gets the sent mark; a kept row stays unmarked and uncertain, yet in both
    // cases the records end up marked.
    QCOMPARE(marks(), QStringList{resend ? sms::kSentMark : QString()});
    QCOMPARE(statuses(), QStringList{resend ? QString() : sms::kUncertainMark});
}

// A new composition while a row's delivery is uncertain: the row stays as it is, and its pupil
// gets no new row that would repeat its records; other pupils' rows are replaced as usual.
void DeliveryTest::recompositionKeepsUncertainRowsAndLeavesTheirPupilOut()
{
    const QList<sms::OutgoingRow> rows = writeOutbox({row("79001234567"), row("79007654321")});
    crashAfterHandingOver(rows[0]);
    sms::OutgoingRow other = row("79005555555");
    other.surname = QStringLiteral("Сидоров");

    // The uncertain row's pupil and address appear again in the new list, yet the stored row keeps
    // its old key and status instead of being replaced.
    const QList<sms::OutgoingRow> now = writeOutbox({row("79001234567"), other});

    // Two rows: the kept uncertain row and the other surname's row. The first pupil's
    // second-number row is dropped.
    QCOMPARE(now.size(), 2);
    QCOMPARE(now[0].key, rows[0].key);
    QCOMPARE(now[0].status, sms::kUncertainMark);
    QCOMPARE(now[1].address, "79005555555");
    QCOMPARE(*sms::unsettledCount(*m_db), 1);
    // The stored period stays the one the uncertain row was composed with, so settling it later
    // marks the right records.
    const std::optional<sms::Period> kept = sms::composedPeriod(*m_db);
    QVERIFY(kept && kept->range);
    QCOMPARE(kept->from, kWeek.from);
    QCOMPARE(kept->to, kWeek.to);
}

// Another run claimed a row, or the row left the list, after this run read it: skipped with a
// line, never sent, never charged.
void DeliveryTest::claimedOrGoneRowsAreSkipped()
{
    const QList<sms::OutgoingRow> rows = writeOutbox({row("79001234567"), row("79007654321")});
    // The request is built before the claim and the delete, so it still holds both rows as they
    // were read.
    sms::DeliveryRequest r = request(rows);
    crashAfterHandingOver(rows[0]);
    // Otch rows are keyed by Schet; removing this one makes the row gone when the loop reaches it.
    m_db->run(QStringLiteral("DELETE FROM Otch WHERE Schet = ?"), {rows[1].key});
    ScriptedChannel modem;
    QStringList skipped;
    sms::DeliveryHooks hooks;
    hooks.skippedRow = [&](int, const sms::OutgoingRow&, const QString& why) { skipped << why; };

    const sms::DeliveryResult result = sms::deliver(*m_db, *m_settings, r, {&modem, {}}, hooks);

    QCOMPARE(result.outcome, sms::DeliveryResult::Done);
    // Skips do not fail the run: the outcome stays Done, with two skipped rows and nothing sent or
    // charged.
    QCOMPARE(result.skipped, 2);
    QVERIFY(modem.addresses.isEmpty());
    QCOMPARE(skipped, (QStringList{"уже отправлена или отправляется с другого рабочего места — "
                                   "пропущена",
                                   "строки больше нет в списке — пропущена"}));
    QCOMPARE(balance(), "100");
}

void DeliveryTest::replacedListStopsTheRun()
{
    sms::DeliveryRequest r = request(writeOutbox({row("79001234567")}));
    // Pins the generation the request was built against.
    r.generation = *sms::outboxGeneration(*m_db);
    // Rewriting the outbox moves the stored generation past the pinned one, so the run refuses
    // before sending anything.
    writeOutbox({row("79001234567")});
    ScriptedChannel modem;

    const sms::DeliveryResult result = sms::deliver(*m_db, *m_settings, r, {&modem, {}});

    QCOMPARE(result.outcome, sms::DeliveryResult::Failed);
    QCOMPARE(result.message,
             "Список сообщений изменён на другом рабочем месте — отправка остановлена");
    QVERIFY(modem.addresses.isEmpty());
    QCOMPARE(marks(), QStringList{QString()});
}

void DeliveryTest::listHeldElsewhereChangesNothing_data()
{
    QTest::addColumn<sms::OutboxWork>("work");
    QTest::addColumn<QString>("doing");
    QTest::newRow("composing") << sms::OutboxWork::Composing << "формирует";
    QTest::newRow("sending") << sms::OutboxWork::Sending << "отправляет";
}

// The list is held through a second connection, as another workstation would: sending and
// composing here refuse, say who holds it, and change nothing. Released, it can be taken again.
void DeliveryTest::listHeldElsewhereChangesNothing()
{
    QFETCH(sms::OutboxWork, work);
    QFETCH(QString, doing);
    writeOutbox({row("79001234567")});
    QString error;
    // A second connection to the same store stands in the role of another workstation.
    std::unique_ptr<db::Database> other = m_store->open(&error);
    QVERIFY2(other, qPrintable(error));
    auto held = std::make_unique<sms::OutboxLock>(*other, work);
    // The lock must be taken on the other connection before the checks make sense; otherwise the
    // refusal text is shown.
    QVERIFY2(held->held(), qPrintable(held->refusal()));
    // The refusal names the kind of work and the workstation holding the lock.
    const QString expected = QStringLiteral("Список отправки сейчас %1 рабочее место %2")
                                 .arg(doing, sms::workstationName());

    ScriptedChannel modem;
    sms::DeliveryRequest r = request(*sms::loadOutbox(*m_db));
    const sms::DeliveryResult sent = sms::deliver(*m_db, *m_settings, r, {&modem, {}});
    sms::CompositionRequest compose;
    compose.period = kWeek;
    compose.today = kWednesday;
    const sms::CompositionResult composed = sms::composeReports(*m_db, *m_settings, compose);

    QCOMPARE(sent.message, expected);
    QCOMPARE(composed.message, expected);
    QVERIFY(modem.addresses.isEmpty());
    QCOMPARE(marks(), QStringList{QString()});
    // The refused compose did not rewrite the list: the generation is still 1, as left by the
    // single writeOutbox.
    QCOMPARE(*sms::outboxGeneration(*m_db), 1);

    // Releasing the lock lets this connection send again.
    held.reset();
    sms::DeliveryRequest again = request(*sms::loadOutbox(*m_db));
    QCOMPARE(sms::deliver(*m_db, *m_settings, again, {&modem, {}}).outcome,
             sms::DeliveryResult::Done);
    QCOMPARE(modem.addresses, QStringList{"79001234567"});
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(DeliveryTest)
#include "tst_delivery.moc"
