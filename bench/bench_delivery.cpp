// Delivery through the fake modem with no delay, over 5,000 waiting rows: the whole loop (encode,
// claim and in-flight record committed, AT+CMGS dialogue, row, parts, records and balance
// written) against the bare dialogues of the same PDUs, in the same run. The difference per row is
// what the program adds to the modem's time; it is measured with synchronous=NORMAL and FULL.

#include "core/db/database.h"
#include "core/db/row_writer.h"
#include "core/settings/settings.h"
#include "core/sms/delivery.h"
#include "gsm/concatenation.h"
#include "gsm/modem_channel.h"
#include "gsm/serial_modem.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

namespace {

using namespace tavrel;

constexpr int kRows = 5000;

// tavrel-fake-modem for the length of one benchmark.
class FakeModem
{
public:
    bool start(QString* error)
    {
        m_process.start(QStringLiteral(TAVREL_FAKE_MODEM), {});
        if (!m_process.waitForStarted(10000) || !m_process.waitForReadyRead(10000)) {
            *error = QStringLiteral("tavrel-fake-modem did not start");
            return false;
        }
        while (!m_process.canReadLine() && m_process.waitForReadyRead(10000)) {
        }
        m_path = QString::fromLocal8Bit(m_process.readLine()).trimmed();
        return !m_path.isEmpty();
    }
    ~FakeModem()
    {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    const QString& path() const { return m_path; }

private:
    QProcess m_process;
    QString m_path;
};

// A store with kRows pupils, each with one grade today and one waiting single-part row.
struct Outbox
{
    QTemporaryDir dir;
    std::unique_ptr<db::Database> db;
    QList<sms::OutgoingRow> rows;
    QString error;

    bool fill()
    {
        db = db::Database::open(dir.path(), {}, &error);
        if (!db)
            return false;
        db::Transaction tx(*db);
        db::RowWriter pupils(*db, "Ucheniki", {"Scho", "Klass", "Fam", "Ima", "Nomer", "summa"});
        db::RowWriter grades(*db, "Base", {"Ssil", "Scho", "Klass", "Data", "Predmet", "Ocenka"});
        for (int i = 0; i < kRows; ++i) {
            sms::OutgoingRow r;
            r.klass = QStringLiteral("9А");
            r.surname = QStringLiteral("Ученик%1").arg(i);
            r.firstName = QStringLiteral("Петр");
            r.address = QStringLiteral("7900%1").arg(i, 7, 10, QLatin1Char('0'));
            r.text = QStringLiteral("Школа №5\r9А Ученик %1\rАлгебра-5;4").arg(i);
            r.shownText = r.text;
            r.smsParts = 1;
            if (!pupils.append({"Школа №5", r.klass, r.surname, r.firstName, r.address, "100"}) ||
                !grades.append({pupils.lastKey(), "Школа №5", r.klass,
                                db->date(QDate::currentDate()), "Алгебра", "5"}))
                return false;
            rows << r;
        }
        if (!tx.commit(&error) || !sms::replaceOutbox(*db, rows, {QDate::currentDate()}, &error))
            return false;
        rows = *sms::loadOutbox(*db);
        settings::Settings(dir.path()).setValue("Otp", "ost", "1");
        return true;
    }
};

} // namespace

static void BM_DeliverThroughModem(benchmark::State& state)
{
    FakeModem fake;
    Outbox outbox;
    QString error;
    if (!fake.start(&error) || !outbox.fill()) {
        state.SkipWithError(qPrintable(error + outbox.error));
        return;
    }
    // Argument 0 runs the store with the lighter synchronous=NORMAL, for comparison with the
    // FULL the program uses: the difference is what durable commits cost a row.
    if (state.range(0) == 0)
        outbox.db->run(QStringLiteral("PRAGMA synchronous=NORMAL"));
    gsm::SerialModem modem;
    if (!modem.open(fake.path(), &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    // The same PDUs, for the bare dialogues.
    QList<gsm::SubmitPart> parts;
    gsm::ConcatenationReference reference;
    for (const sms::OutgoingRow& r : outbox.rows)
        parts << gsm::encodeMessage(r.address, r.text, gsm::SmsPdu::Ucs2, reference);

    double bareSeconds = 0;
    double loopSeconds = 0;
    sms::DeliveryResult result;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (const gsm::SubmitPart& p : parts)
            if (modem.link().submit(p) != gsm::SubmitOutcome::Accepted) {
                state.SkipWithError("the fake modem refused a bare dialogue");
                return;
            }
        bareSeconds += timer.nsecsElapsed() / 1e9;

        gsm::ModemChannel channel(modem.link(), *outbox.db);
        sms::DeliveryRequest request;
        request.rows = outbox.rows;
        request.marking = {QDate::currentDate(), {}, false};
        timer.restart();
        result = sms::deliver(*outbox.db, settings::Settings(outbox.dir.path()), request,
                              {&channel, {}});
        const double seconds = timer.nsecsElapsed() / 1e9;
        loopSeconds += seconds;
        state.SetIterationTime(seconds);
        if (result.sent != kRows) {
            state.SkipWithError("not every row was sent");
            return;
        }
    }
    const double n = double(state.iterations()) * kRows;
    state.counters["rows"] = kRows;
    state.counters["loop_ms_per_row"] = loopSeconds * 1000 / n;
    state.counters["bare_ms_per_row"] = bareSeconds * 1000 / n;
    state.counters["added_ms_per_row"] = (loopSeconds - bareSeconds) * 1000 / n;
    state.counters["ratio_to_bare"] = loopSeconds / bareSeconds;
}
BENCHMARK(BM_DeliverThroughModem)
    ->ArgName("synchronous_full")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
