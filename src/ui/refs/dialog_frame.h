#pragma once
// The frame all windows of the reference lists share: modal tool windows centred on the screen,
// closed with "OK" or "Отмена".

#include <QString>

class QDialog;
class QDialogButtonBox;
class QTableView;
class QWidget;

namespace tavrel::ui {

void setUpToolDialog(QDialog* dialog, const QString& caption);
void centreOnScreen(QWidget* window);
// "OK", the default button, and "Отмена", in the dialog's accept and reject roles.
QDialogButtonBox* makeOkCancel(QDialog* dialog);
// Widens each column to its titles and values, one line a row, within a reasonable width; the
// last column takes what is left.
void fitColumns(QTableView* grid);

} // namespace tavrel::ui
