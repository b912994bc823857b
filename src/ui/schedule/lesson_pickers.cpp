#include "lesson_pickers.h"

#include "ui/refs/reference_windows.h"
#include "ui/refs/subjects_window.h"
#include "ui/refs/teachers_window.h"

namespace tavrel::ui {

// Both callers read the list's current row once it closes with OK, whatever the mode hands back.
LessonPickers referencePickers(ReferenceWindows& windows)
{
    LessonPickers pickers;
    pickers.subject = [&windows](int mode) -> std::optional<refs::Subject> {
        SubjectsWindow& list = windows.subjects();
        if (pickFrom(list, mode, [](const QString&) {}) != QDialog::Accepted || !list.currentRow())
            return std::nullopt;
        return refs::Subject{list.currentSubject(), list.currentShortName()};
    };
    pickers.teacher = [&windows](int mode) -> std::optional<QString> {
        TeachersWindow& list = windows.teachers();
        if (pickFrom(list, mode, [](const QString&) {}) != QDialog::Accepted || !list.currentRow())
            return std::nullopt;
        return list.currentName();
    };
    return pickers;
}

} // namespace tavrel::ui
