#include "message_windows.h"

#include "message_dialog.h"
#include "message_view.h"
#include "outgoing_editor.h"
#include "short_message_dialog.h"

namespace tavrel::ui {

MessageWindows::MessageWindows(AppContext& ctx, ReferenceWindows& refs,
                               const std::function<void(const QString&)>& showStatus,
                               QWidget* parent)
    : m_dialog(new MessageDialog(ctx, refs, parent)), m_view(new MessageView(ctx, parent)),
      m_short(new ShortMessageDialog(parent)),
      m_outgoing(new OutgoingEditor(ctx, showStatus, parent))
{
}

MessageWindows::~MessageWindows()
{
    delete m_dialog;
    delete m_view;
    delete m_short;
    delete m_outgoing;
}

MessageDialog& MessageWindows::dialog() const
{
    return *m_dialog;
}

MessageView& MessageWindows::view() const
{
    return *m_view;
}

ShortMessageDialog& MessageWindows::shortMessage() const
{
    return *m_short;
}

OutgoingEditor& MessageWindows::outgoingEditor() const
{
    return *m_outgoing;
}

} // namespace tavrel::ui
