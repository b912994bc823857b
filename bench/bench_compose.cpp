// Composition of one school week on the district store (20,000 pupils, about 1,000,000 grades),
// measured against a bare scan of the same unsent rows in the same run.

#include "district_store.h"

#include "core/db/database.h"
#include "core/settings/settings.h"
#include "core/sms/composition.h"
#include "core/sms/message_format.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tavrel;

namespace {

// The generator's last day is Saturday 12.12.2026; the records of that week are unsent.
const QDate kMonday(2026, 12, 7);
const QDate kToday(2026, 12, 12);

// A format with most of the work switched on: header, name line, dates, payment reminders,
// balance line, e-mail copies.
bool chooseFormat(db::Database& db, const settings::Settings& s, QString* error)
{
    for (const char* key : {"tel", "Email", "ost"})
        s.setValue("Otp", QLatin1String(key), "1");
    s.setValue("Opl", "os", "1");
    s.setValue("Opl", "Otp", "1");
    s.setValue("Opl", "Za", "3,1,0");
    s.setValue("Opl", "Mess", QStringLiteral("Срок оплаты истекает"));
    sms::MessageFormat f;
    f.header = QStringLiteral("Школа");
    for (sms::Flag on : {sms::Flag::ClassName, sms::Flag::Surname, sms::Flag::FirstName,
                         sms::Flag::WithYear, sms::Flag::MessageDates})
        f.set(on, true);
    return sms::saveFormat(db, f, error);
}

// The district store with the format chosen once.
bench::District& district()
{
    static bench::District& d = []() -> bench::District& {
        bench::District& out = bench::districtStore();
        if (out.db && !chooseFormat(*out.db, settings::Settings(out.folder), &out.error))
            out.db.reset();
        return out;
    }();
    return d;
}

// Reads every value composition reads from the week's unsent grades, messages and homework.
qint64 scanUnsentWeek(const db::Database& db)
{
    static const char* const statements[] = {
        "SELECT Ssil, Schet, Data, Predmet, Ocenka, Prim FROM Base",
        "SELECT Ssil, Schet, Data, Mess FROM Mess",
        "SELECT Ssil, Schet, Data, DZ, PrKn FROM DZ",
    };
    qint64 values = 0;
    for (const char* select : statements) {
        QSqlQuery q = db.run(QLatin1String(select) +
                                 QStringLiteral(" WHERE Otp = ? AND Data >= ? AND Data <= ?"),
                             {false, db.date(kMonday), db.date(kMonday.addDays(6))});
        const int columns = q.record().count();
        while (q.next())
            for (int i = 0; i < columns; ++i)
                values += q.value(i).isNull() ? 0 : 1;
    }
    return values;
}

// The process's resident set: now, and its peak since the last reset.
qint64 kilobytes(const char* field)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

void resetPeak()
{
    QFile clear("/proc/self/clear_refs");
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace

static void BM_ComposeDistrictWeek(benchmark::State& state)
{
    bench::District& d = district();
    if (!d.db) {
        state.SkipWithError(qPrintable(d.error));
        return;
    }
    const settings::Settings settings(d.folder);
    const sms::CompositionRequest request{{kMonday, kMonday.addDays(6), true}, {}, kToday};
    double scanSeconds = 0;
    double composeSeconds = 0;
    qint64 peakGrowth = 0;
    qint64 peak = 0;
    sms::CompositionResult result;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(scanUnsentWeek(*d.db));
        scanSeconds += timer.nsecsElapsed() / 1e9;

        resetPeak();
        const qint64 before = kilobytes("VmRSS:");
        timer.restart();
        result = sms::composeReports(*d.db, settings, request);
        const double seconds = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        composeSeconds += seconds;
        if (!result.done()) {
            state.SkipWithError(qPrintable(result.message));
            return;
        }
        peak = std::max(peak, kilobytes("VmHWM:"));
        peakGrowth = std::max(peakGrowth, kilobytes("VmHWM:") - before);
    }
    state.counters["pupils"] = result.candidates;
    state.counters["rows"] = result.rows;
    state.counters["sms"] = result.smsTotal;
    state.counters["scan_ms"] = scanSeconds * 1000 / double(state.iterations());
    state.counters["ratio_to_scan"] = composeSeconds / scanSeconds;
    state.counters["peak_rss_MB"] = double(peak) / 1024;
    state.counters["peak_growth_MB"] = double(peakGrowth) / 1024;
}
BENCHMARK(BM_ComposeDistrictWeek)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
