#pragma once
// The frame every reference list window shares: the grid of one list, a column of buttons,
// "OK" and "Отмена", the picking mode its opener sets, and the hand-back signal.

#include "core/refs/reference_list.h"

#include <QDialog>

#include <functional>
#include <optional>

class QDialogButtonBox;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

namespace tavrel::ui {

struct AppContext;

class ReferenceListWindow : public QDialog
{
    Q_OBJECT

public:
    // Set by the opener before the window is shown: whom it serves and what it hands back.
    void setMode(int mode) { m_mode = mode; }
    int mode() const { return m_mode; }

    refs::List list() const { return m_list; }
    QTableWidget* grid() const { return m_grid; }

    // The current row as shown; nothing on an empty list. A row added in the grid and not yet
    // stored has the key 0.
    std::optional<refs::Row> currentRow() const;
    QString currentValue(int column) const;
    int rowCount() const;

    void reject() override;

    // Reads the list again, staying on the same row where it still exists (Obnov).
    void reload();
    bool selectKey(qint64 key);

    // Stores a value being edited in the grid, staying on its row.
    void commitEdit();
    // Stores a value being edited in the grid and puts the cursor on the last row.
    void moveToLastRow();

signals:
    // The text handed back to the opener on OK or a double click, by mode.
    void picked(const QString& text);

protected:
    ReferenceListWindow(AppContext& ctx, refs::List list, const QString& caption,
                        const QStringList& titles, QWidget* parent);

    QPushButton* addSideButton(const QString& caption, const std::function<void()>& action);
    // Values typed in the grid are stored as soon as a cell is left.
    void allowEditingInPlace(bool doubleClickEdits);

    // What OK and a double click do; by default OK stores what is being edited and closes.
    // "Отмена" (and Escape) always store what is being edited and close.
    virtual void okPressed();
    virtual void doubleClicked() {}

    // Asks the question and deletes the current row, by default that row alone, else with
    // `remover`; nothing on an empty list.
    using Remover = std::function<bool(db::Database&, qint64, QString*)>;
    void deleteCurrent(const QString& question, const Remover& remover = {});
    // Asks for a new name and renames the current row, refusing a taken name.
    void renameCurrent(const QString& title, const QString& prompt, const QString& initial);
    // Appends a row of these values (refusing a taken name in the unique lists) and goes to it.
    void appendRow(const QStringList& values);
    // Adds an empty row to the grid, stored once something is typed into it.
    void appendBlankRow();

    // Shows a failed operation's message; true when `key` holds a key.
    bool reportFailure(const std::optional<qint64>& key, const QString& message);

    AppContext& m_ctx;

    void showEvent(QShowEvent* event) override;

private:
    void cellChanged(int row, int column);
    void fill(const std::vector<refs::Row>& rows);

    refs::List m_list;
    int m_mode = 0;
    bool m_filling = false;
    QTableWidget* m_grid;
    QVBoxLayout* m_side;
    QDialogButtonBox* m_buttons;
};

// Opens a picking window modally in the given mode and passes what it hands back to `take`
// for as long as it is open; the dialog's result.
int pickFrom(ReferenceListWindow& window, int mode, const std::function<void(QString)>& take);

} // namespace tavrel::ui
