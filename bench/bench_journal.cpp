// The grade journal's month sheet on the district store, as the window builds it at each
// selector change: one class of one school in one subject, and every class of every school in
// one subject.

#include "district_store.h"

#include "core/db/dialect.h"
#include "core/journal/grade_sheet.h"

#include <QSqlQuery>

#include <benchmark/benchmark.h>

namespace {

using namespace tavrel;

// The class, school, subject and month of the last grade entered: a month that has grades.
journal::SheetRequest lastGradesMonth(const db::Database& db, bool wholeDistrict)
{
    QSqlQuery q = db.run("SELECT Scho, Klass, Predmet, Data FROM Base ORDER BY Schet DESC LIMIT 1");
    if (!q.next())
        return {};
    const QDate day = db::Dialect::readDate(q.value(3));
    if (wholeDistrict)
        return {day.year(), day.month(), journal::kAll, journal::kAll, q.value(2).toString()};
    return {day.year(), day.month(), q.value(0).toString(), q.value(1).toString(),
            q.value(2).toString()};
}

void runSheet(benchmark::State& state, bool wholeDistrict)
{
    bench::District& d = bench::districtStore();
    if (!d.db) {
        state.SkipWithError(qPrintable(d.error));
        return;
    }
    const journal::SheetRequest request = lastGradesMonth(*d.db, wholeDistrict);
    qsizetype lines = 0;
    for (auto _ : state) {
        const auto rows = journal::buildSheet(*d.db, request);
        if (!rows) {
            state.SkipWithError("the sheet could not be built");
            return;
        }
        lines = rows->size();
    }
    state.counters["lines"] = double(lines);
}

} // namespace

static void BM_JournalClassSheet(benchmark::State& state)
{
    runSheet(state, false);
}
BENCHMARK(BM_JournalClassSheet)->Unit(benchmark::kMillisecond);

static void BM_JournalDistrictSheet(benchmark::State& state)
{
    runSheet(state, true);
}
BENCHMARK(BM_JournalDistrictSheet)->Unit(benchmark::kMillisecond);
