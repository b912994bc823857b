#pragma once
// The teacher list, also the teacher picker of the new-class and new-school dialogs
// and of the timetable (TForm52).

#include "reference_list_window.h"

namespace tavrel::ui {

class NewTeacherDialog;

class TeachersWindow : public ReferenceListWindow
{
    Q_OBJECT

public:
    // Modes: 0 the main menu; 1 the timetable and 2 the timetable blanks (they read the current
    // row); 3 the new-school dialog and 4 the new-class dialog (the name is handed back).
    TeachersWindow(AppContext& ctx, QWidget* parent = nullptr);

    NewTeacherDialog* newTeacherDialog() const { return m_newTeacher; }
    QString currentName() const { return currentValue(0); }

    void addTeacher();
    void editTeacher();
    void deleteTeacher();

protected:
    void okPressed() override;
    void doubleClicked() override;

private:
    NewTeacherDialog* m_newTeacher;
};

} // namespace tavrel::ui
