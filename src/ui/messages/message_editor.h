#pragma once
// " Редактирование сообщения": the date and text of one stored message (TForm48).

#include <QDate>
#include <QDialog>

class QDateEdit;
class QPlainTextEdit;

namespace tavrel::ui {

class MessageEditor : public QDialog
{
    Q_OBJECT

public:
    explicit MessageEditor(QWidget* parent = nullptr);

    // Shows the message; on OK `date` and `text` (line breaks as CR) hold what the user left.
    bool edit(QDate& date, QString& text);

    QDateEdit* dateEdit() const { return m_date; }
    QPlainTextEdit* textEdit() const { return m_text; }

private:
    QDateEdit* m_date;
    QPlainTextEdit* m_text;
};

} // namespace tavrel::ui
