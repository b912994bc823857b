#pragma once
// The payment dialogs made once for the run — the payment entry, the extension and the
// payment-journal settings — and the modem as the paid-services window takes it.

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
