#pragma once
// TForm41: the SMS gateway account — login, password (masked, kept in the secret store) and the
// sender name.

#include "ui/refs/fields_dialog.h"

namespace tavrel::ui {

struct AppContext;

class TForm41 : public FieldsDialog
{
    Q_OBJECT

public:
    enum Field { Login, Password, Sender };

    explicit TForm41(AppContext& ctx, QWidget* parent = nullptr);

    // "OK" saves the three values; "Отмена" leaves everything as it was.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    AppContext& m_ctx;
};

} // namespace tavrel::ui
