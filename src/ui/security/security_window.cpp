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

TForm26::TForm26(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_password(new TForm33(ctx, this)),
      m_access(new TForm34(ctx, this))
{
    setObjectName(QStringLiteral("Form26"));
    setWindowTitle(QStringLiteral(" Безопасность"));

    m_control = new QCheckBox(QStringLiteral("Включить контроль пользователей"), this);
    m_list = new QTableWidget(0, 1, this);
    m_list->setHorizontalHeaderLabels({QStringLiteral("Пользователь")});
    styleGrid(m_list);

    auto* side = new QVBoxLayout;
    const std::pair<const char16_t*, void (TForm26::*)()> actions[] = {
        {u"Новый", &TForm26::addUser},
        {u"Удалить", &TForm26::deleteUser},
        {u"Изменить пароль", &TForm26::changePassword},
        {u"Доступ", &TForm26::editAccess},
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

void TForm26::showEvent(QShowEvent* event)
{
    m_control->setChecked(m_ctx.settings.isOn(QStringLiteral("Pass"), QStringLiteral("Zap")));
    reload();
    QDialog::showEvent(event);
}

void TForm26::reload()
{
    const int row = m_list->currentRow();
    m_users = security::UserStore(m_ctx.db).users();
    m_list->setRowCount(int(m_users.size()));
    for (int i = 0; i < m_users.size(); ++i)
        m_list->setItem(i, 0, new QTableWidgetItem(m_users[i].login));
    if (!m_users.isEmpty())
        m_list->setCurrentCell(qBound(0, row, int(m_users.size()) - 1), 0);
}

std::optional<security::UserRow> TForm26::selectedUser() const
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_users.size())
        return std::nullopt;
    return m_users[row];
}

void TForm26::addUser()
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

void TForm26::deleteUser()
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

void TForm26::changePassword()
{
    const auto user = selectedUser();
    if (!user)
        return;
    m_password->setUser(user->key);
    m_password->exec();
}

void TForm26::editAccess()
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

void TForm26::accept()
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
