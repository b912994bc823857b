// The pupil register's list on the district store, as the window fills it: the statement run
// through a lazy model that fetches the first screenful, and the row count beside it. Three
// steps a user takes: opening on "Все"/"Все", choosing a class of a school, one keystroke in the
// surname search.

#include "district_store.h"

#include "core/pupils/register_query.h"

#include <QSqlQuery>
#include <QSqlQueryModel>

#include <benchmark/benchmark.h>

namespace {

using namespace tavrel;

// What RegisterWindow does for one statement; the number of rows the model fetched.
int showList(const db::Database& db, const pupils::Statement& statement, qint64* total)
{
    QSqlQuery q(db.connection());
    q.prepare(statement.sql);
    for (const QVariant& v : statement.values)
        q.addBindValue(v);
    if (!q.exec())
        return -1;
    QSqlQueryModel model;
    model.setQuery(std::move(q));
    *total = db.scalar(statement.countSql, statement.values).value_or(0).toLongLong();
    return model.rowCount();
}

void runRegister(benchmark::State& state,
                 const std::function<pupils::Statement(db::Database&)>& make)
{
    bench::District& d = bench::districtStore();
    if (!d.db) {
        state.SkipWithError(qPrintable(d.error));
        return;
    }
    const pupils::Statement statement = make(*d.db);
    qint64 total = 0;
    int shown = 0;
    for (auto _ : state) {
        shown = showList(*d.db, statement, &total);
        if (shown < 0) {
            state.SkipWithError("the register statement failed");
            return;
        }
    }
    state.counters["listed"] = double(total);
    state.counters["fetched"] = shown;
}

} // namespace

static void BM_RegisterOpenAll(benchmark::State& state)
{
    runRegister(state,
                [](db::Database& db) { return pupils::registerStatement(db.dialect(), {}); });
}
BENCHMARK(BM_RegisterOpenAll)->Unit(benchmark::kMillisecond);

static void BM_RegisterSwitchClass(benchmark::State& state)
{
    runRegister(state, [](db::Database& db) {
        QSqlQuery q = db.run("SELECT Scho, Klass FROM Ucheniki ORDER BY Schet DESC LIMIT 1");
        q.next();
        return pupils::registerStatement(db.dialect(),
                                         {q.value(1).toString(), q.value(0).toString()});
    });
}
BENCHMARK(BM_RegisterSwitchClass)->Unit(benchmark::kMillisecond);

static void BM_RegisterSurnameKeystroke(benchmark::State& state)
{
    runRegister(state, [](db::Database& db) {
        return pupils::searchStatement(db.dialect(), pupils::SearchField::Surname,
                                       QStringLiteral("ов"));
    });
}
BENCHMARK(BM_RegisterSurnameKeystroke)->Unit(benchmark::kMillisecond);
