#pragma once
// The grade windows made once for the run: the grade dialog and the grade view.

#include <QPointer>

class QWidget;

namespace tavrel::ui {

struct AppContext;
class ReferenceWindows;
class TForm11;
class TViewForm;

class GradeWindows
{
public:
    GradeWindows(AppContext& ctx, ReferenceWindows& refs, QWidget* parent);
    ~GradeWindows();
    GradeWindows(const GradeWindows&) = delete;
    GradeWindows& operator=(const GradeWindows&) = delete;

    TForm11& dialog() const;
    TViewForm& view() const;

private:
    QPointer<TForm11> m_dialog;
    QPointer<TViewForm> m_view;
};

} // namespace tavrel::ui
