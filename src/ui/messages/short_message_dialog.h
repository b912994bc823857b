#pragma once
// " Ввод сообщения": a text of at most 70 characters that the paid-services window sends
// to a list of numbers. The text stays from one use to the next (TForm35).

#include <QDialog>

class QLabel;
class QPlainTextEdit;

namespace tavrel::ui {

class ShortMessageDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ShortMessageDialog(QWidget* parent = nullptr);

    // Shows the dialog; the text on OK, nothing on "Отмена".
    std::optional<QString> ask();

    QString text() const;
    QPlainTextEdit* textEdit() const { return m_text; }
    QString remainingText() const;

private:
    void textChanged();

    QPlainTextEdit* m_text;
    QLabel* m_remaining;
    bool m_cutting = false;
};

} // namespace tavrel::ui
