#include "grade_report.h"

#include "core/text/dates.h"

namespace tavrel::ui::print {

BandedReport gradeReport(const QString& pupilName, const QDate& from, const QDate& to,
                         const QList<grades::GradeRow>& rows, const QDateTime& printedAt)
{
    BandedReport report;
    report.printedAt = printedAt;
    report.titleLines = {QStringLiteral("Оценки ученика: ") + pupilName,
                         QStringLiteral("За период: ") + text::fullDate(from) +
                             QStringLiteral(" - ") + text::fullDate(to)};
    report.columns = {{QStringLiteral("№"), 10, Qt::AlignRight},
                      {QStringLiteral("Число"), 25},
                      {QStringLiteral("Предмет"), 70},
                      {QStringLiteral("Оценка"), 25}};
    for (const grades::GradeRow& g : rows)
        report.rows << QStringList{text::fullDate(g.date), g.subject, g.grade};
    return report;
}

io::workbook::Workbook gradeWorkbook(const QDate& from, const QDate& to,
                                     const QList<grades::GradeRow>& rows)
{
    io::workbook::Workbook book;
    if (rows.isEmpty()) {
        book.firstSheet();
        return book;
    }
    io::workbook::Sheet& sheet = book.addSheet();
    sheet.setName(QStringLiteral("С %1 по %2").arg(text::fullDate(from), text::fullDate(to)));
    sheet.writeRow(QStringLiteral("A1"),
                   {QStringLiteral("Дата"), QStringLiteral("Предмет"), QStringLiteral("Оценка"),
                    QStringLiteral("Отпр"), QStringLiteral("Примечание")});
    int line = 2;
    for (const grades::GradeRow& g : rows)
        sheet.writeRow(QStringLiteral("A%1").arg(line++),
                       {g.date, g.subject, g.grade, g.sent, g.note});
    io::workbook::formatTable(sheet, QStringLiteral("A1:E%1").arg(line));
    return book;
}

} // namespace tavrel::ui::print
