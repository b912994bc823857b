#pragma once
// The message templates; also the template picker of the message entry (TForm39).

#include "reference_list_window.h"

namespace tavrel::ui {

class TemplatesWindow : public ReferenceListWindow
{
    Q_OBJECT

public:
    // Modes: 0 the main menu; 1 the message entry (the trimmed text is handed back, the entry
    // appends it).
    explicit TemplatesWindow(AppContext& ctx, QWidget* parent = nullptr);

    QString currentTemplate() const { return currentValue(0); }

    void addTemplate();
    void deleteTemplate();

protected:
    void okPressed() override;
    void doubleClicked() override;
};

} // namespace tavrel::ui
