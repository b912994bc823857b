#include "message_view.h"

#include "message_editor.h"
#include "message_report.h"

#include "core/messages/message_text.h"
#include "ui/app_context.h"
#include "ui/print/report_output.h"

#include <QDateEdit>

namespace tavrel::ui {

MessageView::MessageView(AppContext& ctx, QWidget* parent)
    : RecordView(ctx, records::RecordTable::Mess, QStringLiteral(" Просмотр сообщений"),
                 {{QStringLiteral("Дата")},
                  {QStringLiteral("Сообщение")},
                  {QStringLiteral("Отпр."), false, true}},
                 parent),
      m_editor(new MessageEditor(this))
{
    setObjectName(QStringLiteral("ViewMessForm"));
    addTool(
        QStringLiteral("Удалить"), [this] { deleteCurrent(); }, QStyle::SP_TrashIcon);
    addTool(
        QStringLiteral("Удалить такое сообщение у всех"), [this] { deleteForEveryone(); },
        QStyle::SP_DialogDiscardButton);
    addTool(
        QStringLiteral("Изменить"), [this] { changeCurrent(); }, QStyle::SP_FileDialogDetailedView);
    addTool(
        QStringLiteral("Печать сообщений"), [this] { printMessages(); },
        QStyle::SP_FileDialogContentsView);
    finishToolBar(QStringLiteral("Выделить всё"));
}

int MessageView::showFor(const records::RecordSource& pupil)
{
    start(pupil);
    return exec();
}

std::optional<QList<RecordView::Line>> MessageView::load(QString* error)
{
    std::optional<QList<messages::MessageRow>> rows = messages::loadMessages(
        m_ctx.db, pupil().pupilKey, fromDate()->date(), toDate()->date(), error);
    m_rows = rows.value_or(QList<messages::MessageRow>());
    if (!rows)
        return std::nullopt;
    QList<Line> lines;
    for (const messages::MessageRow& m : m_rows)
        lines.append({m.key, {m.date, messages::editorText(m.text), m.sent}});
    return lines;
}

void MessageView::deleteForEveryone()
{
    const int row = currentRow();
    if (row < 0 || !m_ctx.asker.confirm(QStringLiteral("Удалить такое сообщение у всех?")))
        return;
    QString error;
    if (!messages::removeSameText(m_ctx.db, m_rows.at(row).text, &error))
        m_ctx.asker.inform(error);
    reload();
}

void MessageView::changeCurrent()
{
    const int row = currentRow();
    if (row < 0)
        return;
    QDate date = m_rows.at(row).date;
    QString text = m_rows.at(row).text;
    if (!m_editor->edit(date, text))
        return;
    QString error;
    if (!messages::updateMessage(m_ctx.db, m_rows.at(row).key, date, text, &error))
        m_ctx.asker.inform(error);
    reload();
}

print::BandedReport MessageView::report() const
{
    return print::messageReport(pupil().fullName(), fromDate()->date(), toDate()->date(), m_rows);
}

void MessageView::printMessages()
{
    print::showPrintPreview(report(), this);
}

} // namespace tavrel::ui
