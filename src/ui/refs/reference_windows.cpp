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
    : m_teachers(new TForm52(ctx, parent)), m_classes(new TForm3(ctx, *m_teachers, parent)),
      m_schools(new TForm45(ctx, *m_teachers, parent)), m_subjects(new TForm7(ctx, parent)),
      m_carriers(new TForm6(ctx, parent)), m_notes(new TForm37(ctx, parent)),
      m_templates(new TForm39(ctx, parent)), m_recordPupils(new TForm54(ctx, parent)),
      m_sendingPupils(new TForm14(ctx, parent))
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

TForm3& ReferenceWindows::classes() const
{
    return *m_classes;
}

TForm45& ReferenceWindows::schools() const
{
    return *m_schools;
}

TForm7& ReferenceWindows::subjects() const
{
    return *m_subjects;
}

TForm52& ReferenceWindows::teachers() const
{
    return *m_teachers;
}

TForm6& ReferenceWindows::carriers() const
{
    return *m_carriers;
}

TForm37& ReferenceWindows::notes() const
{
    return *m_notes;
}

TForm39& ReferenceWindows::templates() const
{
    return *m_templates;
}

TForm54& ReferenceWindows::recordPupilPicker() const
{
    return *m_recordPupils;
}

TForm14& ReferenceWindows::sendingPupilPicker() const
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
