#pragma once
// A journal: a child window of the main window, at most one of each, that refreshes itself
// whenever it becomes the active child window.

#include <QWidget>

namespace tavrel::ui {

class JournalWindow : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    // Refills what the window shows from the store and reapplies the user's rights (FormActivate).
    virtual void onActivated() = 0;
};

} // namespace tavrel::ui
