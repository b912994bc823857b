#pragma once
// TForm3: the class list; deleting a class deletes its pupils, their records and its timetable.

#include "reference_list_window.h"

namespace tavrel::ui {

class TForm52;
class TForm57;

class TForm3 : public ReferenceListWindow
{
    Q_OBJECT

public:
    TForm3(AppContext& ctx, TForm52& teachers, QWidget* parent = nullptr);

    TForm57* newClassDialog() const { return m_newClass; }

    void AddKlass();  // "Добавить", Insert in the grid
    void EditKlass(); // "Изменить"
    void DelKlass();  // "Удалить", Delete in the grid

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TForm57* m_newClass;
};

} // namespace tavrel::ui
