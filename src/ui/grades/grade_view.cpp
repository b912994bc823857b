#include "grade_view.h"

#include "grade_report.h"

#include "core/text/dates.h"
#include "io/workbook/workbook_export.h"
#include "ui/app_context.h"
#include "ui/print/report_output.h"

#include <QDateEdit>

namespace tavrel::ui {

GradeView::GradeView(AppContext& ctx, QWidget* parent)
    : RecordView(ctx, records::RecordTable::Base, QStringLiteral(" Просмотр оценок"),
                 {{QStringLiteral("Дата"), true},
                  {QStringLiteral("Предмет"), true, false, QStringLiteral("Predmet")},
                  {QStringLiteral("Оценка"), true, false, QStringLiteral("Ocenka")},
                  {QStringLiteral("Отпр."), false, true},
                  {QStringLiteral("Примечание"), true, false, QStringLiteral("Prim")}},
                 parent)
{
    setObjectName(QStringLiteral("ViewForm"));
    addTool(
        QStringLiteral("Удалить"), [this] { deleteCurrent(); }, QStyle::SP_TrashIcon);
    addTool(
        QStringLiteral("Печать оценок"), [this] { printGrades(); },
        QStyle::SP_FileDialogContentsView);
    addTool(
        QStringLiteral("В Excel"), [this] { toExcel(); }, QStyle::SP_DriveFDIcon);
    finishToolBar(QStringLiteral("Выбрать всё"));
}

int GradeView::showFor(const records::RecordSource& pupil)
{
    setWindowTitle(QStringLiteral("Оценки - ") + pupil.fullName());
    start(pupil);
    return exec();
}

std::optional<QList<RecordView::Line>> GradeView::load(QString* error)
{
    std::optional<QList<grades::GradeRow>> rows =
        grades::loadGrades(m_ctx.db, pupil().pupilKey, fromDate()->date(), toDate()->date(), error);
    m_rows = rows.value_or(QList<grades::GradeRow>());
    if (!rows)
        return std::nullopt;
    QList<Line> lines;
    for (const grades::GradeRow& g : m_rows)
        lines.append({g.key, {g.date, g.subject, g.grade, g.sent, g.note}});
    return lines;
}

bool GradeView::store(qint64 key, int column, const QVariant& value, QString* error)
{
    auto it = std::find_if(m_rows.begin(), m_rows.end(),
                           [key](const grades::GradeRow& g) { return g.key == key; });
    if (it == m_rows.end())
        return false;
    grades::GradeRow changed = *it;
    switch (column) {
    case Data:
        changed.date = value.toDate();
        if (!changed.date.isValid()) {
            *error = QStringLiteral("Неверная дата.");
            return false;
        }
        break;
    case Predmet:
        changed.subject = value.toString();
        break;
    case Ocenka:
        changed.grade = value.toString();
        break;
    case Prim:
        changed.note = value.toString();
        break;
    default:
        return false;
    }
    if (!grades::updateGrade(m_ctx.db, changed, error))
        return false;
    *it = changed;
    return true;
}

print::BandedReport GradeView::report() const
{
    return print::gradeReport(pupil().fullName(), fromDate()->date(), toDate()->date(), m_rows);
}

io::workbook::Workbook GradeView::workbook() const
{
    return print::gradeWorkbook(fromDate()->date(), toDate()->date(), m_rows);
}

void GradeView::printGrades()
{
    print::showPrintPreview(report(), this);
}

void GradeView::toExcel()
{
    io::workbook::exportWorkbook(
        workbook(), m_ctx.asker,
        QStringLiteral("Оценки %1.xlsx").arg(pupil().fullName().trimmed()));
}

} // namespace tavrel::ui
