#include "grade_windows.h"

#include "grade_dialog.h"
#include "grade_view.h"

namespace tavrel::ui {

GradeWindows::GradeWindows(AppContext& ctx, ReferenceWindows& refs, QWidget* parent)
    : m_dialog(new GradeDialog(ctx, refs, parent)), m_view(new GradeView(ctx, parent))
{
}

GradeWindows::~GradeWindows()
{
    delete m_dialog;
    delete m_view;
}

GradeDialog& GradeWindows::dialog() const
{
    return *m_dialog;
}

GradeView& GradeWindows::view() const
{
    return *m_view;
}

} // namespace tavrel::ui
