#include "district_store.h"

#include "synth/synthetic_school.h"

#include <QTemporaryDir>

namespace tavrel::bench {
namespace {

// The store in the folder named by `variable`, else in a temporary folder, or at the PostgreSQL
// address `url`; generated when empty.
District openStore(const char* variable, const synth::SchoolSize& size, const QString& tempFolder,
                   const QString& url = {})
{
    District out;
    out.folder = qEnvironmentVariable(variable, tempFolder);
    out.db = db::Database::open(out.folder, url, &out.error);
    if (!out.db)
        return out;
    const bool empty =
        out.db->scalar("SELECT COUNT(*) FROM Ucheniki").value_or(0).toLongLong() == 0;
    if (empty && !synth::generate(*out.db, size, 1, nullptr, &out.error))
        out.db.reset();
    return out;
}

} // namespace

District& districtStore()
{
    static QTemporaryDir dir;
    static District d =
        openStore("TAVREL_BENCH_DISTRICT", *synth::namedSize("district"), dir.path());
    return d;
}

District& fiftySchoolsStore()
{
    static QTemporaryDir dir;
    static District d = [] {
        synth::SchoolSize size = *synth::namedSize("district");
        size.schools = 50;
        size.pupils = 50000;
        return openStore("TAVREL_BENCH_FIFTY_SCHOOLS", size, dir.path());
    }();
    return d;
}

District& postgresSchoolStore()
{
    static QTemporaryDir dir;
    static District d = [] {
        const QString url = qEnvironmentVariable("TAVREL_BENCH_POSTGRES");
        if (url.isEmpty())
            return District{{}, nullptr, QStringLiteral("TAVREL_BENCH_POSTGRES is not set")};
        return openStore("TAVREL_BENCH_POSTGRES_FOLDER", *synth::namedSize("school"), dir.path(),
                         url);
    }();
    return d;
}

} // namespace tavrel::bench
