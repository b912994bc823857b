#include "outgoing_editor.h"

#include "core/messages/message_text.h"
#include "core/sms/composition.h"
#include "core/sms/outgoing_text.h"
#include "ui/app_context.h"
#include "ui/widgets/ok_cancel.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace tavrel::ui {

OutgoingEditor::OutgoingEditor(AppContext& ctx, std::function<void(const QString&)> showSmsTotal,
                               QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_showSmsTotal(std::move(showSmsTotal)),
      m_text(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("Form47"));
    setWindowTitle(QStringLiteral(" Просмотр сообщения"));
    // Tab leaves the text for the next control: a report has no use for tab characters.
    m_text->setTabChangesFocus(true);
    auto* buttons = makeOkCancel(this);
    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    for (int i = 0; i < 4; ++i) {
        m_panels << new QLabel(this);
        status->addWidget(m_panels.back(), i % 2 ? 1 : 0);
    }
    m_panels[0]->setText(QStringLiteral("Символов"));
    m_panels[2]->setText(QStringLiteral("СМС"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text, 1);
    layout->addWidget(buttons);
    layout->addWidget(status);
    resize(460, 320);
    connect(m_text, &QPlainTextEdit::textChanged, this, &OutgoingEditor::textChanged);
}

QStringList OutgoingEditor::panels() const
{
    QStringList out;
    for (const QLabel* l : m_panels)
        out << l->text();
    return out;
}

int OutgoingEditor::parts() const
{
    return sms::editedSmsParts(messages::storedText(m_text->toPlainText()), m_transliterated);
}

void OutgoingEditor::textChanged()
{
    if (!m_loading)
        m_changed = true;
    m_panels[1]->setText(QString::number(messages::storedText(m_text->toPlainText()).size()));
    m_panels[3]->setText(QString::number(parts()));
}

bool OutgoingEditor::load(qint64 otchKey)
{
    QString error;
    const std::optional<sms::OutgoingRow> row = sms::loadOutgoingRow(m_ctx.db, otchKey, &error);
    if (!row) {
        if (!error.isEmpty())
            m_ctx.asker.inform(error);
        return false;
    }
    m_key = otchKey;
    m_transliterated = row->transliterated;
    m_oldCol = row->smsParts;
    m_loading = true;
    m_text->setPlainText(messages::editorText(row->text));
    m_loading = false;
    m_changed = false;
    textChanged();
    m_changed = false;
    return true;
}

bool OutgoingEditor::save(int* runSmsTotal)
{
    if (!m_changed)
        return false;
    const int newCol = parts();
    QString error;
    if (!sms::replaceOutgoingText(m_ctx.db, m_key, messages::storedText(m_text->toPlainText()),
                                  newCol, &error)) {
        m_ctx.asker.inform(error);
        return false;
    }
    m_changed = false;
    if (runSmsTotal) {
        *runSmsTotal += newCol - m_oldCol.value_or(0);
        if (m_showSmsTotal)
            m_showSmsTotal(sms::smsTotalText(*runSmsTotal));
    }
    m_oldCol = newCol;
    return true;
}

bool OutgoingEditor::editRow(qint64 otchKey, int* runSmsTotal)
{
    if (!load(otchKey))
        return false;
    while (exec() == QDialog::Accepted) {
        if (!m_changed)
            return false;
        if (save(runSmsTotal))
            return true;
        // A refused store was explained; the text stays in the editor for another try.
    }
    return false;
}

} // namespace tavrel::ui
