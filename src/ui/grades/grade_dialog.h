#pragma once
// The grade dialog, " Новая оценка": one grade, or one note alone, for one pupil, one
// subject and one date. Made once for the run; what an opening does not set keeps its value
// (TForm11).

#include "core/records/record_source.h"

#include <QDate>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;

namespace tavrel::ui {

struct AppContext;
class ReferenceWindows;

class GradeDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Mode { Register, Journal };

    GradeDialog(AppContext& ctx, ReferenceWindows& refs, QWidget* parent = nullptr);

    // The register's current pupil, no subject, today; the dialog's result.
    int openForRegister(const records::RecordSource& pupil);
    // The journal's current pupil, its chosen subject and the day of its current column.
    int openForJournal(const records::RecordSource& pupil, const QString& subject,
                       const QDate& day);
    // Sets what an opening sets without showing the dialog.
    void prepare(Mode mode, const records::RecordSource& pupil, const QString& subject,
                 const QDate& day);

    // The grade as the two lists and their boxes make it, "Только примечание" aside: what the
    // journal writes into its cell after OK.
    QString listGrade() const;

    // Stores the row and closes with OK; a missing pupil or subject or a refused row keeps the
    // dialog open (SaveOtch).
    void saveGrade();

    void pickSubject(); // "Выбрать предмет"
    void pickNote();    // "Выбрать примечание"
    void clearNote();   // "Убрать примечание"

    Mode mode() const { return m_mode; }
    QLabel* pupilLabel() const { return m_pupilLabel; }
    QLabel* subjectLabel() const { return m_subject; }
    QLabel* noteLabel() const { return m_note; }
    QDateEdit* dateEdit() const { return m_date; }
    QComboBox* firstList() const { return m_first; }
    QComboBox* secondList() const { return m_second; }
    QCheckBox* firstMinus() const { return m_firstMinus; }
    QCheckBox* secondMinus() const { return m_secondMinus; }
    QCheckBox* noteOnly() const { return m_noteOnly; }

    void accept() override { saveGrade(); }

private:
    AppContext& m_ctx;
    ReferenceWindows& m_refs;
    Mode m_mode = Mode::Register;
    records::RecordSource m_source;
    QLabel* m_pupilLabel;
    QLabel* m_subject;
    QLabel* m_note;
    QDateEdit* m_date;
    QComboBox* m_first;
    QComboBox* m_second;
    QCheckBox* m_firstMinus;
    QCheckBox* m_secondMinus;
    QCheckBox* m_noteOnly;
};

} // namespace tavrel::ui
