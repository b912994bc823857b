#pragma once
// The windows of the reference lists and the two pupil pickers, created once for the life of the
// main window, and what the main menu's "Справочники" items open.

#include <QPointer>

class QWidget;

namespace tavrel::ui {

struct AppContext;
class TForm3;
class TForm6;
class TForm7;
class TForm14;
class TForm37;
class TForm39;
class TForm45;
class TForm52;
class TForm54;

class ReferenceWindows
{
public:
    // The windows are children of `parent` (the main window); they are deleted with it or with
    // this object, whichever goes first.
    ReferenceWindows(AppContext& ctx, QWidget* parent);
    ~ReferenceWindows();
    ReferenceWindows(const ReferenceWindows&) = delete;
    ReferenceWindows& operator=(const ReferenceWindows&) = delete;

    TForm3& classes() const;
    TForm45& schools() const;
    TForm7& subjects() const;
    TForm52& teachers() const;
    TForm6& carriers() const;
    TForm37& notes() const;
    TForm39& templates() const;
    TForm54& recordPupilPicker() const;
    TForm14& sendingPupilPicker() const;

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
    QPointer<TForm52> m_teachers;
    QPointer<TForm3> m_classes;
    QPointer<TForm45> m_schools;
    QPointer<TForm7> m_subjects;
    QPointer<TForm6> m_carriers;
    QPointer<TForm37> m_notes;
    QPointer<TForm39> m_templates;
    QPointer<TForm54> m_recordPupils;
    QPointer<TForm14> m_sendingPupils;
};

} // namespace tavrel::ui
