// rollover: the move to the next school year, or with --dry-run what it would do.

#include "cli.h"

#include "core/db/database.h"
#include "core/maintenance/rollover.h"

namespace tavrel::cli {
namespace {

void printPlan(QTextStream& out, const maintenance::RolloverPlan& plan)
{
    for (const maintenance::ClassMove& m : plan.graduations)
        out << m.from << " -> выпуск (" << m.pupils << " уч.)\n";
    for (const maintenance::ClassMove& m : plan.promotions)
        out << m.from << " -> " << m.to << " (" << m.pupils << " уч.)\n";
    for (const QString& name : plan.unreadable)
        out << name << " -> не изменяется: номер класса не читается\n";
    for (const maintenance::GraduatingPupil& p : plan.leaving)
        out << "Удаляется: " << p.key << ' ' << p.klass << ' ' << p.name << '\n';
    out << "Классов переводится: " << plan.promotions.size()
        << ", учеников переводится: " << plan.promotedPupils()
        << ", классов выпускается: " << plan.graduations.size()
        << ", учеников удаляется: " << plan.leaving.size() << Qt::endl;
}

int runRollover(Context& ctx, const QMap<QString, QString>& options)
{
    db::Database* store = ctx.database();
    if (!store)
        return Failed;
    QString error;
    if (options.contains(QStringLiteral("dry-run"))) {
        const auto plan = maintenance::planRollover(*store, &error);
        if (!plan)
            return ctx.fail(QStringLiteral("Переход не выполнен: %1").arg(error));
        printPlan(ctx.out, *plan);
        return Done;
    }
    QString archive;
    const auto plan =
        maintenance::rollOver(*store, ctx.dataFolder(), QDate::currentDate(), &archive, &error);
    if (!plan)
        return ctx.fail(QStringLiteral("Переход не выполнен, база не изменена: %1").arg(error));
    printPlan(ctx.out, *plan);
    ctx.out << maintenance::rolloverSummary(*plan, archive) << Qt::endl;
    return Done;
}

} // namespace

void registerRolloverCommands(QList<Command>& list)
{
    list << Command{QStringLiteral("rollover"),
                    QStringLiteral("переход на следующий учебный год: классы на один выше, "
                                   "11 классы удаляются; сначала копия базы в папке данных"),
                    {{QStringLiteral("dry-run"), QString(),
                      QStringLiteral("только показать, что изменится, ничего не меняя")}},
                    runRollover,
                    {},
                    QStringLiteral("psg")};
}

} // namespace tavrel::cli
