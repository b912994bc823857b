#pragma once
// The lesson timetable of one class of one school, Monday to Saturday (TForm28).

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
class LessonSwapDialog;

class TimetableWindow : public JournalWindow
{
    Q_OBJECT

public:
    static constexpr int kDays = schedule::kLastSchoolDay;

    TimetableWindow(AppContext& ctx, LessonPickers pickers, QWidget* parent = nullptr);
    ~TimetableWindow() override;

    // Selectors refilled and put where they were left, the six days reloaded, rights applied
    // (FormActivate).
    void onActivated() override;

    // Reloads the six days of the chosen class and school (Obnov).
    void reload();

    void appendLessonAtEnd();   // a lesson at the end of the current day (addpredmend)
    void insertLessonBefore();  // a lesson before the current one (addpredm)
    void deleteCurrentLesson(); // the current lesson, the day renumbered (delpredm)
    void swapLessons();         // "Изменение расписания"
    void changeSubject();
    void setLessonTeacher();   // set the teacher (adduchit)
    void clearLessonTeacher(); // clear the teacher (deluchit)
    void changeLessonNumber(); // change the number (IzmPredmet)

    // The day (1 … 6) whose grid has the focus, or 0.
    int focusedDay() const;

    QAction* action(const QString& hint) const;
    QTableWidget* dayGrid(int day) const { return m_days.at(day - 1).grid; }
    QLabel* totalLabel(int day) const { return m_days.at(day - 1).total; }
    QComboBox* schoolBox() const { return m_scho; }
    QComboBox* classBox() const { return m_klass; }
    LessonSwapDialog* swapDialog() const { return m_swap; }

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
    LessonSwapDialog* m_swap = nullptr;
    QHash<QString, QAction*> m_actions;
    RightsBinder m_rights;
    bool m_filling = false;
};

} // namespace tavrel::ui
