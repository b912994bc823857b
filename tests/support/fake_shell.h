#pragma once
// Stand-ins for what the main window hands its windows, so that a window's test needs no main
// window: the status panels as plain texts, and the settings windows as counters.

#include "ui/shell/settings_windows.h"
#include "ui/shell/status_panels.h"

#include <array>

namespace tavrel::test {

class FakeStatusPanels : public ui::StatusPanels
{
public:
    QString panelText(int panel) const override
    {
        return panel >= 0 && panel < kPanelCount ? m_texts[panel] : QString();
    }
    void setPanelText(int panel, const QString& text) override
    {
        if (panel >= 0 && panel < kPanelCount)
            m_texts[panel] = text;
    }

private:
    std::array<QString, kPanelCount> m_texts;
};

class FakeSettingsWindows : public ui::SettingsWindows
{
public:
    int parametersOpened = 0;
    int formatOpened = 0;

    void openParameters() override { ++parametersOpened; }
    void openMessageFormat() override { ++formatOpened; }
};

} // namespace tavrel::test
