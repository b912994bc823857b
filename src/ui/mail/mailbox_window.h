#pragma once
// The school's mailbox for sending reports and backups. The password field is masked
// and its value kept in the secret store (TForm8).

#include "ui/refs/fields_dialog.h"

namespace tavrel::ui {

struct AppContext;

class MailboxWindow : public FieldsDialog
{
    Q_OBJECT

public:
    enum Field { Email, Smtp, Pop, Login, Password, Tema, ZipEmail, ZipEmailTema };

    explicit MailboxWindow(AppContext& ctx, QWidget* parent = nullptr);

    // "OK": refused with "Что-то не ввели!" while one of the first five fields is empty; else
    // the email row and the settings file are written alike and the window closes.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    AppContext& m_ctx;
};

} // namespace tavrel::ui
