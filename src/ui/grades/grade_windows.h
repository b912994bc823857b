#pragma once
// The grade windows made once for the run: the grade dialog and the grade view.

#include <QPointer>

class QWidget;

namespace tavrel::ui {

struct AppContext;
class ReferenceWindows;
class GradeDialog;
class GradeView;

class GradeWindows
{
public:
    GradeWindows(AppContext& ctx, ReferenceWindows& refs, QWidget* parent);
    ~GradeWindows();
    GradeWindows(const GradeWindows&) = delete;
    GradeWindows& operator=(const GradeWindows&) = delete;

    GradeDialog& dialog() const;
    GradeView& view() const;

private:
    QPointer<GradeDialog> m_dialog;
    QPointer<GradeView> m_view;
};

} // namespace tavrel::ui
