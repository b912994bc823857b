#include "rollover.h"

#include "backup.h"

#include "core/db/database.h"
#include "core/refs/removal.h"

#include <QDate>
#include <QDir>

#include <algorithm>

namespace tavrel::maintenance {
namespace {

constexpr int kGraduatingClass = 11;

void setError(QString* error, const QString& message)
{
    if (error)
        *error = message;
}

int pupilsOf(db::Database& db, const QString& klass)
{
    const auto n = db.scalar(
        QStringLiteral("SELECT COUNT(*) FROM Ucheniki WHERE %1")
            .arg(db.dialect().equalsIgnoringCase(QStringLiteral("Klass"), QStringLiteral("?"))),
        {klass});
    return n ? n->toInt() : 0;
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
    QSqlQuery q =
        db.run(QStringLiteral("SELECT Schet, Klass FROM Klass ORDER BY Schet"), {}, error);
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
        ClassMove move{q.value(0).toLongLong(), name, QString(), 0};
        if (*read.number == kGraduatingClass)
            plan.graduations << move;
        else
            numbered.append(
                {*read.number, {move.key, name, advancedClassName(name, *read.number)}});
    }
    // The highest number first, so that no class receives pupils still to be advanced.
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [number, move] : numbered) {
        move.pupils = pupilsOf(db, move.from);
        plan.promotions << move;
    }
    for (ClassMove& g : plan.graduations) {
        g.pupils = pupilsOf(db, g.from);
        if (!listLeaving(db, g, plan.leaving, error))
            return std::nullopt;
    }
    return plan;
}

bool applyRollover(db::Database& db, const RolloverPlan& plan, QString* error)
{
    db::Transaction tx(db);
    if (!tx.isOpen()) {
        setError(error, tx.error());
        return false;
    }
    for (const ClassMove& g : plan.graduations) {
        if (!refs::deletePupilsOf(db, QStringLiteral("Klass"), g.from, error) ||
            !db.run(QStringLiteral("DELETE FROM Klass WHERE Schet = ?"), {g.key}, error).isActive())
            return false;
    }
    const QString ofClass =
        db.dialect().equalsIgnoringCase(QStringLiteral("Klass"), QStringLiteral("?"));
    for (const ClassMove& p : plan.promotions) {
        if (!db.run(QStringLiteral("UPDATE Ucheniki SET Klass = ? WHERE ") + ofClass,
                    {p.to, p.from}, error)
                 .isActive() ||
            !db.run(QStringLiteral("UPDATE Klass SET Klass = ? WHERE Schet = ?"), {p.to, p.key},
                    error)
                 .isActive())
            return false;
    }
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
