#pragma once
// The "district" store the benchmarks share: 20 schools, 20,000 pupils, about 1,000,000 grades,
// generated once per process into a temporary folder, or taken from $TAVREL_BENCH_DISTRICT (a
// data folder tavrel-synth filled with --size district).

#include "core/db/database.h"

#include <QString>

#include <memory>

namespace tavrel::bench {

struct District
{
    QString folder;
    std::unique_ptr<db::Database> db; // null when it could not be made; `error` says why
    QString error;
};

District& districtStore();

// Fifty schools of the district's kind, 50,000 pupils: generated once per process, or taken
// from $TAVREL_BENCH_FIFTY_SCHOOLS (tavrel-synth --size district --schools 50 --pupils 50000).
District& fiftySchoolsStore();

// One school ("school") in the PostgreSQL database at $TAVREL_BENCH_POSTGRES, generated when
// empty; without the variable the store is null and says so.
District& postgresSchoolStore();

} // namespace tavrel::bench
