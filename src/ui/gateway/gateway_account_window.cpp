#include "gateway_account_window.h"

#include "core/security/secret_store.h"
#include "io/gateway/gateway_account.h"
#include "ui/app_context.h"

#include <QLineEdit>

namespace tavrel::ui {

GatewayAccountWindow::GatewayAccountWindow(AppContext& ctx, QWidget* parent)
    : FieldsDialog(QStringLiteral(" Настройка аккаунта шлюза"), parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Form41"));
    addField(QStringLiteral("Логин:"));
    addField(QStringLiteral("Пароль:"));
    addField(QStringLiteral("Ник:"));
    field(Password)->setEchoMode(QLineEdit::Password);
    finish();
}

void GatewayAccountWindow::showEvent(QShowEvent* event)
{
    QString error;
    const io::GatewayAccount account =
        io::readGatewayAccount(m_ctx.settings, security::SecretStore(m_ctx.dataFolder), &error);
    field(Login)->setText(account.login);
    field(Password)->setText(account.password);
    field(Sender)->setText(account.sender);
    FieldsDialog::showEvent(event);
    if (!error.isEmpty())
        m_ctx.asker.inform(error);
}

void GatewayAccountWindow::accept()
{
    // The address is not a field of the window; whatever the settings file says stays.
    io::GatewayAccount account;
    account.login = field(Login)->text();
    account.password = field(Password)->text();
    account.sender = field(Sender)->text();
    QString error;
    if (!io::writeGatewayAccount(m_ctx.settings, security::SecretStore(m_ctx.dataFolder), account,
                                 &error)) {
        m_ctx.asker.inform(error);
        return;
    }
    FieldsDialog::accept();
}

} // namespace tavrel::ui
