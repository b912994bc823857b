#pragma once
// The homework windows made once for the run: the homework dialog and the homework view.

#include <QPointer>

class QWidget;

namespace tavrel::ui {

struct AppContext;
class ReferenceWindows;
class HomeworkDialog;
class HomeworkView;

class HomeworkWindows
{
public:
    HomeworkWindows(AppContext& ctx, ReferenceWindows& refs, QWidget* parent);
    ~HomeworkWindows();
    HomeworkWindows(const HomeworkWindows&) = delete;
    HomeworkWindows& operator=(const HomeworkWindows&) = delete;

    HomeworkDialog& dialog() const;
    HomeworkView& view() const;

private:
    QPointer<HomeworkDialog> m_dialog;
    QPointer<HomeworkView> m_view;
};

} // namespace tavrel::ui
