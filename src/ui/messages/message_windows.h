#pragma once
// The message windows made once for the run: the message dialog, the message view, the short
// message dialog and the outgoing report editor.

#include <QPointer>

#include <functional>

class QWidget;

namespace tavrel::ui {

struct AppContext;
class ReferenceWindows;
class MessageDialog;
class ShortMessageDialog;
class OutgoingEditor;
class MessageView;

class MessageWindows
{
public:
    // `showStatus` writes into the main window's first status panel.
    MessageWindows(AppContext& ctx, ReferenceWindows& refs,
                   const std::function<void(const QString&)>& showStatus, QWidget* parent);
    ~MessageWindows();
    MessageWindows(const MessageWindows&) = delete;
    MessageWindows& operator=(const MessageWindows&) = delete;

    MessageDialog& dialog() const;
    MessageView& view() const;
    ShortMessageDialog& shortMessage() const;
    OutgoingEditor& outgoingEditor() const;

private:
    QPointer<MessageDialog> m_dialog;
    QPointer<MessageView> m_view;
    QPointer<ShortMessageDialog> m_short;
    QPointer<OutgoingEditor> m_outgoing;
};

} // namespace tavrel::ui
