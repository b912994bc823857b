#include "composition_data.h"

#include "core/db/database.h"

#include <QCollator>
#include <QLocale>
#include <QSqlQuery>

#include <algorithm>

namespace tavrel::sms {
namespace {

std::optional<QString> optionalText(const QVariant& v)
{
    return v.isNull() ? std::nullopt : std::optional<QString>(v.toString());
}

// Text comparisons in the store ignore letter case; a NULL equals nothing.
bool sameText(const QVariant& stored, const QString& wanted)
{
    return !stored.isNull() && stored.toString().compare(wanted, Qt::CaseInsensitive) == 0;
}

QString lessonKey(const QString& school, const QString& klass)
{
    return CompositionData::fold(school) + u'\n' + CompositionData::fold(klass);
}

// One statement over a record table: the unsent rows of the period, of one pupil when one is
// picked. Columns: Ssil, Schet, the asked ones, then Scho and Klass for a school scope.
QSqlQuery recordRows(const db::Database& db, const CompositionRequest& request,
                     const QString& table, const QString& columns, QString* error)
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
    return db.run(sql, values, error);
}

bool inScope(const Scope& scope, const QSqlQuery& row, int schoolColumn)
{
    if (scope.kind != Scope::School)
        return true;
    return sameText(row.value(schoolColumn), scope.school) &&
           (scope.klass.isEmpty() || sameText(row.value(schoolColumn + 1), scope.klass));
}

// Calls `take` for each row with the records of its pupil; rows without a pupil key are passed
// over.
template <typename Take>
bool eachRecord(const db::Database& db, const CompositionRequest& request, const QString& table,
                const QString& columns, int columnCount, QHash<qint64, PupilRecords>& records,
                QString* error, Take take)
{
    QSqlQuery q = recordRows(db, request, table, columns, error);
    if (!q.isActive())
        return false;
    while (q.next()) {
        if (q.isNull(0))
            continue;
        PupilRecords& r = records[q.value(0).toLongLong()];
        r.inScope = r.inScope || inScope(request.scope, q, 2 + columnCount);
        take(q, r);
    }
    return true;
}

} // namespace

bool CompositionData::load(const db::Database& db, const CompositionRequest& request,
                           int timetableDay, QString* error)
{
    return loadRecords(db, request, error) && loadPupils(db, error) && loadSubjects(db, error) &&
           (timetableDay == 0 || loadTimetable(db, timetableDay, error));
}

bool CompositionData::loadRecords(const db::Database& db, const CompositionRequest& request,
                                  QString* error)
{
    QHash<QString, QString> subjects; // one copy of each subject name
    const auto intern = [&](const QString& name) {
        auto it = subjects.constFind(name);
        return it != subjects.cend() ? *it : *subjects.insert(name, name);
    };
    const auto date = [](const QSqlQuery& q, int i) { return db::Dialect::readDate(q.value(i)); };
    const bool ok =
        eachRecord(db, request, QStringLiteral("Base"),
                   QStringLiteral("Data, Predmet, Ocenka, Prim"), 4, m_records, error,
                   [&](const QSqlQuery& q, PupilRecords& r) {
                       r.grades.append({q.value(1).toLongLong(), date(q, 2),
                                        intern(q.value(3).toString()),
                                        q.value(4).toString().trimmed(), q.value(5).toString()});
                   }) &&
        eachRecord(
            db, request, QStringLiteral("Mess"), QStringLiteral("Data, Mess"), 2, m_records, error,
            [&](const QSqlQuery& q, PupilRecords& r) {
                r.messages.append({q.value(1).toLongLong(), date(q, 2), q.value(3).toString()});
            }) &&
        eachRecord(db, request, QStringLiteral("DZ"), QStringLiteral("Data, DZ, PrKn"), 3,
                   m_records, error, [&](const QSqlQuery& q, PupilRecords& r) {
                       r.homework.append({q.value(1).toLongLong(), date(q, 2),
                                          optionalText(q.value(3)), optionalText(q.value(4))});
                   });
    if (ok)
        rankSubjects();
    return ok;
}

void CompositionData::rankSubjects()
{
    QStringList names;
    for (const PupilRecords& r : std::as_const(m_records))
        for (const Grade& g : r.grades)
            if (!m_subjectRank.contains(fold(g.subject))) {
                m_subjectRank.insert(fold(g.subject), 0);
                names << fold(g.subject);
            }
    QCollator collator{QLocale(QLocale::Russian, QLocale::Russia)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) {
        const int r = collator.compare(a, b);
        return r != 0 ? r < 0 : a < b;
    });
    for (int i = 0; i < names.size(); ++i)
        m_subjectRank[names[i]] = i;
}

bool CompositionData::loadPupils(const db::Database& db, QString* error)
{
    QSqlQuery q = db.run(QStringLiteral("SELECT Schet, Scho, Klass, Fam, Ima, Otch, Nomer, Nomer2, "
                                        "Nomer3, Email, Pass, po, summa, Tarif "
                                        "FROM Ucheniki ORDER BY Schet"),
                         {}, error);
    if (!q.isActive())
        return false;
    while (q.next()) {
        Pupil p;
        p.key = q.value(0).toLongLong();
        p.scho = q.value(1).toString();
        p.klass = q.value(2).toString();
        p.fam = q.value(3).toString();
        p.ima = q.value(4).toString();
        p.otch = q.value(5).toString();
        p.nomer = optionalText(q.value(6));
        p.nomer2 = q.value(7).toString();
        p.nomer3 = q.value(8).toString();
        p.email = q.value(9).toString();
        p.pass = optionalText(q.value(10));
        p.po = db::Dialect::readDate(q.value(11));
        p.summa = q.isNull(12) ? QStringLiteral("0") : q.value(12).toString().trimmed();
        if (p.nomer) {
            NumberInfo& n = m_numbers[fold(*p.nomer)];
            if (n.pupils++ == 0)
                n.tariff = q.isNull(13) ? QStringLiteral("-") : q.value(13).toString();
        }
        m_pupils.insert(p.key, p);
    }
    return true;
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
                q.value(2).toString());
    return true;
}

QList<qint64> CompositionData::Zapros() const
{
    QList<qint64> keys;
    for (auto it = m_records.cbegin(); it != m_records.cend(); ++it)
        if (it->inScope)
            keys << it.key();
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
    const auto it = m_records.constFind(key);
    return it == m_records.cend() ? none : *it;
}

QDate CompositionData::GetOpl(qint64 key) const
{
    const Pupil* p = pupil(key);
    return p && p->po.isValid() ? p->po : QDate(2001, 1, 1);
}

std::optional<QString> CompositionData::gettarif(const QString& number) const
{
    const auto it = m_numbers.constFind(fold(number));
    return it == m_numbers.cend() ? std::nullopt : std::optional<QString>(it->tariff);
}

bool CompositionData::serchdub(const QString& number) const
{
    return m_numbers.value(fold(number)).pupils > 1;
}

QString CompositionData::PolPr(const QString& subject, bool shortNames) const
{
    const auto it = m_subjects.constFind(fold(subject));
    if (it == m_subjects.cend())
        return subject;
    return shortNames && !it->shortName.isEmpty() ? it->shortName : it->full;
}

bool CompositionData::inTomorrowsTimetable(const Pupil& pupil,
                                           const std::optional<QString>& subject) const
{
    return m_lessons.value(lessonKey(pupil.scho, pupil.klass))
        .contains(subject.value_or(QString()));
}

} // namespace tavrel::sms
