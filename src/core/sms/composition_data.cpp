#include "composition_data.h"

#include "core/db/database.h"
#include "core/db/sqlite_statement.h"

#include <QCollator>
#include <QLocale>
#include <QSqlQuery>

#include <algorithm>

namespace tavrel::sms {
namespace {

QString lessonKey(const QString& school, const QString& klass)
{
    return CompositionData::fold(school) + u'\n' + CompositionData::fold(klass);
}

// The rows of a QSqlQuery, read the way SqliteStatement reads the embedded file's.
class QueryRows
{
public:
    explicit QueryRows(QSqlQuery query) : m_query(std::move(query)) {}
    bool next() { return m_query.next(); }
    bool failed() const { return false; }
    QString error() const { return {}; }
    bool isNull(int column) const { return m_query.isNull(column); }
    qint64 integer(int column) const { return m_query.value(column).toLongLong(); }
    QString text(int column) const { return m_query.value(column).toString(); }
    QDate date(int column) const { return db::Dialect::readDate(m_query.value(column)); }

private:
    QSqlQuery m_query;
};

// The embedded file's rows straight from the engine: the scan of a period's records is the one
// place where QSqlQuery's conversion of every value costs more than the engine itself.
class NativeRows
{
public:
    explicit NativeRows(std::unique_ptr<db::SqliteStatement> rows) : m_rows(std::move(rows)) {}
    bool next() { return m_rows->next(); }
    bool failed() const { return m_rows->failed(); }
    QString error() const { return m_rows->error(); }
    bool isNull(int column) const { return m_rows->isNull(column); }
    qint64 integer(int column) const { return m_rows->integer(column); }
    QString text(int column) const { return m_rows->text(column); }
    // Days are kept as ISO text there.
    QDate date(int column) const
    {
        return isNull(column) ? QDate() : QDate::fromString(text(column).left(10), Qt::ISODate);
    }

private:
    std::unique_ptr<db::SqliteStatement> m_rows;
};

// Text comparisons in the store ignore letter case; a NULL equals nothing.
template <typename Rows> bool sameText(const Rows& row, int column, const QString& wanted)
{
    return !row.isNull(column) && row.text(column).compare(wanted, Qt::CaseInsensitive) == 0;
}

template <typename Rows> bool inScope(const Scope& scope, const Rows& row, int schoolColumn)
{
    if (scope.kind != Scope::School)
        return true;
    return sameText(row, schoolColumn, scope.school) &&
           (scope.klass.isEmpty() || sameText(row, schoolColumn + 1, scope.klass));
}

// Calls `each` for every row of the statement: through the engine's own API for the embedded
// file, through QSqlQuery for PostgreSQL.
template <typename Each>
bool eachRow(const db::Database& db, const QString& sql, const QVariantList& values, QString* error,
             Each each)
{
    if (db::sqliteHandle(db.connection())) {
        std::unique_ptr<db::SqliteStatement> native =
            db::SqliteStatement::open(db, sql, values, error);
        if (!native)
            return false;
        NativeRows rows(std::move(native));
        while (rows.next())
            each(rows);
        return !rows.failed() || fail(error, rows.error());
    }
    QSqlQuery q = db.run(sql, values, error);
    if (!q.isActive())
        return false;
    QueryRows rows(std::move(q));
    while (rows.next())
        each(rows);
    return true;
}

// One statement over a record table: the unsent rows of the period, of one pupil when one is
// picked. Columns: Ssil, Schet, the asked ones, then Scho and Klass for a school scope. Calls
// `take` for each row with the records of its pupil; rows without a pupil key are passed over.
template <typename Take>
bool eachRecord(const db::Database& db, const CompositionRequest& request, const QString& table,
                const QString& columns, int columnCount,
                std::unordered_map<qint64, PupilRecords>& records, QString* error, Take take)
{
    QString sql = QStringLiteral("SELECT Ssil, Schet, %1").arg(columns);
    if (request.scope.kind == Scope::School)
        sql += QStringLiteral(", Scho, Klass");
    sql += QStringLiteral(" FROM %1 WHERE Otp = ? AND Data >= ? AND Data <= ?").arg(table);
    QVariantList values{false, db.date(request.period.from), db.date(request.period.last())};
    if (request.scope.kind == Scope::Pupil && request.scope.pupil) {
        sql += QStringLiteral(" AND Ssil = ?");
        values << *request.scope.pupil;
    }
    // Rows of one pupil mostly come one after another.
    qint64 lastKey = 0;
    PupilRecords* last = nullptr;
    return eachRow(db, sql, values, error, [&](const auto& row) {
        if (row.isNull(0))
            return;
        const qint64 key = row.integer(0);
        if (!last || key != lastKey) {
            last = &records[key];
            lastKey = key;
        }
        last->inScope = last->inScope || inScope(request.scope, row, 2 + columnCount);
        take(row, *last);
    });
}

// A text that may be NULL.
template <typename Rows> std::optional<QString> nullableText(const Rows& row, int column)
{
    return row.isNull(column) ? std::nullopt : std::optional<QString>(row.text(column));
}

} // namespace

bool CompositionData::load(const db::Database& db, const CompositionRequest& request,
                           int timetableDay, QString* error)
{
    if (!(loadPupils(db, error) && loadRecords(db, request, error) && loadSubjects(db, error) &&
          (timetableDay == 0 || loadTimetable(db, timetableDay, error))))
        return false;
    nameRecordSubjects();
    return true;
}

// Each grade group asks for its subject's name: the few subjects of the records are looked up
// once, by their own spelling, instead of folding the name for every group.
void CompositionData::nameRecordSubjects()
{
    for (const QString& subject : std::as_const(m_recordSubjects)) {
        const auto it = m_subjects.constFind(fold(subject));
        if (it != m_subjects.cend())
            m_recordSubjectNames.insert(subject, *it);
    }
}

bool CompositionData::loadRecords(const db::Database& db, const CompositionRequest& request,
                                  QString* error)
{
    // A week of records holds a handful of subject names and days: each is made once.
    QHash<QString, QString> subjects;
    const auto subject = [&](const QString& name) {
        const auto it = subjects.constFind(name);
        return it != subjects.cend() ? *it : *subjects.insert(name, name);
    };
    QHash<QString, QDate> days;
    m_records.reserve(std::size_t(m_pupils.size()));
    const auto date = [&](const auto& row, int column) {
        const QString text = row.text(column);
        const auto it = days.constFind(text);
        return it != days.cend() ? *it : *days.insert(text, row.date(column));
    };
    const bool ok =
        eachRecord(db, request, QStringLiteral("Base"),
                   QStringLiteral("Data, Predmet, Ocenka, Prim"), 4, m_records, error,
                   [&](const auto& row, PupilRecords& r) {
                       r.grades.append({row.integer(1), date(row, 2), subject(row.text(3)),
                                        row.text(4).trimmed(), row.text(5)});
                   }) &&
        eachRecord(db, request, QStringLiteral("Mess"), QStringLiteral("Data, Mess"), 2, m_records,
                   error,
                   [&](const auto& row, PupilRecords& r) {
                       r.messages.append({row.integer(1), date(row, 2), row.text(3)});
                   }) &&
        eachRecord(db, request, QStringLiteral("DZ"), QStringLiteral("Data, DZ, PrKn"), 3,
                   m_records, error, [&](const auto& row, PupilRecords& r) {
                       r.homework.append({row.integer(1), date(row, 2), nullableText(row, 3),
                                          nullableText(row, 4)});
                   });
    if (!ok)
        return false;
    m_recordSubjects = subjects.keys();
    rankSubjects(m_recordSubjects);
    sortRecords();
    return true;
}

// Subjects that differ in letter case only make one group, as the store compares them.
void CompositionData::rankSubjects(const QStringList& subjects)
{
    QStringList folded;
    for (const QString& s : subjects)
        folded << fold(s);
    folded.removeDuplicates();
    QCollator collator{QLocale(QLocale::Russian, QLocale::Russia)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(folded.begin(), folded.end(), [&](const QString& a, const QString& b) {
        const int r = collator.compare(a, b);
        return r != 0 ? r < 0 : a < b;
    });
    QHash<QString, int> rank;
    for (const QString& s : subjects)
        rank.insert(s, int(folded.indexOf(fold(s))));
    for (auto& [key, r] : m_records)
        for (Grade& g : r.grades)
            g.subjectRank = rank.value(g.subject);
}

void CompositionData::sortRecords()
{
    for (auto& [key, r] : m_records) {
        std::sort(r.grades.begin(), r.grades.end(), [](const Grade& a, const Grade& b) {
            return std::tuple(a.date, a.subjectRank, a.order) <
                   std::tuple(b.date, b.subjectRank, b.order);
        });
        std::sort(r.messages.begin(), r.messages.end(), [](const Message& a, const Message& b) {
            return std::tuple(a.date, a.order) < std::tuple(b.date, b.order);
        });
        std::sort(r.homework.begin(), r.homework.end(),
                  [](const Homework& a, const Homework& b) { return a.order < b.order; });
    }
}

bool CompositionData::loadPupils(const db::Database& db, QString* error)
{
    const QString sql = QStringLiteral("SELECT Schet, Scho, Klass, Fam, Ima, Otch, Nomer, Nomer2, "
                                       "Nomer3, Email, Pass, po, summa, Tarif "
                                       "FROM Ucheniki ORDER BY Schet");
    return eachRow(db, sql, {}, error, [&](const auto& row) {
        Pupil p;
        p.key = row.integer(0);
        p.school = row.text(1);
        p.klass = row.text(2);
        p.surname = row.text(3);
        p.firstName = row.text(4);
        p.patronymic = row.text(5);
        p.phone = nullableText(row, 6);
        p.phone2 = row.text(7);
        p.phone3 = row.text(8);
        p.email = row.text(9);
        p.personalId = nullableText(row, 10);
        p.paidUntil = row.date(11);
        p.balance = row.isNull(12) ? QStringLiteral("0") : row.text(12).trimmed();
        if (p.phone) {
            NumberInfo& n = m_numbers[fold(*p.phone)];
            if (n.pupils++ == 0)
                n.tariff = row.isNull(13) ? QStringLiteral("-") : row.text(13);
        }
        const qint64 key = p.key;
        m_pupils.insert(key, std::move(p));
    });
}

bool CompositionData::loadSubjects(const db::Database& db, QString* error)
{
    QSqlQuery q =
        db.run(QStringLiteral("SELECT Predmet, KratNaz FROM Predmets ORDER BY Schet"), {}, error);
    if (!q.isActive())
        return false;
    while (q.next())
        if (!q.isNull(0) && !m_subjects.contains(fold(q.value(0).toString())))
            m_subjects.insert(fold(q.value(0).toString()),
                              {q.value(0).toString(), q.value(1).toString()});
    return true;
}

bool CompositionData::loadTimetable(const db::Database& db, int weekday, QString* error)
{
    QSqlQuery q =
        db.run(QStringLiteral("SELECT Scho, Klass, PrKn FROM Ras WHERE dn = ?"), {weekday}, error);
    if (!q.isActive())
        return false;
    while (q.next())
        if (!q.isNull(0) && !q.isNull(1))
            m_lessons[lessonKey(q.value(0).toString(), q.value(1).toString())].insert(
                fold(q.value(2).toString()));
    return true;
}

QList<qint64> CompositionData::pupilsWithUnsentRecords() const
{
    QList<qint64> keys;
    for (const auto& [key, r] : m_records)
        if (r.inScope)
            keys << key;
    std::sort(keys.begin(), keys.end());
    return keys;
}

const Pupil* CompositionData::pupil(qint64 key) const
{
    const auto it = m_pupils.constFind(key);
    return it == m_pupils.cend() ? nullptr : &*it;
}

const PupilRecords& CompositionData::records(qint64 key) const
{
    static const PupilRecords none;
    const auto it = m_records.find(key);
    return it == m_records.cend() ? none : it->second;
}

QDate CompositionData::paidUntilOf(qint64 key) const
{
    const Pupil* p = pupil(key);
    return p && p->paidUntil.isValid() ? p->paidUntil : QDate(2001, 1, 1);
}

std::optional<QString> CompositionData::tariffOf(const QString& number) const
{
    const auto it = m_numbers.constFind(fold(number));
    return it == m_numbers.cend() ? std::nullopt : std::optional<QString>(it->tariff);
}

bool CompositionData::sharesMainNumber(const QString& number) const
{
    return m_numbers.value(fold(number)).pupils > 1;
}

QString CompositionData::reportSubjectName(const QString& subject, bool shortNames) const
{
    auto it = m_recordSubjectNames.constFind(subject);
    if (it == m_recordSubjectNames.cend()) {
        it = m_subjects.constFind(fold(subject));
        if (it == m_subjects.cend())
            return subject;
    }
    return shortNames && !it->shortName.isEmpty() ? it->shortName : it->full;
}

bool CompositionData::inTomorrowsTimetable(const Pupil& pupil,
                                           const std::optional<QString>& subject) const
{
    return m_lessons.value(lessonKey(pupil.school, pupil.klass))
        .contains(fold(subject.value_or(QString())));
}

} // namespace tavrel::sms
