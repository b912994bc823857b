#include "outbox.h"

#include "core/db/database.h"
#include "core/db/row_writer.h"
#include "core/db/sqlite_statement.h"
#include "core/db/work.h"

#include <QSqlQuery>

namespace tavrel::sms {
namespace {

// An empty text is written as such, not as NULL: "waiting" is the empty `otp`.
QVariantList values(const OutgoingRow& r)
{
    return {db::textValue(r.klass),
            db::textValue(r.surname),
            db::textValue(r.firstName),
            db::textValue(r.address),
            db::textValue(r.text),
            db::textValue(r.shownText),
            db::textValue(r.sentMark),
            db::textOrNull(r.smsParts ? QString::number(*r.smsParts) : QString()),
            r.transliterated};
}

} // namespace

namespace {

// Writes through one statement straight on the embedded file's engine: the list has a row per
// report, and QSqlQuery's binding of each value was most of the cost of writing it.
class NativeWriter
{
public:
    explicit NativeWriter(std::unique_ptr<db::SqliteStatement> insert) : m_insert(std::move(insert))
    {
    }
    bool append(const QVariantList& values) { return m_insert->run(values); }
    QString error() const { return m_insert->error(); }

private:
    std::unique_ptr<db::SqliteStatement> m_insert;
};

// Empties the list and appends the rows in one unit of work. The writer is made before the
// transaction so that a rollback comes before its statement is freed.
template <typename Writer>
bool writeAll(db::Database& db, const QList<OutgoingRow>& rows, Writer& writer, QString* error)
{
    db::Transaction tx(db);
    if (!tx.isOpen())
        return fail(error, tx.error());
    if (!db.run(QStringLiteral("DELETE FROM Otch"), {}, error).isActive())
        return false;
    for (const OutgoingRow& r : rows) {
        if (!writer.append(values(r)))
            return fail(error,
                        QStringLiteral("Не удалось записать сообщение для ученика "
                                       "%1 %2 %3 (%4): %5")
                            .arg(r.klass, r.surname, r.firstName, r.address, writer.error()));
    }
    return tx.commit(error);
}

const QStringList& outboxColumns()
{
    static const QStringList columns{
        QStringLiteral("klass"), QStringLiteral("fam"),  QStringLiteral("ima"),
        QStringLiteral("tel"),   QStringLiteral("mess"), QStringLiteral("pass"),
        QStringLiteral("otp"),   QStringLiteral("Col"),  QStringLiteral("tr")};
    return columns;
}

} // namespace

bool replaceOutbox(db::Database& db, const QList<OutgoingRow>& rows, QString* error)
{
    if (db::sqliteHandle(db.connection())) {
        const QString sql =
            QStringLiteral("INSERT INTO Otch (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(outboxColumns().join(u", "));
        std::unique_ptr<db::SqliteStatement> insert = db::SqliteStatement::open(db, sql, {}, error);
        if (!insert)
            return false;
        NativeWriter writer(std::move(insert));
        return writeAll(db, rows, writer, error);
    }
    db::RowWriter writer(db, QStringLiteral("Otch"), outboxColumns());
    if (!writer.isReady())
        return fail(error, writer.error());
    return writeAll(db, rows, writer, error);
}

std::optional<QList<OutgoingRow>> loadOutbox(const db::Database& db, QString* error)
{
    const db::Dialect& d = db.dialect();
    QSqlQuery q = db.run(
        QStringLiteral("SELECT Schet, klass, fam, ima, tel, mess, pass, otp, Col, tr, Status "
                       "FROM Otch ORDER BY %1, %2, Schet")
            .arg(d.russianOrder(QStringLiteral("klass")), d.russianOrder(QStringLiteral("fam"))),
        {}, error);
    if (!q.isActive())
        return std::nullopt;
    QList<OutgoingRow> rows;
    while (q.next()) {
        OutgoingRow r;
        r.key = q.value(0).toLongLong();
        r.klass = q.value(1).toString();
        r.surname = q.value(2).toString();
        r.firstName = q.value(3).toString();
        r.address = q.value(4).toString();
        r.text = q.value(5).toString();
        r.shownText = q.value(6).toString();
        r.sentMark = q.value(7).toString();
        bool isNumber = false;
        const int col = q.value(8).toString().trimmed().toInt(&isNumber);
        if (isNumber)
            r.smsParts = col;
        r.transliterated = q.value(9).toBool();
        r.status = q.value(10).toString();
        rows.append(r);
    }
    return rows;
}

} // namespace tavrel::sms
