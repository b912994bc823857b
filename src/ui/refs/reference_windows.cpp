#include "reference_windows.h"

#include "carriers_window.h"
#include "classes_window.h"
#include "notes_window.h"
#include "record_pupil_picker.h"
#include "schools_window.h"
#include "sending_pupil_picker.h"
#include "subjects_window.h"
#include "teachers_window.h"
#include "templates_window.h"

namespace tavrel::ui {

ReferenceWindows::ReferenceWindows(AppContext& ctx, QWidget* parent)
    : m_teachers(new TeachersWindow(ctx, parent)),
      m_classes(new ClassesWindow(ctx, *m_teachers, parent)),
      m_schools(new SchoolsWindow(ctx, *m_teachers, parent)),
      m_subjects(new SubjectsWindow(ctx, parent)), m_carriers(new CarriersWindow(ctx, parent)),
      m_notes(new NotesWindow(ctx, parent)), m_templates(new TemplatesWindow(ctx, parent)),
      m_recordPupils(new RecordPupilPicker(ctx, parent)),
      m_sendingPupils(new SendingPupilPicker(ctx, parent))
{
}

ReferenceWindows::~ReferenceWindows()
{
    // The dialogs that use the teacher list go before it.
    delete m_classes;
    delete m_schools;
    delete m_teachers;
    delete m_subjects;
    delete m_carriers;
    delete m_notes;
    delete m_templates;
    delete m_recordPupils;
    delete m_sendingPupils;
}

ClassesWindow& ReferenceWindows::classes() const
{
    return *m_classes;
}

SchoolsWindow& ReferenceWindows::schools() const
{
    return *m_schools;
}

SubjectsWindow& ReferenceWindows::subjects() const
{
    return *m_subjects;
}

TeachersWindow& ReferenceWindows::teachers() const
{
    return *m_teachers;
}

CarriersWindow& ReferenceWindows::carriers() const
{
    return *m_carriers;
}

NotesWindow& ReferenceWindows::notes() const
{
    return *m_notes;
}

TemplatesWindow& ReferenceWindows::templates() const
{
    return *m_templates;
}

RecordPupilPicker& ReferenceWindows::recordPupilPicker() const
{
    return *m_recordPupils;
}

SendingPupilPicker& ReferenceWindows::sendingPupilPicker() const
{
    return *m_sendingPupils;
}

namespace {
int openModal(ReferenceListWindow& window, std::optional<int> mode = std::nullopt)
{
    if (mode)
        window.setMode(*mode);
    return window.exec();
}
} // namespace

int ReferenceWindows::openClasses()
{
    return openModal(*m_classes);
}
int ReferenceWindows::openSchools()
{
    return openModal(*m_schools);
}
int ReferenceWindows::openSubjects()
{
    return openModal(*m_subjects, 5);
}
int ReferenceWindows::openTeachers()
{
    return openModal(*m_teachers, 0);
}
int ReferenceWindows::openCarriers()
{
    return openModal(*m_carriers);
}
int ReferenceWindows::openNotes()
{
    return openModal(*m_notes, 0);
}
int ReferenceWindows::openTemplates()
{
    return openModal(*m_templates, 0);
}

} // namespace tavrel::ui
