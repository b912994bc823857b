#pragma once
// TForm28: the lesson timetable of one class of one school, Monday to Saturday.

#include "lesson_pickers.h"

#include "core/schedule/lessons.h"
#include "ui/security/rights_binder.h"
#include "ui/widgets/journal_window.h"

#include <array>

class QAction;
class QComboBox;
class QLabel;
class QTableWidget;
class QToolBar;

namespace tavrel::ui {

struct AppContext;
class TForm30;

class TForm28 : public JournalWindow
{
    Q_OBJECT

public:
    static constexpr int kDays = schedule::kLastSchoolDay;

    TForm28(AppContext& ctx, LessonPickers pickers, QWidget* parent = nullptr);
    ~TForm28() override;

    // Selectors refilled and put where they were left, the six days reloaded, rights applied.
    void FormActivate() override;

    // Reloads the six days of the chosen class and school.
    void Obnov();

    void addpredmend(); // a lesson at the end of the current day
    void addpredm();    // a lesson before the current one
    void delpredm();    // the current lesson, the day renumbered
    void swapLessons(); // "Изменение расписания"
    void changeSubject();
    void adduchit();   // set the teacher
    void deluchit();   // clear the teacher
    void IzmPredmet(); // change the number

    // The day (1 … 6) whose grid has the focus, or 0.
    int focusedDay() const;

    QAction* action(const QString& hint) const;
    QTableWidget* dayGrid(int day) const { return m_days.at(day - 1).grid; }
    QLabel* totalLabel(int day) const { return m_days.at(day - 1).total; }
    QComboBox* schoolBox() const { return m_scho; }
    QComboBox* classBox() const { return m_klass; }
    TForm30* swapDialog() const { return m_swap; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct DayView
    {
        QTableWidget* grid = nullptr;
        QLabel* total = nullptr;
    };

    void buildToolBar();
    QWidget* buildDay(int day);
    void fillSelectors();
    void selectorChanged(bool isClass, int position);
    void showDay(int day);
    schedule::Day dayOf(int day) const;
    // The key of the focused day's current lesson; 0 when there is none.
    qint64 currentLessonKey(int day) const;
    int currentLessonNumber(int day) const;
    // The checks of the teacher and number operations; the focused day or 0 after a message.
    int dayForLessonChange();
    bool addLesson(bool atEnd);
    // Shows a failed change's message; reloads either way.
    void finish(bool ok, const QString& error);

    AppContext& m_ctx;
    LessonPickers m_pickers;
    QToolBar* m_toolBar = nullptr;
    QComboBox* m_scho = nullptr;
    QComboBox* m_klass = nullptr;
    std::array<DayView, kDays> m_days;
    TForm30* m_swap = nullptr;
    QHash<QString, QAction*> m_actions;
    RightsBinder m_rights;
    bool m_filling = false;
};

} // namespace tavrel::ui
