#pragma once
// The reference lists the timetable and the homework entry pick from, as two calls, so that a
// test can answer them without the list windows.

#include "core/refs/subjects.h"

#include <functional>
#include <optional>

namespace tavrel::ui {

class ReferenceWindows;

struct LessonPickers
{
    // Opens the subject list in the picking mode; the chosen subject, or nothing when the list
    // was closed without a choice.
    std::function<std::optional<refs::Subject>(int mode)> subject;
    // Opens the teacher list in the picking mode; the chosen teacher's name.
    std::function<std::optional<QString>(int mode)> teacher;
};

// Subject modes: 2 the homework subject, 4 a lesson's subject. Teacher mode 1: a lesson's teacher.
constexpr int kPickHomeworkSubject = 2;
constexpr int kPickLessonSubject = 4;
constexpr int kPickLessonTeacher = 1;

// The pickers of the main window's reference list windows.
LessonPickers referencePickers(ReferenceWindows& windows);

} // namespace tavrel::ui
