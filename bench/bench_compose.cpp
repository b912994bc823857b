// Composition of one school week on the district store (20,000 pupils, about 1,000,000 grades),
// measured in the same run against two bare scans of the same unsent rows: one through
// QSqlQuery, and one straight on libsqlite3, the engine's own limit.

#include "district_store.h"

#include "core/db/database.h"
#include "core/db/sqlite_statement.h"
#include "core/settings/settings.h"
#include "core/sms/composition.h"
#include "core/sms/message_format.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <ctime>
#include <sqlite3.h>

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

// A benchmark store with the format chosen once.
template <bench::District& (*Store)()> bench::District& withFormat()
{
    static bench::District& d = []() -> bench::District& {
        bench::District& out = Store();
        if (out.db && !chooseFormat(*out.db, settings::Settings(out.folder), &out.error))
            out.db.reset();
        return out;
    }();
    return d;
}

// The statements composition runs over the week's unsent grades, messages and homework.
const char* const kWeekStatements[] = {
    "SELECT Ssil, Schet, Data, Predmet, Ocenka, Prim FROM Base",
    "SELECT Ssil, Schet, Data, Mess FROM Mess",
    "SELECT Ssil, Schet, Data, DZ, PrKn FROM DZ",
};
const char* const kWeekCondition = " WHERE Otp = ? AND Data >= ? AND Data <= ?";

// Reads every value composition reads from the week's unsent grades, messages and homework.
qint64 scanUnsentWeek(const db::Database& db)
{
    qint64 values = 0;
    for (const char* select : kWeekStatements) {
        QSqlQuery q = db.run(QLatin1String(select) + QLatin1String(kWeekCondition),
                             {false, db.date(kMonday), db.date(kMonday.addDays(6))});
        const int columns = q.record().count();
        while (q.next())
            for (int i = 0; i < columns; ++i)
                values += q.value(i).isNull() ? 0 : 1;
    }
    return values;
}

// The same statements stepped on libsqlite3 itself, every column read as the composer needs
// it: keys as integers, texts as bytes. -1 when the store is not an SQLite file.
qint64 scanUnsentWeekNatively(const db::Database& db)
{
    sqlite3* handle = db::sqliteHandle(db.connection());
    if (!handle)
        return -1;
    const QByteArray from = kMonday.toString(Qt::ISODate).toLatin1();
    const QByteArray last = kMonday.addDays(6).toString(Qt::ISODate).toLatin1();
    qint64 values = 0;
    for (const char* select : kWeekStatements) {
        const QByteArray sql = QByteArray(select) + kWeekCondition;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &statement, nullptr) !=
            SQLITE_OK)
            return -1;
        sqlite3_bind_int(statement, 1, 0);
        sqlite3_bind_text(statement, 2, from.constData(), int(from.size()), SQLITE_STATIC);
        sqlite3_bind_text(statement, 3, last.constData(), int(last.size()), SQLITE_STATIC);
        const int columns = sqlite3_column_count(statement);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            values += sqlite3_column_int64(statement, 0) + sqlite3_column_int64(statement, 1);
            for (int i = 2; i < columns; ++i)
                values +=
                    sqlite3_column_text(statement, i) ? sqlite3_column_bytes(statement, i) : 0;
        }
        sqlite3_finalize(statement);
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

// CPU seconds of the process so far: on a shared machine the wall clock also counts the time
// other processes held the cores.
double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void resetPeak()
{
    QFile clear("/proc/self/clear_refs");
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace

// Composes the week on `d`, with both bare scans before each run.
static void composeWeek(benchmark::State& state, bench::District& d)
{
    if (!d.db) {
        state.SkipWithError(qPrintable(d.error));
        return;
    }
    const settings::Settings settings(d.folder);
    const sms::CompositionRequest request{{kMonday, kMonday.addDays(6), true}, {}, kToday};
    double scanSeconds = 0;
    double nativeSeconds = 0;
    double nativeCpu = 0;
    double composeSeconds = 0;
    double composeCpu = 0;
    qint64 peakGrowth = 0;
    qint64 peak = 0;
    sms::CompositionResult result;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(scanUnsentWeek(*d.db));
        scanSeconds += timer.nsecsElapsed() / 1e9;
        timer.restart();
        double cpu = cpuSeconds();
        const bool native = scanUnsentWeekNatively(*d.db) >= 0;
        nativeSeconds += native ? timer.nsecsElapsed() / 1e9 : 0;
        nativeCpu += native ? cpuSeconds() - cpu : 0;

        resetPeak();
        const qint64 before = kilobytes("VmRSS:");
        timer.restart();
        cpu = cpuSeconds();
        result = sms::composeReports(*d.db, settings, request);
        const double seconds = timer.nsecsElapsed() / 1e9;
        composeCpu += cpuSeconds() - cpu;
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
    state.counters["compose_cpu_ms"] = composeCpu * 1000 / double(state.iterations());
    state.counters["ratio_to_scan"] = composeSeconds / scanSeconds;
    if (nativeSeconds > 0) {
        state.counters["sqlite_scan_ms"] = nativeSeconds * 1000 / double(state.iterations());
        state.counters["ratio_to_sqlite"] = composeSeconds / nativeSeconds;
        state.counters["cpu_ratio_to_sqlite"] = composeCpu / nativeCpu;
    }
    state.counters["peak_rss_MB"] = double(peak) / 1024;
    state.counters["peak_growth_MB"] = double(peakGrowth) / 1024;
}
static void BM_ComposeDistrictWeek(benchmark::State& state)
{
    composeWeek(state, withFormat<bench::districtStore>());
}
BENCHMARK(BM_ComposeDistrictWeek)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

static void BM_ComposeFiftySchoolsWeek(benchmark::State& state)
{
    composeWeek(state, withFormat<bench::fiftySchoolsStore>());
}
BENCHMARK(BM_ComposeFiftySchoolsWeek)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// PostgreSQL keeps the QSqlQuery path; measured on one school for the record.
static void BM_ComposeSchoolWeekPostgres(benchmark::State& state)
{
    composeWeek(state, withFormat<bench::postgresSchoolStore>());
}
BENCHMARK(BM_ComposeSchoolWeekPostgres)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
