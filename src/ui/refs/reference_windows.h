#pragma once
// The windows of the reference lists and the two pupil pickers, created once for the life of the
// main window, and what the main menu's "Справочники" items open.

#include <QPointer>

class QWidget;

namespace tavrel::ui {

struct AppContext;
class ClassesWindow;
class CarriersWindow;
class SubjectsWindow;
class SendingPupilPicker;
class NotesWindow;
class TemplatesWindow;
class SchoolsWindow;
class TeachersWindow;
class RecordPupilPicker;

class ReferenceWindows
{
public:
    // The windows are children of `parent` (the main window); they are deleted with it or with
    // this object, whichever goes first.
    ReferenceWindows(AppContext& ctx, QWidget* parent);
    ~ReferenceWindows();
    ReferenceWindows(const ReferenceWindows&) = delete;
    ReferenceWindows& operator=(const ReferenceWindows&) = delete;

    ClassesWindow& classes() const;
    SchoolsWindow& schools() const;
    SubjectsWindow& subjects() const;
    TeachersWindow& teachers() const;
    CarriersWindow& carriers() const;
    NotesWindow& notes() const;
    TemplatesWindow& templates() const;
    RecordPupilPicker& recordPupilPicker() const;
    SendingPupilPicker& sendingPupilPicker() const;

    // The menu items, each modal in the mode the menu uses; the dialog's result. After
    // "Классы" the main window reloads the pupil register when it is open.
    int openClasses();   // "Классы"
    int openSchools();   // "Школы"
    int openSubjects();  // "Предметы", mode 5
    int openTeachers();  // "Учителя", mode 0
    int openCarriers();  // "Операторы"
    int openNotes();     // "Примечания к оценкам", mode 0
    int openTemplates(); // "Шаблоны сообщений", mode 0

private:
    QPointer<TeachersWindow> m_teachers;
    QPointer<ClassesWindow> m_classes;
    QPointer<SchoolsWindow> m_schools;
    QPointer<SubjectsWindow> m_subjects;
    QPointer<CarriersWindow> m_carriers;
    QPointer<NotesWindow> m_notes;
    QPointer<TemplatesWindow> m_templates;
    QPointer<RecordPupilPicker> m_recordPupils;
    QPointer<SendingPupilPicker> m_sendingPupils;
};

} // namespace tavrel::ui
