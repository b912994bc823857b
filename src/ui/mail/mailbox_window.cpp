#include "mailbox_window.h"

#include "core/security/secret_store.h"
#include "io/mail/mailbox.h"
#include "ui/app_context.h"
#include "ui/widgets/text_limits.h"

#include <QLineEdit>

namespace tavrel::ui {
namespace {

constexpr const char16_t* kCaptions[] = {
    u"E-mail:", u"Отправка почты (SMTP):", u"Получение почты (POP):",    u"Логин:",
    u"Пароль:", u"Тема в сообщении:",      u"E-mail для отправки базы:", u"Тема в сообщении:",
};

// The window's fields and the mailbox's members, in the same order.
QString io::Mailbox::*const kMembers[] = {
    &io::Mailbox::email,    &io::Mailbox::smtp, &io::Mailbox::pop,      &io::Mailbox::login,
    &io::Mailbox::password, &io::Mailbox::tema, &io::Mailbox::zipEmail, &io::Mailbox::zipEmailTema,
};

} // namespace

MailboxWindow::MailboxWindow(AppContext& ctx, QWidget* parent)
    : FieldsDialog(QStringLiteral(" Настройка почтового ящика"), parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Form8"));
    for (const char16_t* caption : kCaptions)
        addField(QString::fromUtf16(caption));
    field(Password)->setEchoMode(QLineEdit::Password);
    // The fields that the `email` table keeps too, by their columns there.
    const std::pair<int, const char*> stored[] = {
        {Email, "email"}, {Smtp, "smtp"}, {Pop, "pop"}, {Login, "login"}, {Tema, "tema"}};
    for (const auto& [index, column] : stored)
        limitToColumn(field(index), QStringLiteral("email"), QLatin1String(column));
    finish();
}

void MailboxWindow::showEvent(QShowEvent* event)
{
    QString error;
    const io::Mailbox box =
        io::readMailbox(m_ctx.db, m_ctx.settings, security::SecretStore(m_ctx.dataFolder), &error);
    for (int i = 0; i < int(std::size(kMembers)); ++i)
        field(i)->setText(box.*kMembers[i]);
    FieldsDialog::showEvent(event);
    if (!error.isEmpty())
        m_ctx.asker.inform(error);
}

void MailboxWindow::accept()
{
    io::Mailbox box;
    for (int i = 0; i < int(std::size(kMembers)); ++i)
        box.*kMembers[i] = field(i)->text();
    if (!box.hasRequiredFields()) {
        m_ctx.asker.inform(QStringLiteral("Что-то не ввели!"));
        return;
    }
    QString error;
    if (!io::saveMailbox(m_ctx.db, m_ctx.settings, security::SecretStore(m_ctx.dataFolder), box,
                         &error)) {
        m_ctx.asker.inform(error);
        return;
    }
    FieldsDialog::accept();
}

} // namespace tavrel::ui
