#pragma once
// The frame of the two pupil pickers: class (and school) selectors that start at "Все", the grid
// of pupils, "OK" and "Отмена"; the list is read again each time the picker is shown.

#include "core/refs/pupil_pickers.h"

#include <QDialog>

#include <optional>
#include <vector>

class QComboBox;
class QHBoxLayout;
class QTableWidget;
class QVBoxLayout;

namespace tavrel::ui {

struct AppContext;

class PupilPickerWindow : public QDialog
{
    Q_OBJECT

public:
    QTableWidget* grid() const { return m_grid; }
    int rowCount() const { return int(m_pupils.size()); }

    // The pupil of the current row; nothing on an empty list.
    std::optional<refs::PupilPick> currentPupil() const;
    qint64 currentKey() const;

    // Reads the pupils of the selectors' choice.
    virtual void refresh() = 0;

protected:
    PupilPickerWindow(AppContext& ctx, const QString& caption, const QStringList& titles,
                      QWidget* parent);

    // A selector with "Все" and the names of a list, in a labelled place above the grid.
    QComboBox* addSelector(const QString& caption);
    static void fillSelector(QComboBox* selector, const QStringList& names);
    // The selector's name, or nothing for "Все".
    static std::optional<QString> choice(const QComboBox* selector);

    void showPupils(const std::optional<std::vector<refs::PupilPick>>& pupils,
                    const QString& error);
    virtual QStringList cells(const refs::PupilPick& pupil) const = 0;
    virtual void okPressed() { accept(); }

    QVBoxLayout* layout() const { return m_layout; }

    void showEvent(QShowEvent* event) override;
    virtual void prepare() = 0; // refills the selectors when the picker is shown

    AppContext& m_ctx;

private:
    QHBoxLayout* m_selectors;
    QVBoxLayout* m_layout;
    QTableWidget* m_grid;
    std::vector<refs::PupilPick> m_pupils;
};

} // namespace tavrel::ui
