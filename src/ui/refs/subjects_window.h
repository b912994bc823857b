#pragma once
// The subject list with its file exchange; also the subject picker of the grade entry,
// the homework entry and the timetable (TForm7).

#include "reference_list_window.h"

namespace tavrel::ui {

class SubjectEditor;

class SubjectsWindow : public ReferenceListWindow
{
    Q_OBJECT

public:
    // Modes: 1 the grade entry and 2 the homework entry (the subject name is handed back);
    // 4 the timetable and the homework entry (they read the current row); 5 the main menu.
    SubjectsWindow(AppContext& ctx, QWidget* parent = nullptr);

    SubjectEditor* editor() const { return m_editor; }
    QString currentSubject() const { return currentValue(0); }
    QString currentShortName() const { return currentValue(1); }

    void addSubject();
    void editSubject();
    void deleteSubject();
    void loadFromFile(); // "Из файла"
    void saveToFile();   // "В файл"

protected:
    void okPressed() override;
    void doubleClicked() override { okPressed(); }

private:
    void runEditor();

    SubjectEditor* m_editor;
};

} // namespace tavrel::ui
