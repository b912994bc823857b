#include "homework_report.h"

#include "core/text/dates.h"

namespace tavrel::ui::print {

BandedReport homeworkReport(const QString& pupilName, const QDate& from, const QDate& to,
                            const QList<homework::Entry>& entries, const QDateTime& printedAt)
{
    BandedReport report;
    report.printedAt = printedAt;
    report.titleLines = {
        QStringLiteral("Домашнее задание для ученика: ") + pupilName,
        QStringLiteral("За период: ") + text::fullDate(from) + QStringLiteral(" - ") +
            text::fullDate(to),
    };
    report.columns = {
        {QStringLiteral("№"), 10, Qt::AlignRight},
        {QStringLiteral("Число"), 25},
        {QStringLiteral("Предмет"), 25},
        {QStringLiteral("Домашнее задание"), 130},
    };
    report.rows.reserve(entries.size());
    for (const homework::Entry& e : entries)
        report.rows << QStringList{text::fullDate(e.date), e.shortName, e.task};
    return report;
}

} // namespace tavrel::ui::print
