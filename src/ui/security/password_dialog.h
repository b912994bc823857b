#pragma once
// Changing the selected user's password (TForm33).

#include <QDialog>

class QLineEdit;

namespace tavrel::ui {

struct AppContext;

class PasswordDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PasswordDialog(AppContext& ctx, QWidget* parent = nullptr);

    void setUser(qint64 key) { m_key = key; }

    QLineEdit* oldField() const { return m_old; }
    QLineEdit* newField() const { return m_new; }

    // "Сменить": tells the outcome and closes in either case.
    void change();

protected:
    void showEvent(QShowEvent* event) override;

private:
    AppContext& m_ctx;
    qint64 m_key = 0;
    QLineEdit* m_old;
    QLineEdit* m_new;
};

} // namespace tavrel::ui
