#pragma once
// The move to the next school year: every numbered class goes up by one, the classes numbered 11
// leave the school with their pupils' records.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrel::db {
class Database;
}

namespace tavrel::maintenance {

// How the rule reads a class name.
struct ClassNumber
{
    std::optional<int> number; // nothing: the name has no number (any length but 2 or 3)
    bool unreadable = false;   // 2 or 3 characters whose leading ones are not a number
};
ClassNumber readClassNumber(const QString& name);

// The number plus one followed by the last character of the trimmed name: 9А → 10А.
QString advancedClassName(const QString& name, int number);

struct ClassMove
{
    qint64 key = 0;
    QString from;
    QString to; // empty: the class graduates
    int pupils = 0;
};

struct GraduatingPupil
{
    qint64 key = 0;
    QString klass;
    QString name; // surname and first name
};

// Everything the rollover will do, decided from the names as they are now.
struct RolloverPlan
{
    QList<ClassMove> graduations;
    QList<ClassMove> promotions; // from the highest number down
    QList<GraduatingPupil> leaving;
    QStringList unreadable; // names left as they are
    int promotedPupils() const;
};

std::optional<RolloverPlan> planRollover(db::Database& db, QString* error);

// Carries out the plan in one transaction: all of it or nothing.
bool applyRollover(db::Database& db, const RolloverPlan& plan, QString* error);

// The whole rollover: the plan, the archive «tavrel-before-rollover-<date>.zip» in `dataFolder`
// (nothing changes when it cannot be written), then the changes. Returns the plan that was
// carried out and the archive's path.
std::optional<RolloverPlan> rollOver(db::Database& db, const QString& dataFolder,
                                     const QDate& today, QString* archivePath, QString* error);

// The message at the end, naming the classes left unchanged and the archive made before.
QString rolloverSummary(const RolloverPlan& plan, const QString& archivePath);

// "tavrel-before-rollover-<yyyy-mm-dd>.zip".
QString rolloverArchiveName(const QDate& day);

} // namespace tavrel::maintenance
