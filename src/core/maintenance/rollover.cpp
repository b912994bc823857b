#include "rollover.h"

#include "backup.h"

#include "core/db/database.h"
#include "core/db/work.h"

#include <QDate>
#include <QDir>

#include <algorithm>

namespace tavrel::maintenance {
namespace {

constexpr int kGraduatingClass = 11;

// Pupils per class, keyed by the class name as the engine folds its case; one pass over the pupils.
std::optional<QHash<QString, int>> pupilsPerClass(db::Database& db, QString* error)
{
    QSqlQuery q =
        db.run(QStringLiteral("SELECT lower(Klass), COUNT(*) FROM Ucheniki GROUP BY lower(Klass)"),
               {}, error);
    if (!q.isActive())
        return std::nullopt;
    QHash<QString, int> counts;
    while (q.next())
        counts.insert(q.value(0).toString(), q.value(1).toInt());
    return counts;
}

bool listLeaving(db::Database& db, const ClassMove& graduation, QList<GraduatingPupil>& into,
                 QString* error)
{
    QSqlQuery q = db.run(
        QStringLiteral("SELECT Schet, Fam, Ima FROM Ucheniki WHERE %1 ORDER BY Schet")
            .arg(db.dialect().equalsIgnoringCase(QStringLiteral("Klass"), QStringLiteral("?"))),
        {graduation.from}, error);
    if (!q.isActive())
        return false;
    while (q.next())
        into << GraduatingPupil{q.value(0).toLongLong(), graduation.from,
                                (q.value(1).toString() + u' ' + q.value(2).toString()).trimmed()};
    return true;
}

} // namespace

ClassNumber readClassNumber(const QString& name)
{
    const QString t = name.trimmed();
    if (t.size() != 2 && t.size() != 3)
        return {};
    const QStringView digits = QStringView(t).left(t.size() - 1);
    bool ok = false;
    const int n = digits.toInt(&ok);
    const bool allDigits =
        std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!ok || !allDigits)
        return {std::nullopt, true};
    return {n, false};
}

QString advancedClassName(const QString& name, int number)
{
    return QString::number(number + 1) + name.trimmed().back();
}

int RolloverPlan::promotedPupils() const
{
    int n = 0;
    for (const ClassMove& m : promotions)
        n += m.pupils;
    return n;
}

std::optional<RolloverPlan> planRollover(db::Database& db, QString* error)
{
    const std::optional<QHash<QString, int>> counts = pupilsPerClass(db, error);
    if (!counts)
        return std::nullopt;
    QSqlQuery q = db.run(
        QStringLiteral("SELECT Schet, Klass, lower(Klass) FROM Klass ORDER BY Schet"), {}, error);
    if (!q.isActive())
        return std::nullopt;
    RolloverPlan plan;
    QList<std::pair<int, ClassMove>> numbered;
    while (q.next()) {
        const QString name = q.value(1).toString();
        const ClassNumber read = readClassNumber(name);
        if (read.unreadable)
            plan.unreadable << name;
        if (!read.number || *read.number <= 0)
            continue;
        ClassMove move{q.value(0).toLongLong(), name, QString(),
                       counts->value(q.value(2).toString())};
        if (*read.number == kGraduatingClass)
            plan.graduations << move;
        else
            numbered.append({*read.number,
                             {move.key, name, advancedClassName(name, *read.number), move.pupils}});
    }
    // The highest number first: the order the moves are listed and, for two classes whose names
    // differ only in case, the one that decides the new name.
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [number, move] : numbered)
        plan.promotions << move;
    for (ClassMove& g : plan.graduations) {
        if (!listLeaving(db, g, plan.leaving, error))
            return std::nullopt;
    }
    return plan;
}

namespace {

// The moves as a table of the connection, keyed by the class name as the engine folds its case:
// each statement below then reads the pupils once, whatever the number of classes. Graduating
// classes have no target. Two classes of one name (two schools' 5Б) are one move.
bool fillMoves(db::Database& db, const RolloverPlan& plan, QString* error)
{
    if (!db.run(QStringLiteral("DROP TABLE IF EXISTS tavrel_rollover_moves"), {}, error)
             .isActive() ||
        !db.run(QStringLiteral("CREATE TEMPORARY TABLE tavrel_rollover_moves "
                               "(folded VARCHAR(255) PRIMARY KEY, target VARCHAR(255))"),
                {}, error)
             .isActive())
        return false;
    const QString insert = QStringLiteral("INSERT INTO tavrel_rollover_moves (folded, target) "
                                          "VALUES (lower(?), ?) ON CONFLICT DO NOTHING");
    for (const QList<ClassMove>* moves : {&plan.graduations, &plan.promotions})
        for (const ClassMove& m : *moves)
            if (!db.run(insert,
                        {m.from, m.to.isEmpty() ? QVariant(QMetaType::fromType<QString>())
                                                : QVariant(m.to)},
                        error)
                     .isActive())
                return false;
    return true;
}

// The graduates' records and rows, then everybody else's class.
bool movePupils(db::Database& db, QString* error)
{
    const QString graduates =
        QStringLiteral("SELECT Schet FROM Ucheniki WHERE lower(Klass) IN "
                       "(SELECT folded FROM tavrel_rollover_moves WHERE target IS NULL)");
    for (const db::RecordTable table : db::kPupilRecordTables)
        if (!db.run(QStringLiteral("DELETE FROM %1 WHERE Ssil IN (%2)")
                        .arg(db::tableName(table), graduates),
                    {}, error)
                 .isActive())
            return false;
    return db.run(QStringLiteral("DELETE FROM Ucheniki WHERE Schet IN (%1)").arg(graduates), {},
                  error)
               .isActive() &&
           db.run(QStringLiteral("UPDATE Ucheniki SET Klass = (SELECT target FROM "
                                 "tavrel_rollover_moves WHERE folded = lower(Ucheniki.Klass)) "
                                 "WHERE lower(Klass) IN (SELECT folded FROM tavrel_rollover_moves "
                                 "WHERE target IS NOT NULL)"),
                  {}, error)
               .isActive() &&
           db.run(QStringLiteral("DROP TABLE tavrel_rollover_moves"), {}, error).isActive();
}

} // namespace

bool applyRollover(db::Database& db, const RolloverPlan& plan, QString* error)
{
    db::Transaction tx(db);
    if (!tx.isOpen())
        return fail(error, tx.error());
    if (!fillMoves(db, plan, error) || !movePupils(db, error))
        return false;
    for (const ClassMove& g : plan.graduations)
        if (!db.run(QStringLiteral("DELETE FROM Klass WHERE Schet = ?"), {g.key}, error).isActive())
            return false;
    for (const ClassMove& p : plan.promotions)
        if (!db.run(QStringLiteral("UPDATE Klass SET Klass = ? WHERE Schet = ?"), {p.to, p.key},
                    error)
                 .isActive())
            return false;
    return tx.commit(error);
}

std::optional<RolloverPlan> rollOver(db::Database& db, const QString& dataFolder,
                                     const QDate& today, QString* archivePath, QString* error)
{
    auto plan = planRollover(db, error);
    if (!plan)
        return std::nullopt;
    const QString archive = QDir(dataFolder).filePath(rolloverArchiveName(today));
    if (!makeBackup(db, archive, error) || !applyRollover(db, *plan, error))
        return std::nullopt;
    if (archivePath)
        *archivePath = archive;
    return plan;
}

QString rolloverArchiveName(const QDate& day)
{
    return QStringLiteral("tavrel-before-rollover-") + day.toString(Qt::ISODate) +
           QStringLiteral(".zip");
}

QString rolloverSummary(const RolloverPlan& plan, const QString& archivePath)
{
    QString text = QStringLiteral(" Переход на следующий год выполнен");
    if (!plan.unreadable.isEmpty())
        text += QStringLiteral("\nНе изменены классы с непонятным номером: ") +
                plan.unreadable.join(QStringLiteral(", "));
    text += QStringLiteral("\nКопия базы до перехода: %1\nЧтобы вернуть всё как было, выберите "
                           "\"Архивация\" → \"Восстановить копию базы\" и укажите этот архив.")
                .arg(archivePath);
    return text;
}

} // namespace tavrel::maintenance
