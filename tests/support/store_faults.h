#pragma once
// Faults planted in a test store by a trigger, on SQLite and on PostgreSQL alike, so that a test
// can watch what the code does when a write it relies on does not happen.

#include "core/db/database.h"

#include <QString>
#include <QStringList>

namespace tavrel::test {

enum class UpdateFault {
    Refuse, // the UPDATE fails with an engine error, as on a full disk or a broken connection
    Skip,   // the UPDATE succeeds but changes no row, as a compare-and-write does every time
            // another workstation changed the row first
};

// Plants `fault` on every UPDATE of `table` (of `column` only, when given). The message of a
// refusal is "сбой записи".
inline bool plantUpdateFault(db::Database& db, const QString& table, UpdateFault fault,
                             const QString& column = QString(), QString* error = nullptr)
{
    const db::Dialect& d = db.dialect();
    const QString name = QStringLiteral("test_fault_") + table.toLower();
    const QString what = column.isEmpty() ? QStringLiteral("UPDATE")
                                          : QStringLiteral("UPDATE OF ") + d.ident(column);
    QStringList statements;
    if (d.name() == u"postgresql") {
        const QString body = fault == UpdateFault::Refuse
                                 ? QStringLiteral("RAISE EXCEPTION 'сбой записи';")
                                 : QStringLiteral("RETURN NULL;");
        statements << QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS "
                                     "$$ BEGIN %2 END $$")
                          .arg(name, body)
                   << QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE "
                                     "FUNCTION %1()")
                          .arg(name, what, d.ident(table));
    } else {
        const QString raise = fault == UpdateFault::Refuse
                                  ? QStringLiteral("RAISE(ABORT, 'сбой записи')")
                                  : QStringLiteral("RAISE(IGNORE)");
        statements << QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 BEGIN SELECT %4; END")
                          .arg(name, what, d.ident(table), raise);
    }
    for (const QString& sql : statements)
        if (!db.run(sql, {}, error).isActive())
            return false;
    return true;
}

} // namespace tavrel::test
