#pragma once
// The security window — user control switch, the users, their passwords and rights (TForm26).

#include "core/security/user_store.h"

#include <QDialog>

class QCheckBox;
class QTableWidget;

namespace tavrel::ui {

struct AppContext;
class PasswordDialog;
class AccessDialog;

class SecurityWindow : public QDialog
{
    Q_OBJECT

public:
    explicit SecurityWindow(AppContext& ctx, QWidget* parent = nullptr);

    QCheckBox* controlBox() const { return m_control; }
    QTableWidget* list() const { return m_list; }
    PasswordDialog* passwordDialog() const { return m_password; }
    AccessDialog* accessDialog() const { return m_access; }

    void reload();
    void addUser();        // "Новый"
    void deleteUser();     // "Удалить"
    void changePassword(); // "Изменить пароль"
    void editAccess();     // "Доступ"

    // OK stores the switch; it takes effect at the next start.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::optional<security::UserRow> selectedUser() const;

    AppContext& m_ctx;
    QCheckBox* m_control;
    QTableWidget* m_list;
    QList<security::UserRow> m_users;
    PasswordDialog* m_password;
    AccessDialog* m_access;
};

} // namespace tavrel::ui
