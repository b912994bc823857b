#pragma once
// TForm52: the teacher list, also the teacher picker of the new-class and new-school dialogs
// and of the timetable.

#include "reference_list_window.h"

namespace tavrel::ui {

class TForm56;

class TForm52 : public ReferenceListWindow
{
    Q_OBJECT

public:
    // Modes: 0 the main menu; 1 the timetable and 2 the timetable blanks (they read the current
    // row); 3 the new-school dialog and 4 the new-class dialog (the name is handed back).
    TForm52(AppContext& ctx, QWidget* parent = nullptr);

    TForm56* newTeacherDialog() const { return m_newTeacher; }
    QString currentName() const { return currentValue(0); }

    void addTeacher();
    void editTeacher();
    void deleteTeacher();

protected:
    void okPressed() override;
    void doubleClicked() override;

private:
    TForm56* m_newTeacher;
};

} // namespace tavrel::ui
