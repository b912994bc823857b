#pragma once
// The homework windows made once for the run: the homework dialog and the homework view.

#include <QPointer>

class QWidget;

namespace tavrel::ui {

struct AppContext;
class ReferenceWindows;
class TForm15;
class TForm16;

class HomeworkWindows
{
public:
    HomeworkWindows(AppContext& ctx, ReferenceWindows& refs, QWidget* parent);
    ~HomeworkWindows();
    HomeworkWindows(const HomeworkWindows&) = delete;
    HomeworkWindows& operator=(const HomeworkWindows&) = delete;

    TForm15& dialog() const;
    TForm16& view() const;

private:
    QPointer<TForm15> m_dialog;
    QPointer<TForm16> m_view;
};

} // namespace tavrel::ui
