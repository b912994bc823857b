#include "message_windows.h"

#include "message_dialog.h"
#include "message_view.h"
#include "outgoing_editor.h"
#include "short_message_dialog.h"

namespace tavrel::ui {

MessageWindows::MessageWindows(AppContext& ctx, ReferenceWindows& refs,
                               const std::function<void(const QString&)>& showStatus,
                               QWidget* parent)
    : m_dialog(new TForm12(ctx, refs, parent)), m_view(new TViewMessForm(ctx, parent)),
      m_short(new TForm35(parent)), m_outgoing(new TForm47(ctx, showStatus, parent))
{
}

MessageWindows::~MessageWindows()
{
    delete m_dialog;
    delete m_view;
    delete m_short;
    delete m_outgoing;
}

TForm12& MessageWindows::dialog() const
{
    return *m_dialog;
}

TViewMessForm& MessageWindows::view() const
{
    return *m_view;
}

TForm35& MessageWindows::shortMessage() const
{
    return *m_short;
}

TForm47& MessageWindows::outgoingEditor() const
{
    return *m_outgoing;
}

} // namespace tavrel::ui
