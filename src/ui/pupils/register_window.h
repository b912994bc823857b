#pragma once
// The pupil register, the main working journal (TForm4).

#include "core/pupils/register_query.h"
#include "core/records/record_source.h"
#include "ui/print/pupil_list_report.h"
#include "ui/security/rights_binder.h"
#include "ui/widgets/journal_filters.h"
#include "ui/widgets/journal_window.h"
#include "ui/widgets/selection_grid.h"

class QAction;
class QComboBox;
class QLineEdit;
class QSqlQueryModel;
class QTableView;
class QToolBar;

namespace tavrel::ui {

struct AppContext;
class StatusPanels;
class RecordDialogs;
class SettingsWindows;

class RegisterWindow : public JournalWindow
{
    Q_OBJECT

public:
    // The list's count goes to panel 0 and the selection's to panel 3; the buttons open the
    // shared record dialogs and "Параметры".
    RegisterWindow(AppContext& ctx, StatusPanels& panels, RecordDialogs& dialogs,
                   SettingsWindows& settingsWindows, QWidget* parent = nullptr);
    ~RegisterWindow() override;

    // Selectors refilled and restored, list reloaded, rights applied, count shown (FormActivate).
    void onActivated() override;

    // Reloads the list from the selectors (with the paid-only switch) (Obnov).
    void reload();

    // The searches: both selectors go to "Все" without being remembered.
    void search(pupils::SearchField field, const QString& text);

    void newPupil();
    // (EditUch)
    void editCurrentPupil();
    // (DelUch)
    void deleteCurrentPupil();
    void transfer();
    void invertSelection();
    // "Распечатать список учеников": a preview of the list as filtered, in list order.
    void printList();
    // "Новая оценка", "Новое сообщение/Расписание", "Просмотр оценок", "Просмотр сообщений":
    // for the current pupil, under their rights; nothing on an empty list.
    void newGrade();
    void newMessage();
    void viewGrades();
    void viewMessages();
    void newHomework();  // "Новое домашнее задание"
    void viewHomework(); // "Просмотр домашнего задания"
    QList<print::PupilListLine> printLines();

    QAction* action(const QString& hint) const;
    QComboBox* classBox() const { return m_filters->classBox(); }
    QComboBox* schoolBox() const { return m_filters->schoolBox(); }
    QLineEdit* searchField(pupils::SearchField field) const;
    QTableView* grid() const { return m_grid; }

    // The list as it stands: rows fetched so far and the total.
    int rowCount() const;
    qint64 currentKey() const;
    QString currentValue(const QString& column) const;
    // Keys of the selected rows, in list order.
    QList<qint64> selectedKeys() const;
    // Keys of every row of the list, in list order.
    QList<qint64> listedKeys();
    std::optional<records::RecordSource> currentPupil();
    // The selector texts, empty for "Все".
    QString chosenClass() const;
    QString chosenSchool() const;

signals:
    // A pupil was added or deleted: the count of pupils in the store may have changed.
    void pupilCountChanged();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildToolBar();
    QWidget* buildSearchRow();
    void showList(const pupils::Statement& statement);
    void showSelectionCount();
    void editCurrent();
    void fetchAll();

    AppContext& m_ctx;
    StatusPanels& m_panels;
    RecordDialogs& m_dialogs;
    SettingsWindows& m_settingsWindows;
    QToolBar* m_toolBar = nullptr;
    JournalFilters* m_filters = nullptr;
    SelectionGrid* m_grid = nullptr;
    QSqlQueryModel* m_model = nullptr;
    pupils::Statement m_lastStatement;
    qint64 m_total = 0;
    bool m_columnsSized = false; // to the contents of the first list, then as the user sets them
    QHash<QString, QAction*> m_actions;
    RightsBinder m_rights;
};

} // namespace tavrel::ui
