#include "district_store.h"

#include "synth/synthetic_school.h"

#include <QTemporaryDir>

namespace tavrel::bench {
namespace {

// The store in the folder named by `variable`, else in a temporary folder; generated when empty.
District openStore(const char* variable, const synth::SchoolSize& size, const QString& tempFolder)
{
    District out;
    out.folder = qEnvironmentVariable(variable, tempFolder);
    out.db = db::Database::open(out.folder, {}, &out.error);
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

} // namespace tavrel::bench
