#pragma once
// " Ввод сообщения": one message stored for a pupil, a class of a school, every pupil or
// the pupils selected in the register; its text may take a template or a day's timetable. Made
// once for the run; the recipient choice and the text settings stay from one use to the next
// (TForm12).

#include "core/records/record_source.h"

#include <QDate>
#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QRadioButton;

namespace tavrel::ui {

struct AppContext;
class ReferenceWindows;

class MessageDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Mode { Register, Journal };
    enum class Recipients { Pupil, Class, All, Selected };

    // What the opener hands over: its current pupil, the day, its selectors' positions (0 being
    // "Все") and texts (empty for "Все"), and, from the register, the selected pupils.
    struct Opening
    {
        records::RecordSource pupil;
        QDate date;
        int classPosition = 0;
        int schoolPosition = 0;
        QString openerClass;
        QString openerSchool;
        QList<qint64> selected;
    };

    MessageDialog(AppContext& ctx, ReferenceWindows& refs, QWidget* parent = nullptr);

    // Shows the dialog modal in that mode; its result.
    int openForRegister(const Opening& opening);
    int openForJournal(const Opening& opening);
    // Sets what an opening sets without showing the dialog.
    void prepare(Mode mode, const Opening& opening);

    Recipients recipients() const;
    void setRecipients(Recipients r);

    void storeMessage();    // OK: stores the message (BitBtn1Click)
    void insertTimetable(); // "Расписание" (BitBtn4Click)
    void pickTemplate();    // "Выбрать шаблон"

    // The text as it is stored: line breaks as CR.
    QString messageText() const;
    QPlainTextEdit* textEdit() const { return m_text; }
    QComboBox* classBox() const { return m_klass; }
    QComboBox* schoolBox() const { return m_scho; }
    QComboBox* weekdayBox() const { return m_weekday; }
    QDateEdit* dateEdit() const { return m_date; }
    QLabel* pupilLabel() const { return m_pupilLabel; }
    QLabel* selectionCount() const { return m_count; }
    QRadioButton* recipientButton(Recipients r) const;
    QString charactersText() const;
    QString smsText() const;

    void accept() override { storeMessage(); }

private:
    void recipientsChanged();
    void textChanged();
    void fillSelector(QComboBox* box, int list, int openerPosition);
    bool store(const QString& text);

    AppContext& m_ctx;
    ReferenceWindows& m_refs;
    Mode m_mode = Mode::Register;
    Opening m_opening;
    QList<QRadioButton*> m_choices;
    QLabel* m_pupilLabel;
    QComboBox* m_klass;
    QComboBox* m_scho;
    QLabel* m_count;
    QDateEdit* m_date;
    QComboBox* m_weekday;
    QPlainTextEdit* m_text;
    QLabel* m_characters;
    QLabel* m_sms;
};

} // namespace tavrel::ui
