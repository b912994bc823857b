#pragma once
// The frame the record views share (grades, messages, homework): one pupil's rows between two
// dates, a tool bar ending in "Закрыть" with the two dates on a row under it, a grid whose "Отпр."
// check box is toggled by a click, and " Кол-во: N" in the status panel. A date change reloads
// the list.

#include "core/records/record_rows.h"
#include "core/records/record_source.h"

#include <QDate>
#include <QDialog>
#include <QStyle>

#include <functional>
#include <optional>

class QAbstractTableModel;
class QAction;
class QDateEdit;
class QLabel;
class QTableView;
class QToolBar;

namespace tavrel::ui {

struct AppContext;
class RecordListModel;

struct ViewColumn
{
    QString title;
    bool editable = false;
    bool sentFlag = false; // the read-only "Отпр." check box
    QString column;        // the table column an editable text writes, which limits its length
};

class RecordView : public QDialog
{
    Q_OBJECT

public:
    ~RecordView() override;

    // The week of `today` (Monday to Sunday) for this pupil; the list is loaded.
    void start(const records::RecordSource& pupil, const QDate& today = QDate::currentDate());
    const records::RecordSource& pupil() const { return m_pupil; }

    // Reloads the list from the two dates (Obnov).
    void reload();

    // Every listed row's sent flag set or cleared, then back to the first row.
    void setAllSent(bool sent);
    void toggleSent(int row);
    // "Удалить": asks "Удалить?" and deletes the current row; nothing on an empty list.
    void deleteCurrent();

    QTableView* grid() const { return m_grid; }
    QDateEdit* fromDate() const { return m_from; }
    QDateEdit* toDate() const { return m_to; }
    QString statusText() const;
    QAction* action(const QString& text) const;
    int rowCount() const;
    int currentRow() const;
    qint64 keyAt(int row) const;
    QVariant valueAt(int row, int column) const;

protected:
    struct Line
    {
        qint64 key = 0;
        QVariantList values; // by column; a QDate shows dd.mm.yyyy, the sent flag is a bool
    };

    RecordView(AppContext& ctx, records::RecordTable table, const QString& caption,
               const QList<ViewColumn>& columns, QWidget* parent);

    QAction* addTool(const QString& text, const std::function<void()>& run,
                     QStyle::StandardPixmap icon);
    // Ends the tool bar with the two tools that mark every row sent (`markAllText`, worded by each
    // view) and none ("Убрать всё"), then "Закрыть"; "с" with the first date and "по" with the
    // second stand on the row under it.
    void finishToolBar(const QString& markAllText);

    virtual std::optional<QList<Line>> load(QString* error) = 0;
    // Stores a value edited in place; false with a message for the user.
    virtual bool store(qint64 key, int column, const QVariant& value, QString* error);

    AppContext& m_ctx;

private:
    friend class RecordListModel;
    void showFailure(const QString& error);

    records::RecordTable m_table;
    records::RecordSource m_pupil;
    QToolBar* m_toolBar;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QTableView* m_grid;
    QLabel* m_status;
    RecordListModel* m_model;
    QHash<QString, QAction*> m_actions;
    bool m_starting = false;
};

} // namespace tavrel::ui
