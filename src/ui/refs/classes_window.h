#pragma once
// The class list; deleting a class deletes its pupils, their records and its timetable (TForm3).

#include "reference_list_window.h"

namespace tavrel::ui {

class TeachersWindow;
class NewClassDialog;

class ClassesWindow : public ReferenceListWindow
{
    Q_OBJECT

public:
    ClassesWindow(AppContext& ctx, TeachersWindow& teachers, QWidget* parent = nullptr);

    NewClassDialog* newClassDialog() const { return m_newClass; }

    void addClass();           // "Добавить", Insert in the grid (AddKlass)
    void editCurrentClass();   // "Изменить" (EditKlass)
    void deleteCurrentClass(); // "Удалить", Delete in the grid (DelKlass)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    NewClassDialog* m_newClass;
};

} // namespace tavrel::ui
