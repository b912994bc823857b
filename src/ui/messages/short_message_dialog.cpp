#include "short_message_dialog.h"

#include "core/messages/message_text.h"
#include "ui/widgets/ok_cancel.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace tavrel::ui {

ShortMessageDialog::ShortMessageDialog(QWidget* parent)
    : QDialog(parent), m_text(new QPlainTextEdit(this)), m_remaining(new QLabel(this))
{
    setObjectName(QStringLiteral("Form35"));
    setWindowTitle(QStringLiteral(" Ввод сообщения"));
    // Tab leaves the text for the next control: a report has no use for tab characters.
    m_text->setTabChangesFocus(true);
    auto* buttons = makeOkCancel(this);
    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    status->addWidget(m_remaining, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text, 1);
    layout->addWidget(buttons);
    layout->addWidget(status);
    resize(360, 200);
    connect(m_text, &QPlainTextEdit::textChanged, this, &ShortMessageDialog::textChanged);
    textChanged();
}

std::optional<QString> ShortMessageDialog::ask()
{
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return text();
}

QString ShortMessageDialog::text() const
{
    return messages::storedText(m_text->toPlainText());
}

QString ShortMessageDialog::remainingText() const
{
    return m_remaining->text();
}

// A paste may bring more than one character at once, so every text past the limit is cut, not
// only one that has just grown to 71.
void ShortMessageDialog::textChanged()
{
    if (m_cutting)
        return;
    const QString shown = m_text->toPlainText();
    if (shown.size() > messages::kShortMessageLimit) {
        m_cutting = true;
        m_text->setPlainText(messages::shortMessage(shown));
        m_cutting = false;
        m_text->moveCursor(QTextCursor::End);
    }
    m_remaining->setText(messages::remainingPanel(m_text->toPlainText()));
}

} // namespace tavrel::ui
