#pragma once
// The school list; deleting a school deletes its pupils, their records and its
// timetable, and keeps the classes (TForm45).

#include "reference_list_window.h"

namespace tavrel::ui {

class TeachersWindow;
class NewSchoolDialog;

class SchoolsWindow : public ReferenceListWindow
{
    Q_OBJECT

public:
    SchoolsWindow(AppContext& ctx, TeachersWindow& teachers, QWidget* parent = nullptr);

    NewSchoolDialog* newSchoolDialog() const { return m_newSchool; }

    void addSchool();
    void editSchool();
    void deleteSchool();

private:
    NewSchoolDialog* m_newSchool;
};

} // namespace tavrel::ui
