#pragma once
// The message windows made once for the run: the message dialog, the message view, the short
// message dialog and the outgoing report editor.

#include <QPointer>

#include <functional>

class QWidget;

namespace tavrel::ui {

struct AppContext;
class ReferenceWindows;
class TForm12;
class TForm35;
class TForm47;
class TViewMessForm;

class MessageWindows
{
public:
    // `showStatus` writes into the main window's first status panel.
    MessageWindows(AppContext& ctx, ReferenceWindows& refs,
                   const std::function<void(const QString&)>& showStatus, QWidget* parent);
    ~MessageWindows();
    MessageWindows(const MessageWindows&) = delete;
    MessageWindows& operator=(const MessageWindows&) = delete;

    TForm12& dialog() const;
    TViewMessForm& view() const;
    TForm35& shortMessage() const;
    TForm47& outgoingEditor() const;

private:
    QPointer<TForm12> m_dialog;
    QPointer<TViewMessForm> m_view;
    QPointer<TForm35> m_short;
    QPointer<TForm47> m_outgoing;
};

} // namespace tavrel::ui
