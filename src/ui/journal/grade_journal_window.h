#pragma once
// The monthly grade journal, "Журнал оценок": one line per pupil and one column per day of the
// chosen month, grades typed in with single keys or through the grade dialog, deleted, copied to
// a spreadsheet, and messages started for a pupil's day (TForm23).

#include "core/journal/grade_sheet.h"
#include "ui/security/rights_binder.h"
#include "ui/widgets/journal_window.h"

#include <QHash>

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class QTableView;

namespace tavrel::ui {

struct AppContext;
class StatusPanels;
class GradeDialog;
class MessageDialog;
class GradeSheetModel;

class GradeJournalWindow : public JournalWindow
{
    Q_OBJECT

public:
    // The grade and message dialogs are the ones made once for the run; `panels` are the main
    // window's status panels.
    GradeJournalWindow(AppContext& ctx, GradeDialog& gradeDialog, MessageDialog& messageDialog,
                       StatusPanels& panels, QWidget* parent = nullptr);
    ~GradeJournalWindow() override;

    // Rights, selectors from the settings without refreshing on the way, then one refresh over
    // the whole month (FormActivate).
    void onActivated() override;

    // Builds the sheet for the selectors (Obnov).
    void refresh();
    // Both day selectors on the whole month (UstD), and the columns shown from "С" to "по"
    // (PerD).
    void resetDayRange();
    void applyDayRange();

    // "Новая оценка", its popup item and the double click (nnoo).
    void newGradeThroughDialog();
    // "Удалить оценку", its popup item and the Delete key (uudd).
    void deleteGrade();
    // A grade key pressed on a day cell (DBGridEh1KeyDown).
    void enterKeyGrade(const QString& grade);
    // "Ввести сообщение".
    void enterMessage();
    // "В Excel" (ToolButton11Click).
    void exportSheet();
    // "Выгрузка оценок на сайт" (ToolButton13Click).
    void exportAllSubjects();

    // The date the sheet's "today" is taken from for hiding unpaid pupils; the system's by default.
    void setToday(std::function<QDate()> today) { m_today = std::move(today); }

    // For the tests and the main window.
    QAction* action(const QString& hint) const { return m_actions.value(hint); }
    QSpinBox* yearBox() const { return m_year; }
    QComboBox* monthBox() const { return m_month; }
    QComboBox* schoolBox() const { return m_school; }
    QComboBox* classBox() const { return m_klass; }
    QComboBox* subjectBox() const { return m_subject; }
    QComboBox* noteBox() const { return m_note; }
    QComboBox* fromDayBox() const { return m_fromDay; }
    QComboBox* toDayBox() const { return m_toDay; }
    QCheckBox* fullSubjectList() const { return m_fullSubjects; }
    QTableView* grid() const { return m_grid; }
    GradeSheetModel* model() const { return m_model; }
    // Every line of the last sheet, also those hidden as unpaid: what "В Excel" copies.
    const QList<journal::SheetRow>& allRows() const { return m_allRows; }
    int refreshCount() const { return m_refreshes; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildToolBar();
    QWidget* buildDayRow();
    void fillSelectors();
    void restorePositions();
    void selectorChanged();
    void rememberSelectors();
    void subjectListLengthChanged(bool full);
    journal::SheetRequest request() const;
    // The current line and day when the grid stands on a day cell of a non-empty sheet.
    bool onDayCell(int* row, int* day) const;
    QDate dateOfDay(int day) const;
    void inform(const QString& text);

    AppContext& m_ctx;
    GradeDialog& m_gradeDialog;
    MessageDialog& m_messageDialog;
    StatusPanels& m_panels;
    std::function<QDate()> m_today = [] { return QDate::currentDate(); };

    QHash<QString, QAction*> m_actions;
    QSpinBox* m_year = nullptr;
    QComboBox* m_month = nullptr;
    QComboBox* m_school = nullptr;
    QComboBox* m_klass = nullptr;
    QComboBox* m_subject = nullptr;
    QComboBox* m_note = nullptr;
    QComboBox* m_fromDay = nullptr;
    QComboBox* m_toDay = nullptr;
    QCheckBox* m_fullSubjects = nullptr;
    QTableView* m_grid = nullptr;
    GradeSheetModel* m_model = nullptr;
    QList<journal::SheetRow> m_allRows;
    bool m_filling = false;
    int m_refreshes = 0;
    RightsBinder m_rights;
};

} // namespace tavrel::ui
