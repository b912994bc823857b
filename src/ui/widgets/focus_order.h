#pragma once
// The order in which Tab walks a dialog's fields: the way the eye reads them, top to bottom and
// left to right, with the buttons last.

#include <initializer_list>

class QLabel;
class QString;
class QWidget;

namespace tavrel::ui {

// Tab goes from each widget to the next one of the list. A button box stands for its buttons in
// the order they are shown.
void setTabChain(std::initializer_list<QWidget*> widgets);

// A caption that names its field, for the keyboard and for screen readers; it belongs to the
// field's window.
QLabel* captionFor(const QString& text, QWidget* field);

} // namespace tavrel::ui
