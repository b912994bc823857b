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

int ReferenceWindows::openClasses()
{
    return m_classes->exec();
}

int ReferenceWindows::openSchools()
{
    return m_schools->exec();
}

int ReferenceWindows::openSubjects()
{
    m_subjects->setMode(5);
    return m_subjects->exec();
}

int ReferenceWindows::openTeachers()
{
    m_teachers->setMode(0);
    return m_teachers->exec();
}

int ReferenceWindows::openCarriers()
{
    return m_carriers->exec();
}

int ReferenceWindows::openNotes()
{
    m_notes->setMode(0);
    return m_notes->exec();
}

int ReferenceWindows::openTemplates()
{
    m_templates->setMode(0);
    return m_templates->exec();
}

} // namespace tavrel::ui
