#include "password_dialog.h"

#include "core/security/user_store.h"
#include "ui/app_context.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrel::ui {

PasswordDialog::PasswordDialog(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Form33"));
    setWindowTitle(QStringLiteral(" Смена пароля"));
    m_old = new QLineEdit(this);
    m_new = new QLineEdit(this);
    m_old->setEchoMode(QLineEdit::Password);
    m_new->setEchoMode(QLineEdit::Password);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Старый:"), m_old);
    form->addRow(QStringLiteral("Новый:"), m_new);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* change =
        buttons->addButton(QStringLiteral("Сменить"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    change->setObjectName(QStringLiteral("change"));
    connect(change, &QPushButton::clicked, this, &PasswordDialog::change);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void PasswordDialog::showEvent(QShowEvent* event)
{
    m_old->clear();
    m_new->clear();
    QDialog::showEvent(event);
}

void PasswordDialog::change()
{
    QString error;
    switch (
        security::UserStore(m_ctx.db).changePassword(m_key, m_old->text(), m_new->text(), &error)) {
    case security::PasswordChange::WrongPassword:
        m_ctx.asker.inform(QStringLiteral("Неправильный пароль"));
        break;
    case security::PasswordChange::Changed:
        m_ctx.asker.inform(QStringLiteral("Пароль установлен"));
        break;
    case security::PasswordChange::Failed:
        m_ctx.asker.inform(error);
        break;
    }
    accept();
}

} // namespace tavrel::ui
