// Benchmarks of the store: filling a synthetic school, and opening a filled store (which runs
// the upgrade check). TAVREL_BENCH_SIZE picks the size of the opened store (default "school").

#include "synth/synthetic_school.h"

#include "core/db/database.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tavrel;

static void BM_GenerateSmallSchool(benchmark::State& state)
{
    const auto size = *synth::namedSize(QStringLiteral("small"));
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        QString error;
        auto db = db::Database::open(dir.path(), {}, &error);
        state.ResumeTiming();
        synth::Counts counts;
        if (!db || !synth::generate(*db, size, 1, &counts, &error))
            state.SkipWithError(qPrintable(error));
        state.counters["grades"] = double(counts.grades);
    }
}
BENCHMARK(BM_GenerateSmallSchool)->Unit(benchmark::kMillisecond);

static void BM_OpenFilledStore(benchmark::State& state)
{
    static QTemporaryDir dir;
    static bool filled = [] {
        QString error;
        auto db = db::Database::open(dir.path(), {}, &error);
        const auto size = synth::namedSize(qEnvironmentVariable("TAVREL_BENCH_SIZE", "school"));
        return db && size && synth::generate(*db, *size, 1, nullptr, &error);
    }();
    if (!filled) {
        state.SkipWithError("the store could not be filled");
        return;
    }
    for (auto _ : state) {
        QString error;
        auto db = db::Database::open(dir.path(), {}, &error);
        benchmark::DoNotOptimize(db);
        if (!db)
            state.SkipWithError(qPrintable(error));
    }
}
BENCHMARK(BM_OpenFilledStore)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
