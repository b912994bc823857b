#pragma once
// The program's four status panels as a window writes them: 0 the journal's own count, 1 the
// sending channel, 2 the pupils in the store, 3 the selection or the signed-in user.

#include <QString>

namespace tavrel::ui {

class StatusPanels
{
public:
    static constexpr int kPanelCount = 4;

    virtual ~StatusPanels() = default;

    // Empty for a panel number out of range.
    virtual QString panelText(int panel) const = 0;
    // A panel number out of range is ignored.
    virtual void setPanelText(int panel, const QString& text) = 0;
};

} // namespace tavrel::ui
