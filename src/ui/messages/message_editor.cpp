#include "message_editor.h"

#include "core/messages/message_text.h"
#include "ui/widgets/focus_order.h"
#include "ui/widgets/ok_cancel.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrel::ui {

MessageEditor::MessageEditor(QWidget* parent)
    : QDialog(parent), m_date(new QDateEdit(this)), m_text(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("Form48"));
    setWindowTitle(QStringLiteral(" Редактирование сообщения"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // Tab leaves the text for the next control: a report has no use for tab characters.
    m_text->setTabChangesFocus(true);
    auto* buttons = makeOkCancel(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(captionFor(QStringLiteral("Дата сообщения:"), m_date));
    layout->addWidget(m_date);
    layout->addWidget(captionFor(QStringLiteral("Сообщение:"), m_text));
    layout->addWidget(m_text, 1);
    layout->addWidget(buttons);
    resize(420, 300);
}

bool MessageEditor::edit(QDate& date, QString& text)
{
    m_date->setDate(date);
    m_text->setPlainText(messages::editorText(text));
    if (exec() != QDialog::Accepted)
        return false;
    date = m_date->date();
    text = messages::storedText(m_text->toPlainText());
    return true;
}

} // namespace tavrel::ui
