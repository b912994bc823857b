#include "homework_view.h"

#include "homework_report.h"

#include "ui/app_context.h"
#include "ui/print/report_output.h"

#include <QDateEdit>

namespace tavrel::ui {

HomeworkView::HomeworkView(AppContext& ctx, QWidget* parent)
    : RecordView(ctx, records::RecordTable::DZ, QStringLiteral(" Просмотр домашнего задания"),
                 {{QStringLiteral("Дата")},
                  {QStringLiteral("Пред.")},
                  {QStringLiteral("Домашнее задание")},
                  {QStringLiteral("Отп."), false, true}},
                 parent)
{
    setObjectName(QStringLiteral("Form16"));
    addTool(
        QStringLiteral("Удалить"), [this] { deleteCurrent(); }, QStyle::SP_TrashIcon);
    addTool(
        QStringLiteral("Удалить такое дз у всех"), [this] { deleteForEveryone(); },
        QStyle::SP_DialogDiscardButton);
    addTool(
        QStringLiteral("Печать домашнего задания"), [this] { printHomework(); },
        QStyle::SP_FileDialogContentsView);
    finishToolBar(QStringLiteral("Выделить всё"));
    // Wide enough for the whole tool bar with its two dates.
    resize(1260, 480);
}

int HomeworkView::showFor(const records::RecordSource& pupil)
{
    start(pupil);
    return exec();
}

std::optional<QList<RecordView::Line>> HomeworkView::load(QString* error)
{
    const auto entries =
        homework::load(m_ctx.db, pupil().pupilKey, fromDate()->date(), toDate()->date(), error);
    m_entries = entries.value_or(QList<homework::Entry>());
    if (!entries)
        return std::nullopt;
    QList<Line> lines;
    for (const homework::Entry& e : m_entries)
        lines.append({e.key, {e.date, e.shortName, e.task, e.sent}});
    return lines;
}

// Only that date: the same task set on other days stays.
void HomeworkView::deleteForEveryone()
{
    const int row = currentRow();
    if (row < 0 || !m_ctx.asker.confirm(QStringLiteral("Удалить такое сообщение у всех?")))
        return;
    QString error;
    const homework::Entry& e = m_entries.at(row);
    if (!homework::removeEverywhere(m_ctx.db, e.task, e.date, &error))
        m_ctx.asker.inform(error);
    reload();
}

print::BandedReport HomeworkView::report() const
{
    return print::homeworkReport(pupil().fullName(), fromDate()->date(), toDate()->date(),
                                 m_entries);
}

void HomeworkView::printHomework()
{
    print::showPrintPreview(report(), this);
}

} // namespace tavrel::ui
