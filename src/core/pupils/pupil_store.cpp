#include "pupil_store.h"

#include "core/db/database.h"
#include "core/db/work.h"

namespace tavrel::pupils {

bool deletePupil(db::Database& db, qint64 pupilKey, QString* error)
{
    db::Transaction tx(db);
    if (!tx.isOpen())
        return fail(error, tx.error());
    for (const db::RecordTable table : db::kPupilRecordTables)
        if (!db.run(QStringLiteral("DELETE FROM %1 WHERE Ssil = ?").arg(db::tableName(table)),
                    {pupilKey}, error)
                 .isActive())
            return false;
    if (!db.run(QStringLiteral("DELETE FROM Ucheniki WHERE Schet = ?"), {pupilKey}, error)
             .isActive())
        return false;
    return tx.commit(error);
}

} // namespace tavrel::pupils
