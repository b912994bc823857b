#pragma once
// The SMS gateway account — login, password (masked, kept in the secret store) and the
// sender name (TForm41).

#include "ui/refs/fields_dialog.h"

namespace tavrel::ui {

struct AppContext;

class GatewayAccountWindow : public FieldsDialog
{
    Q_OBJECT

public:
    enum Field { Login, Password, Sender };

    explicit GatewayAccountWindow(AppContext& ctx, QWidget* parent = nullptr);

    // "OK" saves the three values; "Отмена" leaves everything as it was.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    AppContext& m_ctx;
};

} // namespace tavrel::ui
