#pragma once
// " Продлить срок оплаты": the number of days by which the journal moves every shown period.
// Made once for the run; the field keeps its text (TForm53).

#include <QDialog>

#include <optional>

class QLineEdit;

namespace tavrel::ui {

class ExtensionDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ExtensionDialog(QWidget* parent = nullptr);

    // Shows the dialog with the focus in its field; the text on OK, nothing on "Отмена".
    std::optional<QString> ask();

    QLineEdit* daysField() const { return m_days; }

private:
    QLineEdit* m_days;
};

} // namespace tavrel::ui
