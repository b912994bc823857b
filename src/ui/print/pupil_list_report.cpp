#include "pupil_list_report.h"

namespace tavrel::ui::print {

BandedReport pupilListReport(const QList<PupilListLine>& pupils, const QDateTime& printedAt)
{
    BandedReport report;
    report.printedAt = printedAt;
    report.titleLines = {QStringLiteral("Список учеников")};
    report.columns = {
        {QStringLiteral("№"), 10, Qt::AlignRight}, {QStringLiteral("Класс"), 15},
        {QStringLiteral("Фамилия"), 35},           {QStringLiteral("Имя"), 28},
        {QStringLiteral("Отчество"), 35},          {QStringLiteral("Телефон"), 32},
        {QStringLiteral("Оператор"), 35},
    };
    report.rows.reserve(pupils.size());
    for (const PupilListLine& p : pupils)
        report.rows << QStringList{p.className,  p.surname, p.firstName,
                                   p.patronymic, p.phone,   p.carrier};
    return report;
}

} // namespace tavrel::ui::print
