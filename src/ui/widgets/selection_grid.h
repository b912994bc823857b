#pragma once
// The journals' grid of several selected rows (the pupil register, the send journal, the payment
// journal): a row joins or leaves the selection only by Ctrl and a click of the left mouse
// button. A plain click, like the keys, only moves the current row, so that an action on "the
// selected" rows never takes in a row the user merely clicked. The current row is framed, since
// it is not highlighted as the selected rows are.

#include <QTableView>

namespace tavrel::ui {

// The main window's panel 3 while a journal is open: " Выбрано N (Ctrl + лев.кн.мыши)".
QString selectionCountText(qsizetype selected);

class SelectionGrid : public QTableView
{
    Q_OBJECT

public:
    // Styled as every grid of the program, whole rows selected.
    explicit SelectionGrid(QWidget* parent = nullptr);

    // Rows of the selection, in list order.
    QList<int> selectedRowNumbers() const;
    // Turns every row's selected state over; the current row ends at the last row. A model that
    // fetches rows lazily must have fetched them all first.
    void invertSelection();

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    // Ctrl+A would select every row without a click.
    void keyPressEvent(QKeyEvent* event) override;
    // The frame spans the whole row, so both rows are repainted, not only the two cells.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tavrel::ui
