#include "grade_sheet.h"

#include "core/db/database.h"

#include <QCollator>
#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <functional>

namespace tavrel::journal {
namespace {

struct Filter
{
    QString sql;
    QVariantList values;
    bool matchesNothing = false;
};

// Past this many distinct values a column is compared row by row instead.
constexpr int kMaxSpellingWalk = 2000;

// Every stored spelling of `value` in Base's `column` that differs from it in letter case only,
// found by walking the column's index one distinct value at a time, so that the grades can then
// be looked up through that index. Nothing when the column has too many distinct values to walk.
std::optional<QStringList> storedSpellings(const db::Database& db, const QString& column,
                                           const QString& value, QString* error, bool* failed)
{
    const QString folded = value.toLower();
    QStringList found;
    QVariant last;
    for (int walked = 0; walked < kMaxSpellingWalk; ++walked) {
        const QString sql =
            QStringLiteral("SELECT min(%1) FROM Base").arg(column) +
            (last.isValid() ? QStringLiteral(" WHERE %1 > ?").arg(column) : QString());
        QSqlQuery q = db.run(sql, last.isValid() ? QVariantList{last} : QVariantList{}, error);
        if (!q.isActive()) {
            *failed = true;
            return std::nullopt;
        }
        if (!q.next() || q.value(0).isNull())
            return found;
        const QString spelling = q.value(0).toString();
        if (spelling.toLower() == folded)
            found << spelling;
        last = spelling;
    }
    return std::nullopt;
}

// The month's grades of the request's class and school, and of its subject when `bySubject`;
// each with its pupil's names where the pupil's row is still there, in the order of entry.
std::optional<Filter> gradesOfMonth(const db::Database& db, const SheetRequest& r, bool bySubject,
                                    QString* error)
{
    const db::Dialect& d = db.dialect();
    const QDate first(r.year, r.month, 1);
    Filter f{QStringLiteral("SELECT b.Ssil, b.Klass, b.Scho, b.Data, b.Ocenka, b.Predmet, u.Fam, "
                            "u.Ima, u.Otch, u.po, u.Schet FROM Base b LEFT JOIN Ucheniki u ON "
                            "u.Schet = b.Ssil WHERE b.Data >= ? AND b.Data <= ?"),
             {db.date(first), db.date(first.addMonths(1).addDays(-1))}};
    struct Condition
    {
        QString column;
        QString value;
        bool indexed; // Base has an index that starts with the column
    };
    const Condition conditions[] = {
        {QStringLiteral("Klass"), isAll(r.klass) ? QString() : r.klass, true},
        {QStringLiteral("Scho"), isAll(r.school) ? QString() : r.school, false},
        {QStringLiteral("Predmet"), bySubject ? r.subject : QString(), true},
    };
    // One index is enough to narrow the month down: the class's when a class is chosen (it
    // holds fewer grades than a subject), else the subject's.
    bool narrowed = false;
    for (const Condition& c : conditions) {
        if (c.value.isNull())
            continue;
        bool failed = false;
        const std::optional<QStringList> spellings =
            c.indexed && !narrowed ? storedSpellings(db, c.column, c.value, error, &failed)
                                   : std::nullopt;
        if (failed)
            return std::nullopt;
        if (spellings && spellings->isEmpty()) {
            f.matchesNothing = true;
            return f;
        }
        if (spellings) {
            narrowed = true;
            f.sql += QStringLiteral(" AND b.%1 IN (%2)")
                         .arg(c.column, QStringList(spellings->size(), QStringLiteral("?"))
                                            .join(QStringLiteral(", ")));
            for (const QString& s : *spellings)
                f.values << s;
        } else {
            f.sql += QStringLiteral(" AND ") +
                     d.equalsIgnoringCase(QStringLiteral("b.") + c.column, QStringLiteral("?"));
            f.values << c.value;
        }
    }
    f.sql += QStringLiteral(" ORDER BY b.Schet");
    return f;
}

// The merged cells, keyed by pupil (and by subject for the all-subjects sheet).
class Merger
{
public:
    explicit Merger(bool bySubject) : m_bySubject(bySubject) {}

    void add(const QSqlQuery& q)
    {
        const qint64 pupil = q.value(0).toLongLong();
        const QString subject = q.value(5).toString();
        const std::pair<qint64, QString> key{pupil, m_bySubject ? subject.toLower() : QString()};
        auto it = m_index.constFind(key);
        int at;
        if (it == m_index.constEnd()) {
            at = int(m_rows.size());
            m_index.insert(key, at);
            SheetRow row;
            row.pupilKey = pupil;
            row.klass = q.value(1).toString();
            row.school = q.value(2).toString();
            if (!q.value(10).isNull()) {
                row.surname = q.value(6).toString();
                row.firstName = q.value(7).toString();
                row.patronymic = q.value(8).toString();
                row.paidUntil = db::Dialect::readDate(q.value(9));
            }
            if (m_bySubject)
                row.subject = subject;
            m_rows.append(std::move(row));
            m_pupils.insert(pupil);
        } else {
            at = *it;
        }
        const int day = db::Dialect::readDate(q.value(3)).day();
        QString& cell = m_rows[at].days[day - 1];
        const QString grade = q.value(4).toString().trimmed();
        cell = cell.isNull() ? grade : cell.trimmed() + u',' + grade;
    }

    bool hasPupil(qint64 key) const { return m_pupils.contains(key); }
    void addPupil(SheetRow row)
    {
        m_pupils.insert(row.pupilKey);
        m_rows.append(std::move(row));
    }
    QList<SheetRow>& rows() { return m_rows; }

private:
    bool m_bySubject;
    QList<SheetRow> m_rows;
    QHash<std::pair<qint64, QString>, int> m_index;
    QSet<qint64> m_pupils;
};

bool mergeGrades(const db::Database& db, const SheetRequest& r, bool bySubject,
                 const std::function<bool(const QString&)>& wanted, Merger& merger, QString* error)
{
    const std::optional<Filter> f = gradesOfMonth(db, r, bySubject, error);
    if (!f)
        return false;
    if (f->matchesNothing)
        return true;
    QSqlQuery q = db.run(f->sql, f->values, error);
    if (!q.isActive())
        return false;
    while (q.next())
        if (!wanted || wanted(q.value(5).toString()))
            merger.add(q);
    return true;
}

// A named class of a named school lists its pupils without grades too.
bool addUngradedPupils(const db::Database& db, const SheetRequest& r, Merger& merger,
                       QString* error)
{
    if (isAll(r.klass) || isAll(r.school))
        return true;
    const db::Dialect& d = db.dialect();
    QSqlQuery q =
        db.run(QStringLiteral("SELECT Schet, Klass, Scho, Fam, Ima, Otch, po FROM "
                              "Ucheniki WHERE %1 AND %2 ORDER BY Schet")
                   .arg(d.equalsIgnoringCase(QStringLiteral("Klass"), QStringLiteral("?")),
                        d.equalsIgnoringCase(QStringLiteral("Scho"), QStringLiteral("?"))),
               {r.klass, r.school}, error);
    if (!q.isActive())
        return false;
    while (q.next()) {
        const qint64 key = q.value(0).toLongLong();
        if (merger.hasPupil(key))
            continue;
        SheetRow row;
        row.pupilKey = key;
        row.klass = q.value(1).toString();
        row.school = q.value(2).toString();
        row.surname = q.value(3).toString();
        row.firstName = q.value(4).toString();
        row.patronymic = q.value(5).toString();
        row.paidUntil = db::Dialect::readDate(q.value(6));
        merger.addPupil(std::move(row));
    }
    return true;
}

// Surname, then first name, in Russian alphabetical order ignoring letter case; lines that
// compare equal keep their order.
void sortByName(QList<SheetRow>& rows)
{
    QCollator collator{QLocale(QLocale::Russian, QLocale::Russia)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    struct Keyed
    {
        QCollatorSortKey surname;
        QCollatorSortKey firstName;
        qsizetype at;
    };
    std::vector<Keyed> keys;
    keys.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        keys.push_back({collator.sortKey(rows[i].surname), collator.sortKey(rows[i].firstName), i});
    std::stable_sort(keys.begin(), keys.end(), [](const Keyed& a, const Keyed& b) {
        const int bySurname = a.surname.compare(b.surname);
        return bySurname != 0 ? bySurname < 0 : a.firstName.compare(b.firstName) < 0;
    });
    QList<SheetRow> sorted;
    sorted.reserve(rows.size());
    for (const Keyed& k : keys)
        sorted.append(std::move(rows[k.at]));
    rows = std::move(sorted);
}

bool validMonth(const SheetRequest& r, QString* error)
{
    if (daysInMonth(r.year, r.month) > 0)
        return true;
    fail(error, QStringLiteral("Нет такого месяца: %1.%2").arg(r.month).arg(r.year));
    return false;
}

} // namespace

bool isAll(const QString& selection)
{
    return selection.isEmpty() || selection == kAll;
}

int daysInMonth(int year, int month)
{
    const QDate first(year, month, 1);
    return first.isValid() ? first.daysInMonth() : 0;
}

std::optional<QList<SheetRow>> buildSheet(const db::Database& db, const SheetRequest& request,
                                          QString* error)
{
    if (!validMonth(request, error))
        return std::nullopt;
    Merger merger(false);
    if (!mergeGrades(db, request, true, {}, merger, error) ||
        !addUngradedPupils(db, request, merger, error))
        return std::nullopt;
    sortByName(merger.rows());
    return std::move(merger.rows());
}

std::optional<QList<SheetRow>> buildAllSubjectsSheet(const db::Database& db,
                                                     const SheetRequest& request,
                                                     const QStringList& subjects, QString* error)
{
    if (!validMonth(request, error))
        return std::nullopt;
    // The subjects' order ranks the lines of one pupil, as one pass per subject would add them.
    QHash<QString, int> rank;
    for (const QString& s : subjects)
        if (!rank.contains(s.toLower()))
            rank.insert(s.toLower(), int(rank.size()));
    Merger merger(true);
    if (!mergeGrades(
            db, request, false,
            [&rank](const QString& subject) { return rank.contains(subject.toLower()); }, merger,
            error))
        return std::nullopt;
    QList<SheetRow>& rows = merger.rows();
    std::stable_sort(rows.begin(), rows.end(), [&rank](const SheetRow& a, const SheetRow& b) {
        return rank.value(a.subject.toLower()) < rank.value(b.subject.toLower());
    });
    if (!addUngradedPupils(db, request, merger, error))
        return std::nullopt;
    sortByName(rows);
    return std::move(rows);
}

QList<SheetRow> paidRows(const QList<SheetRow>& rows, const QDate& today)
{
    QList<SheetRow> out;
    for (const SheetRow& r : rows)
        if (r.paidUntil.isValid() && r.paidUntil >= today)
            out.append(r);
    return out;
}

} // namespace tavrel::journal
