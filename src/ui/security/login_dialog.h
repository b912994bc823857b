#pragma once
// The login dialog shown at start-up while user control is on (TForm27).

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace tavrel::ui {

class LoginDialog : public QDialog
{
    Q_OBJECT

public:
    LoginDialog(const QStringList& logins, const QString& siteUrl, QWidget* parent = nullptr);

    QString typedUser() const;
    QString typedPassword() const;

    QComboBox* userBox() const { return m_user; }
    QLineEdit* passwordField() const { return m_password; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QComboBox* m_user;
    QLineEdit* m_password;
};

} // namespace tavrel::ui
