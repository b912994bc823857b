#pragma once
// The settings windows that journals open from their own buttons as well as from the main menu.

namespace tavrel::ui {

class SettingsWindows
{
public:
    virtual ~SettingsWindows() = default;

    virtual void openParameters() = 0;    // "Параметры"
    virtual void openMessageFormat() = 0; // "Формат сообщения"
};

} // namespace tavrel::ui
