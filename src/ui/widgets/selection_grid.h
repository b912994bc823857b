#pragma once
// The journals' grid of several selected rows (the pupil register, the send journal): a row joins
// or leaves the selection only by Ctrl and a click of the left mouse button. A plain click, like
// the keys, only moves the current row, so that an action on "the selected" rows never takes in a
// row the user merely clicked.

#include <QTableView>

namespace tavrel::ui {

class SelectionGrid : public QTableView
{
    Q_OBJECT

public:
    // Styled as every grid of the program, whole rows selected.
    explicit SelectionGrid(QWidget* parent = nullptr);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
};

} // namespace tavrel::ui
