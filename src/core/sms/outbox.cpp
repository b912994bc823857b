#include "outbox.h"

#include "core/db/database.h"
#include "core/db/row_writer.h"
#include "core/db/sqlite_statement.h"
#include "core/db/work.h"

#include <QDateTime>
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

// Rows handed to a channel before a crash and not yet settled by the user.
const QString kUnsettled = QStringLiteral("SELECT row_key FROM tavrel_send_state WHERE kept = ?");

// The pupils (class, surname, first name) of the rows that stay.
std::optional<QSet<QString>> pupilsOfUnsettledRows(db::Database& db, QString* error)
{
    QSqlQuery q = db.run(
        QStringLiteral("SELECT klass, fam, ima FROM Otch WHERE Schet IN (%1)").arg(kUnsettled),
        {false}, error);
    if (!q.isActive())
        return std::nullopt;
    QSet<QString> pupils;
    while (q.next())
        pupils.insert(
            QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()}
                .join(u'\n')
                .toLower());
    return pupils;
}

QString pupilOf(const OutgoingRow& r)
{
    return QStringList{r.klass, r.surname, r.firstName}.join(u'\n').toLower();
}

// The list's own facts: a new number and the period composed, in the single row.
bool recordComposition(db::Database& db, const Period& period, QString* error)
{
    const std::optional<qint64> generation = outboxGeneration(db, error);
    if (!generation)
        return false;
    const QVariantList facts{*generation + 1, db.date(period.from),
                             period.range ? db.date(period.to) : db.date(QDate()),
                             QDateTime::currentDateTime()};
    QSqlQuery q = db.run(QStringLiteral("UPDATE tavrel_outbox SET generation = ?, period_from = ?, "
                                        "period_to = ?, composed_at = ?"),
                         facts, error);
    if (!q.isActive())
        return false;
    if (q.numRowsAffected() > 0)
        return true;
    return db
        .run(QStringLiteral("INSERT INTO tavrel_outbox (generation, period_from, period_to, "
                            "composed_at) VALUES (?, ?, ?, ?)"),
             facts, error)
        .isActive();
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
bool writeAll(db::Database& db, const QList<OutgoingRow>& rows, const Period& period,
              Writer& writer, QString* error)
{
    db::Transaction tx(db);
    if (!tx.isOpen())
        return fail(error, tx.error());
    const std::optional<QSet<QString>> staying = pupilsOfUnsettledRows(db, error);
    if (!staying)
        return false;
    // The rows that go take their sending records along; a settled row goes like any other.
    const QString leaving = QStringLiteral("Schet NOT IN (%1)").arg(kUnsettled);
    const QList<std::pair<QString, QVariant>> clearing{
        {QStringLiteral("DELETE FROM tavrel_sent_parts WHERE row_key IN (SELECT Schet FROM Otch "
                        "WHERE %1)")
             .arg(leaving),
         false},
        {QStringLiteral("DELETE FROM tavrel_send_state WHERE kept = ?"), true},
        {QStringLiteral("DELETE FROM Otch WHERE %1").arg(leaving), false},
    };
    for (const auto& [sql, value] : clearing)
        if (!db.run(sql, {value}, error).isActive())
            return false;
    for (const OutgoingRow& r : rows) {
        if (staying->contains(pupilOf(r)))
            continue;
        if (!writer.append(values(r)))
            return fail(error,
                        QStringLiteral("Не удалось записать сообщение для ученика "
                                       "%1 %2 %3 (%4): %5")
                            .arg(r.klass, r.surname, r.firstName, r.address, writer.error()));
    }
    if (!recordComposition(db, period, error))
        return false;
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

bool replaceOutbox(db::Database& db, const QList<OutgoingRow>& rows, const Period& period,
                   QString* error)
{
    if (db::sqliteHandle(db.connection())) {
        const QString sql =
            QStringLiteral("INSERT INTO Otch (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(outboxColumns().join(u", "));
        std::unique_ptr<db::SqliteStatement> insert = db::SqliteStatement::open(db, sql, {}, error);
        if (!insert)
            return false;
        NativeWriter writer(std::move(insert));
        return writeAll(db, rows, period, writer, error);
    }
    db::RowWriter writer(db, QStringLiteral("Otch"), outboxColumns());
    if (!writer.isReady())
        return fail(error, writer.error());
    return writeAll(db, rows, period, writer, error);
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

std::optional<qint64> outboxGeneration(const db::Database& db, QString* error)
{
    const std::optional<QVariant> g =
        db.scalar(QStringLiteral("SELECT MAX(generation) FROM tavrel_outbox"), {}, error);
    if (!g)
        return std::nullopt;
    return g->isNull() ? 0 : g->toLongLong();
}

std::optional<Period> composedPeriod(const db::Database& db, QString* error)
{
    QSqlQuery q =
        db.run(QStringLiteral("SELECT period_from, period_to FROM tavrel_outbox"), {}, error);
    if (!q.isActive() || !q.next())
        return std::nullopt;
    const QDate from = db::Dialect::readDate(q.value(0));
    const QDate to = db::Dialect::readDate(q.value(1));
    if (!from.isValid())
        return std::nullopt;
    return Period{from, to, to.isValid()};
}

} // namespace tavrel::sms
