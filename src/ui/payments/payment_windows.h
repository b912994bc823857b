#pragma once
// The payment dialogs made once for the run — the payment entry, the extension and the
// payment-journal settings — and what the payment windows take from the main window.

#include <QPointer>

#include <functional>

class QWidget;

namespace tavrel::gsm {
class ModemLink;
}

namespace tavrel::ui {

struct AppContext;
class PaymentEntryDialog;
class ExtensionDialog;
class PaymentSettingsWindow;

// Writes a text into one of the main window's status panels (0 to 3).
using PanelWriter = std::function<void(int panel, const QString& text)>;
// The main window's modem; null when it has none.
using ModemLinkSource = std::function<gsm::ModemLink*()>;

class PaymentWindows
{
public:
    PaymentWindows(AppContext& ctx, QWidget* parent);
    ~PaymentWindows();
    PaymentWindows(const PaymentWindows&) = delete;
    PaymentWindows& operator=(const PaymentWindows&) = delete;

    PaymentEntryDialog& entry() const;
    ExtensionDialog& extension() const;
    PaymentSettingsWindow& settings() const;

private:
    QPointer<PaymentEntryDialog> m_entry;
    QPointer<ExtensionDialog> m_extension;
    QPointer<PaymentSettingsWindow> m_settings;
};

} // namespace tavrel::ui
