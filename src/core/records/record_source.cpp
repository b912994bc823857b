#include "record_source.h"

#include "core/db/database.h"

#include <QSqlQuery>

namespace tavrel::records {

std::optional<RecordSource> loadRecordSource(const db::Database& db, qint64 pupilKey,
                                             QString* error)
{
    QSqlQuery q = db.run(
        QStringLiteral("SELECT Schet, Fam, Ima, Otch, Klass, Scho FROM Ucheniki WHERE Schet = ?"),
        {pupilKey}, error);
    if (!q.next())
        return std::nullopt;
    return RecordSource{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                        q.value(3).toString(),   q.value(4).toString(), q.value(5).toString()};
}

} // namespace tavrel::records
