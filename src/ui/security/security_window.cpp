#include "security_window.h"

#include "access_dialog.h"
#include "password_dialog.h"

#include "ui/app_context.h"
#include "ui/widgets/grid_style.h"
#include "ui/widgets/ok_cancel.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavrel::ui {

SecurityWindow::SecurityWindow(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_password(new PasswordDialog(ctx, this)),
      m_access(new AccessDialog(ctx, this))
{
    setObjectName(QStringLiteral("Form26"));
    setWindowTitle(QStringLiteral(" Безопасность"));

    m_control = new QCheckBox(QStringLiteral("Включить контроль пользователей"), this);
    m_list = new QTableWidget(0, 1, this);
    m_list->setHorizontalHeaderLabels({QStringLiteral("Пользователь")});
    styleGrid(m_list);

    auto* side = new QVBoxLayout;
    const std::pair<const char16_t*, void (SecurityWindow::*)()> actions[] = {
        {u"Новый", &SecurityWindow::addUser},
        {u"Удалить", &SecurityWindow::deleteUser},
        {u"Изменить пароль", &SecurityWindow::changePassword},
        {u"Доступ", &SecurityWindow::editAccess},
    };
    for (const auto& [caption, slot] : actions) {
        auto* b = new QPushButton(QString::fromUtf16(caption), this);
        connect(b, &QPushButton::clicked, this, slot);
        side->addWidget(b);
    }
    side->addStretch();

    auto* buttons = makeOkCancel(this);

    auto* middle = new QHBoxLayout;
    middle->addWidget(m_list, 1);
    middle->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_control);
    layout->addLayout(middle);
    layout->addWidget(buttons);
    resize(420, 320);
}

void SecurityWindow::showEvent(QShowEvent* event)
{
    m_control->setChecked(m_ctx.settings.isOn(QStringLiteral("Pass"), QStringLiteral("Zap")));
    reload();
    QDialog::showEvent(event);
}

void SecurityWindow::reload()
{
    const int row = m_list->currentRow();
    m_users = security::UserStore(m_ctx.db).users();
    m_list->setRowCount(int(m_users.size()));
    for (int i = 0; i < m_users.size(); ++i)
        m_list->setItem(i, 0, new QTableWidgetItem(m_users[i].login));
    if (!m_users.isEmpty())
        m_list->setCurrentCell(qBound(0, row, int(m_users.size()) - 1), 0);
}

std::optional<security::UserRow> SecurityWindow::selectedUser() const
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_users.size())
        return std::nullopt;
    return m_users[row];
}

void SecurityWindow::addUser()
{
    const auto login = m_ctx.asker.askText(QStringLiteral("Ввод нового пользователя"),
                                           QStringLiteral("Пользователь:"));
    if (!login)
        return;
    QString error;
    if (!security::UserStore(m_ctx.db).add(*login, &error))
        m_ctx.asker.inform(error);
    reload();
}

void SecurityWindow::deleteUser()
{
    const auto user = selectedUser();
    if (!user)
        return;
    if (user->login == security::kAdministrator) {
        m_ctx.asker.inform(QStringLiteral("Нельзя удалить Администратора!"));
        return;
    }
    if (!m_ctx.asker.confirm(QStringLiteral("Удалить выбранного пользователя?")))
        return;
    QString error;
    if (!security::UserStore(m_ctx.db).remove(user->key, &error))
        m_ctx.asker.inform(error);
    reload();
}

void SecurityWindow::changePassword()
{
    const auto user = selectedUser();
    if (!user)
        return;
    m_password->setUser(user->key);
    m_password->exec();
}

void SecurityWindow::editAccess()
{
    const auto user = selectedUser();
    if (!user || user->login.isEmpty())
        return;
    if (user->login == security::kAdministrator) {
        m_ctx.asker.inform(QStringLiteral("Полный доступ"));
        return;
    }
    m_access->setUser(user->key, user->rights);
    if (m_access->exec() == QDialog::Accepted)
        reload();
}

void SecurityWindow::accept()
{
    QString error;
    if (!m_ctx.settings.setOn(QStringLiteral("Pass"), QStringLiteral("Zap"), m_control->isChecked(),
                              &error)) {
        m_ctx.asker.inform(error);
        return;
    }
    QDialog::accept();
}

} // namespace tavrel::ui
