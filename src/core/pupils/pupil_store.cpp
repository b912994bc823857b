#include "pupil_store.h"

#include "core/db/database.h"

namespace tavrel::pupils {

bool deletePupil(db::Database& db, qint64 pupilKey, QString* error)
{
    db::Transaction tx(db);
    if (!tx.isOpen()) {
        if (error)
            *error = tx.error();
        return false;
    }
    static const char* const statements[] = {
        "DELETE FROM Base WHERE Ssil = ?",
        "DELETE FROM Mess WHERE Ssil = ?",
        "DELETE FROM DZ WHERE Ssil = ?",
        "DELETE FROM Ucheniki WHERE Schet = ?",
    };
    for (const char* sql : statements)
        if (!db.run(QLatin1String(sql), {pupilKey}, error).isActive())
            return false;
    return tx.commit(error);
}

} // namespace tavrel::pupils
