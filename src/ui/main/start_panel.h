#pragma once
// The first steps shown in the empty work area while the store has no pupils.

#include <QLabel>

namespace tavrel::ui {

// Each step links to the menu item that opens its window; the link names the item's action.
class StartPanel : public QLabel
{
    Q_OBJECT

public:
    explicit StartPanel(QWidget* parent = nullptr);

signals:
    void stepChosen(const QString& actionName);
};

} // namespace tavrel::ui
