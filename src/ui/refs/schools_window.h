#pragma once
// TForm45: the school list; deleting a school deletes its pupils, their records and its
// timetable, and keeps the classes.

#include "reference_list_window.h"

namespace tavrel::ui {

class TForm52;
class TForm55;

class TForm45 : public ReferenceListWindow
{
    Q_OBJECT

public:
    TForm45(AppContext& ctx, TForm52& teachers, QWidget* parent = nullptr);

    TForm55* newSchoolDialog() const { return m_newSchool; }

    void addSchool();
    void editSchool();
    void deleteSchool();

private:
    TForm55* m_newSchool;
};

} // namespace tavrel::ui
