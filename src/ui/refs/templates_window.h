#pragma once
// TForm39: the message templates; also the template picker of the message entry.

#include "reference_list_window.h"

namespace tavrel::ui {

class TForm39 : public ReferenceListWindow
{
    Q_OBJECT

public:
    // Modes: 0 the main menu; 1 the message entry (the trimmed text is handed back, the entry
    // appends it).
    explicit TForm39(AppContext& ctx, QWidget* parent = nullptr);

    QString currentTemplate() const { return currentValue(0); }

    void addTemplate();
    void deleteTemplate();

protected:
    void okPressed() override;
    void doubleClicked() override;
};

} // namespace tavrel::ui
