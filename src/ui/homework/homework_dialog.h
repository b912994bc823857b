#pragma once
// Homework entry for a pupil, the register's class or its selected pupils, by timetable
// (one row per lesson of the day) or for one subject; also edits the lessons of that day (TForm15).

#include "core/records/record_source.h"
#include "core/schedule/lessons.h"
#include "ui/schedule/lesson_pickers.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace tavrel::ui {

struct AppContext;
class LessonSwapDialog;

// What the register hands the dialog each time it opens it.
struct HomeworkTarget
{
    // The register's current pupil.
    records::RecordSource pupil;
    // The text of the register's class selector ("Все" when it lists every class).
    QString classLabel;
    // Every pupil of the register's list in list order; asked only when the class is addressed.
    std::function<QList<qint64>()> listed;
    QList<qint64> selected;
};

class HomeworkDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Recipient { Pupil, Class, Selected };

    HomeworkDialog(AppContext& ctx, LessonPickers pickers, QWidget* parent = nullptr);

    // Everything the dialog does each time it is shown: the date and subject from the settings,
    // the labels from the register, the day's lessons loaded and their tasks emptied.
    void start(const HomeworkTarget& target);

    void addLesson();    // "Добавить"
    void deleteLesson(); // "Удалить"
    void swapLessons();  // "Поменять"
    void pickSubject();
    void copySectionSign();       // "Символ '§' в буфер обмена"
    void storeByTimetable();      // "Запись по расписанию"
    void storeWithoutTimetable(); // "Запись без расписания"

    void setRecipient(Recipient recipient);
    Recipient recipient() const;
    QDate date() const;
    void setDate(const QDate& date);

    QTableWidget* lessonGrid() const { return m_lessons; }
    QLabel* subjectLabel() const { return m_subject; }
    QLineEdit* taskField() const { return m_task; }
    QCheckBox* rememberBox() const { return m_remember; }
    QRadioButton* todayChoice() const { return m_today; }
    QRadioButton* tomorrowChoice() const { return m_tomorrow; }
    QLabel* pupilLabel() const { return m_pupilName; }
    QLabel* classLabel() const { return m_className; }
    QLabel* selectionLabel() const { return m_selectionCount; }
    LessonSwapDialog* swapDialog() const { return m_swap; }

private:
    QWidget* buildRecipients();
    QWidget* buildDate();
    QWidget* buildByTimetable();
    QWidget* buildWithoutTimetable();
    void dateChosen(bool today);
    void showRecipientLabels();
    schedule::Day day() const;
    void loadLessons();
    void taskTyped(int row, int column);
    QList<qint64> addressedPupils() const;
    bool classChosen();
    void rememberSubject();

    AppContext& m_ctx;
    LessonPickers m_pickers;
    HomeworkTarget m_target;
    QList<schedule::Lesson> m_shown;
    bool m_filling = false;

    QRadioButton* m_toPupil = nullptr;
    QRadioButton* m_toClass = nullptr;
    QRadioButton* m_toSelected = nullptr;
    QLabel* m_pupilName = nullptr;
    QLabel* m_className = nullptr;
    QLabel* m_selectionCount = nullptr;
    QRadioButton* m_today = nullptr;
    QRadioButton* m_tomorrow = nullptr;
    QDateEdit* m_date = nullptr;
    QTableWidget* m_lessons = nullptr;
    QLabel* m_subject = nullptr;
    QLineEdit* m_task = nullptr;
    QCheckBox* m_remember = nullptr;
    LessonSwapDialog* m_swap = nullptr;
};

} // namespace tavrel::ui
