// A payment register of 20,000 lines applied to the district store, as the journal's import
// button applies it: read and checked whole, then written in one transaction with the record of
// the import. Every line pays for one of the district's pupils. Between runs the periods are put
// back, outside the timing, so each run starts from the same store.

#include "district_store.h"

#include "core/db/database.h"
#include "core/payments/register_import.h"
#include "core/settings/settings.h"
#include "core/text/cp1251.h"

#include <QSqlQuery>

#include <benchmark/benchmark.h>

namespace {

using namespace tavrel;

constexpr int kLines = 20000;

// Свободная касса lines for the first kLines pupils by key: 150 roubles each, in March.
QByteArray freeKassaRegister(const db::Database& db)
{
    QString text;
    QSqlQuery q = db.run(QStringLiteral("SELECT Pass FROM Ucheniki WHERE Pass IS NOT NULL "
                                        "ORDER BY Schet LIMIT %1")
                             .arg(kLines));
    int line = 0;
    while (q.next())
        text += QStringLiteral("%1\t%2/03/2027 10:15\t%3\t150.00р\tТерминал 7\r\n")
                    .arg(++line)
                    .arg(1 + line % 28, 2, 10, QChar(u'0'))
                    .arg(q.value(0).toString());
    return text::toCp1251(text);
}

bool saveState(db::Database& db)
{
    db.run(QStringLiteral("DROP TABLE IF EXISTS bench_saved_periods"));
    return db
        .run(QStringLiteral("CREATE TEMP TABLE bench_saved_periods AS "
                            "SELECT Schet, s, po, prim, summa FROM Ucheniki"))
        .isActive();
}

void restoreState(db::Database& db)
{
    db.run(QStringLiteral(
        "UPDATE Ucheniki SET "
        "s = (SELECT b.s FROM bench_saved_periods b WHERE b.Schet = Ucheniki.Schet), "
        "po = (SELECT b.po FROM bench_saved_periods b WHERE b.Schet = Ucheniki.Schet), "
        "prim = (SELECT b.prim FROM bench_saved_periods b WHERE b.Schet = Ucheniki.Schet), "
        "summa = (SELECT b.summa FROM bench_saved_periods b WHERE b.Schet = Ucheniki.Schet)"));
    db.run(QStringLiteral("DELETE FROM tavrel_imported_registers"));
}

} // namespace

static void BM_PaymentRegisterImport(benchmark::State& state)
{
    bench::District& d = bench::districtStore();
    if (!d.db) {
        state.SkipWithError(qPrintable(d.error));
        return;
    }
    const QByteArray content = freeKassaRegister(*d.db);
    const settings::Settings settings(d.folder);
    if (!saveState(*d.db)) {
        state.SkipWithError("the periods could not be saved");
        return;
    }
    int applied = 0;
    for (auto _ : state) {
        const payments::RegisterPlan plan = payments::planRegister(
            *d.db, settings, payments::RegisterKind::FreeKassa, content, "bench.txt");
        QString error;
        if (!payments::applyRegister(*d.db, plan, QDate(2027, 3, 31), &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        applied = plan.appliedCount();
        state.PauseTiming();
        restoreState(*d.db);
        state.ResumeTiming();
    }
    restoreState(*d.db);
    d.db->run(QStringLiteral("DROP TABLE IF EXISTS bench_saved_periods"));
    state.counters["lines"] = double(applied);
}
BENCHMARK(BM_PaymentRegisterImport)->Unit(benchmark::kMillisecond)->Iterations(3);
