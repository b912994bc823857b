#include "payment_journal_report.h"

#include "core/text/dates.h"

namespace tavrel::ui::print {

BandedReport paymentJournalReport(const QList<PaymentJournalLine>& lines,
                                  const QDateTime& printedAt)
{
    BandedReport report;
    report.printedAt = printedAt;
    report.titleLines = {QStringLiteral("Журнал оплаты")};
    report.columns = {
        {QStringLiteral("№"), 10, Qt::AlignRight},
        {QStringLiteral("Класс"), 15},
        {QStringLiteral("Фамилия"), 35},
        {QStringLiteral("Имя"), 28},
        {QStringLiteral("Отчество"), 35},
        {QStringLiteral("C"), 22},
        {QStringLiteral("По"), 22},
        {QStringLiteral("ID"), 20},
    };
    report.rows.reserve(lines.size());
    for (const PaymentJournalLine& l : lines)
        report.rows << QStringList{l.className,
                                   l.surname,
                                   l.firstName,
                                   l.patronymic,
                                   text::fullDate(l.paidFrom),
                                   text::fullDate(l.paidUntil),
                                   l.id};
    return report;
}

} // namespace tavrel::ui::print
