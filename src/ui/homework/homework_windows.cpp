#include "homework_windows.h"

#include "homework_dialog.h"
#include "homework_view.h"

#include "ui/schedule/lesson_pickers.h"

namespace tavrel::ui {

HomeworkWindows::HomeworkWindows(AppContext& ctx, ReferenceWindows& refs, QWidget* parent)
    : m_dialog(new HomeworkDialog(ctx, referencePickers(refs), parent)),
      m_view(new HomeworkView(ctx, parent))
{
}

HomeworkDialog& HomeworkWindows::dialog() const
{
    return *m_dialog;
}

HomeworkView& HomeworkWindows::view() const
{
    return *m_view;
}

// The windows may already be gone with their parent.
HomeworkWindows::~HomeworkWindows()
{
    delete m_dialog.data();
    delete m_view.data();
}

} // namespace tavrel::ui
