#include "message_report.h"

#include "core/messages/message_text.h"
#include "core/text/dates.h"

namespace tavrel::ui::print {

BandedReport messageReport(const QString& pupilName, const QDate& from, const QDate& to,
                           const QList<messages::MessageRow>& rows, const QDateTime& printedAt)
{
    BandedReport report;
    report.printedAt = printedAt;
    report.titleLines = {QStringLiteral("Сообщения для ученика: ") + pupilName,
                         QStringLiteral("За период: ") + text::fullDate(from) +
                             QStringLiteral(" - ") + text::fullDate(to)};
    report.columns = {{QStringLiteral("№"), 10, Qt::AlignRight},
                      {QStringLiteral("Число"), 25},
                      {QStringLiteral("Сообщение"), 120}};
    for (const messages::MessageRow& m : rows)
        report.rows << QStringList{text::fullDate(m.date), messages::editorText(m.text)};
    return report;
}

} // namespace tavrel::ui::print
