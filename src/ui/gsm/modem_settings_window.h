#pragma once
// "Настройка отправки через модем" — the modem's port and speed, sending through the
// modem only, and connecting at start (TForm24).

#include "gsm/serial_modem.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace tavrel::ui {

struct AppContext;

class ModemSettingsWindow : public QDialog
{
    Q_OBJECT

public:
    // Chooses the port's settings starting from the given ones; nothing when cancelled.
    using PortChooser =
        std::function<std::optional<gsm::PortSettings>(const gsm::PortSettings&, QWidget*)>;

    // `modem` is the main window's port, whose settings "Выбрать порт" changes for the run.
    ModemSettingsWindow(AppContext& ctx, gsm::SerialModem& modem, QWidget* parent);

    // The port setup dialog by default; tests answer in its place.
    void setPortChooser(PortChooser chooser) { m_choosePort = std::move(chooser); }

    QLabel* portLabel() const { return m_portLabel; }
    QLineEdit* speedField() const { return m_speed; }
    QCheckBox* modemOnlyBox() const { return m_modemOnly; }
    QCheckBox* autoConnectBox() const { return m_autoConnect; }

    // (FormActivate)
    void onActivated();
    // "Выбрать порт": the port's setup dialog; the chosen name is stored at once (BitBtn3Click).
    void choosePort();
    // "OK": stores the port, the speed and both switches, and gives the port its custom speed.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    AppContext& m_ctx;
    gsm::SerialModem& m_modem;
    PortChooser m_choosePort;
    QLabel* m_portLabel = nullptr;
    QLineEdit* m_speed = nullptr;
    QCheckBox* m_modemOnly = nullptr;
    QCheckBox* m_autoConnect = nullptr;
};

} // namespace tavrel::ui
