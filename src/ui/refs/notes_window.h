#pragma once
// The notes to grades, edited in place; also the note picker of the grade entry (TForm37).

#include "reference_list_window.h"

namespace tavrel::ui {

class NotesWindow : public ReferenceListWindow
{
    Q_OBJECT

public:
    // Modes: 0 the main menu; 1 the grade entry (a note that is not empty is handed back).
    explicit NotesWindow(AppContext& ctx, QWidget* parent = nullptr);

    QString currentNote() const { return currentValue(0); }

    void addNote();
    void deleteNote();

protected:
    void okPressed() override;
    void doubleClicked() override { okPressed(); }
};

} // namespace tavrel::ui
