#pragma once
// The tool bars of the journals: one table of buttons per window, each bound to its access right.

#include "ui/security/rights_binder.h"

#include <QAction>
#include <QHash>
#include <QStyle>
#include <QToolBar>
#include <QWidget>

#include <functional>
#include <span>

namespace tavrel::ui {

// One button: its hint (also the action's text, by which tests and code find it), the right that
// enables it (empty: no right needed), and what it does. A button without work stays disabled.
template <typename Window> struct ToolButton
{
    const char16_t* hint;
    const char* right;
    std::function<void(Window*)> run;
    QStyle::StandardPixmap icon;
};

// Adds the buttons to `bar` in their order, keeps each action under its text in `actions`, and
// binds it to its right.
template <typename Window>
void addToolButtons(Window* window, QToolBar* bar, std::span<const ToolButton<Window>> buttons,
                    RightsBinder& rights, QHash<QString, QAction*>& actions)
{
    for (const ToolButton<Window>& b : buttons) {
        auto* a =
            new QAction(window->style()->standardIcon(b.icon), QString::fromUtf16(b.hint), window);
        a->setToolTip(a->text());
        actions.insert(a->text(), a);
        bar->addAction(a);
        if (b.run)
            QObject::connect(a, &QAction::triggered, window,
                             [window, run = b.run] { run(window); });
        rights.bind(a, QLatin1String(b.right), bool(b.run));
    }
}

} // namespace tavrel::ui
