#include "pupil_pickers.h"

#include "core/db/database.h"

#include <QSqlQuery>
#include <QStringList>

namespace tavrel::refs {
namespace {

std::optional<std::vector<PupilPick>> pupils(const db::Database& db,
                                             const std::optional<QString>& klass,
                                             const std::optional<QString>& school,
                                             const QStringList& order, QString* error)
{
    const db::Dialect& d = db.dialect();
    QStringList conditions;
    QVariantList values;
    if (klass) {
        conditions << d.equalsIgnoringCase(QStringLiteral("Klass"), QStringLiteral("?"));
        values << *klass;
    }
    if (school) {
        conditions << d.equalsIgnoringCase(QStringLiteral("Scho"), QStringLiteral("?"));
        values << *school;
    }
    QStringList orderTerms;
    for (const QString& column : order)
        orderTerms << d.russianOrder(column);
    const QString sql =
        QStringLiteral("SELECT Schet, Klass, Fam, Ima, Otch, Nomer, %1 FROM Ucheniki%2 "
                       "ORDER BY %3, Schet")
            .arg(d.ident(QStringLiteral("Operator")),
                 conditions.isEmpty() ? QString()
                                      : QStringLiteral(" WHERE ") + conditions.join(u" AND "),
                 orderTerms.join(u", "));
    QSqlQuery q = db.run(sql, values, error);
    if (!q.isActive())
        return std::nullopt;
    std::vector<PupilPick> out;
    while (q.next())
        out.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                       q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                       q.value(6).toString()});
    return out;
}

} // namespace

std::optional<std::vector<PupilPick>> pupilsByClassAndSchool(const db::Database& db,
                                                             const std::optional<QString>& klass,
                                                             const std::optional<QString>& school,
                                                             QString* error)
{
    return pupils(db, klass, school, {QStringLiteral("Fam")}, error);
}

std::optional<std::vector<PupilPick>>
pupilsByClass(const db::Database& db, const std::optional<QString>& klass, QString* error)
{
    return pupils(db, klass, std::nullopt, {QStringLiteral("Klass"), QStringLiteral("Fam")}, error);
}

QString pupilLine(const PupilPick& pupil)
{
    QStringList parts;
    for (const QString& part : {pupil.klass, pupil.surname, pupil.firstName, pupil.patronymic})
        if (!part.trimmed().isEmpty())
            parts << part.trimmed();
    return parts.join(u' ');
}

} // namespace tavrel::refs
