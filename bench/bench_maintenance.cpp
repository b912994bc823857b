// A backup and a school-year rollover of the district store, as the menu items run them.

#include "district_store.h"

#include "core/maintenance/backup.h"
#include "core/maintenance/rollover.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tavrel;

static void BM_BackupDistrict(benchmark::State& state)
{
    bench::District& d = bench::districtStore();
    if (!d.db) {
        state.SkipWithError(qPrintable(d.error));
        return;
    }
    QTemporaryDir dir;
    QString error;
    for (auto _ : state)
        if (!maintenance::makeBackup(*d.db, dir.filePath(QStringLiteral("copy.zip")), &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
}
BENCHMARK(BM_BackupDistrict)->Unit(benchmark::kMillisecond)->Iterations(3);

// The whole rollover: its archive first, then the changes, each time on a fresh copy.
static void BM_RolloverDistrict(benchmark::State& state)
{
    bench::District& d = bench::districtStore();
    if (!d.db) {
        state.SkipWithError(qPrintable(d.error));
        return;
    }
    QString error;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString file = dir.filePath(QLatin1String(db::Database::kFileName));
        std::unique_ptr<db::Database> copy;
        if (maintenance::writeSnapshot(*d.db, file, &error))
            copy = db::Database::openFile(file, &error);
        if (!copy) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        state.ResumeTiming();
        QString archive;
        if (!maintenance::rollOver(*copy, dir.path(), QDate(2010, 6, 1), &archive, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
}
BENCHMARK(BM_RolloverDistrict)->Unit(benchmark::kMillisecond)->Iterations(3);
