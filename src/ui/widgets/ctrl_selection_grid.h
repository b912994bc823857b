#pragma once
// A journal's grid with the journals' multi-selection: a row joins or leaves the selection only
// by Ctrl and a left click (or by the program, as the inversion does); a plain click or a key
// only moves the current row, which is framed.

#include <QTableView>

namespace tavrel::ui {

// The main window's panel 3 while a journal is open: " Выбрано N (Ctrl + лев.кн.мыши)".
QString selectionCountText(qsizetype selected);

class CtrlSelectionGrid : public QTableView
{
    Q_OBJECT

public:
    explicit CtrlSelectionGrid(QWidget* parent = nullptr);

    // Rows of the selection, in list order.
    QList<int> selectedRowNumbers() const;
    // Turns every row's selected state over; the current row ends at the last row.
    void invertSelection();

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tavrel::ui
