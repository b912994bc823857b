#include "payment_windows.h"

#include "extension_dialog.h"
#include "payment_entry_dialog.h"
#include "payment_settings_window.h"

namespace tavrel::ui {

PaymentWindows::PaymentWindows(AppContext& ctx, QWidget* parent)
    : m_entry(new PaymentEntryDialog(ctx, parent)), m_extension(new ExtensionDialog(parent)),
      m_settings(new PaymentSettingsWindow(ctx, parent))
{
}

PaymentWindows::~PaymentWindows()
{
    delete m_entry;
    delete m_extension;
    delete m_settings;
}

PaymentEntryDialog& PaymentWindows::entry() const
{
    return *m_entry;
}

ExtensionDialog& PaymentWindows::extension() const
{
    return *m_extension;
}

PaymentSettingsWindow& PaymentWindows::settings() const
{
    return *m_settings;
}

} // namespace tavrel::ui
