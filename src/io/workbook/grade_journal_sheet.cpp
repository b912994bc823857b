#include "grade_journal_sheet.h"

namespace tavrel::io::workbook {
namespace {

enum class Layout { OneSubject, AllSubjects };

QVariantList headings(Layout layout)
{
    QVariantList out;
    if (layout == Layout::OneSubject)
        out << QStringLiteral("Школа") << QStringLiteral("Класс") << QStringLiteral("Фамилия")
            << QStringLiteral("Имя") << QStringLiteral("Отчество");
    else
        out << QStringLiteral("Фамилия") << QStringLiteral("Имя") << QStringLiteral("Отчество")
            << QStringLiteral("Класс") << QStringLiteral("Школа") << QStringLiteral("Предмет");
    for (int day = 1; day <= journal::kMaxDays; ++day)
        out << QString::number(day);
    return out;
}

// An empty text stays a blank cell, as an empty field of the sheet does.
QVariant cell(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QVariantList line(const journal::SheetRow& r, Layout layout)
{
    QVariantList out;
    if (layout == Layout::OneSubject)
        out << cell(r.school) << cell(r.klass) << cell(r.surname) << cell(r.firstName)
            << cell(r.patronymic);
    else
        out << cell(r.surname) << cell(r.firstName) << cell(r.patronymic) << cell(r.klass)
            << cell(r.school) << cell(r.subject);
    for (const QString& day : r.days)
        out << cell(day);
    return out;
}

Workbook journalWorkbook(const QList<journal::SheetRow>& rows, Layout layout)
{
    Workbook book;
    book.addSheet(); // the new workbook's own sheet
    if (rows.isEmpty())
        return book;
    Sheet& sheet = book.addSheet();
    book.firstSheet().setName(kGradeJournalSheetName);
    const QVariantList titles = headings(layout);
    sheet.writeRow(QStringLiteral("A1"), titles);
    int at = 2;
    for (const journal::SheetRow& r : rows)
        sheet.writeRow(QStringLiteral("A%1").arg(at++), line(r, layout));
    // The table reaches one line past the last row, as the selection it is formatted through.
    formatTable(sheet, QStringLiteral("A1:%1%2").arg(columnLetters(int(titles.size()))).arg(at));
    return book;
}

} // namespace

Workbook gradeJournalWorkbook(const QList<journal::SheetRow>& rows)
{
    return journalWorkbook(rows, Layout::OneSubject);
}

Workbook allSubjectsWorkbook(const QList<journal::SheetRow>& rows)
{
    return journalWorkbook(rows, Layout::AllSubjects);
}

} // namespace tavrel::io::workbook
