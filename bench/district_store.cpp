#include "district_store.h"

#include "synth/synthetic_school.h"

#include <QTemporaryDir>

namespace tavrel::bench {

District& districtStore()
{
    static QTemporaryDir dir;
    static District d = [] {
        District out;
        out.folder = qEnvironmentVariable("TAVREL_BENCH_DISTRICT", dir.path());
        out.db = db::Database::open(out.folder, {}, &out.error);
        if (!out.db)
            return out;
        const bool empty =
            out.db->scalar("SELECT COUNT(*) FROM Ucheniki").value_or(0).toLongLong() == 0;
        if (empty &&
            !synth::generate(*out.db, *synth::namedSize("district"), 1, nullptr, &out.error))
            out.db.reset();
        return out;
    }();
    return d;
}

} // namespace tavrel::bench
