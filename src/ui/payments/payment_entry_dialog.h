#pragma once
// " Ввод оплаты": one pupil's paid period, note and amount; with "Считать:" on, the paid-until
// date follows the amount as it is typed. Made once for the run (TForm22).

#include "core/payments/payment_journal.h"

#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;

namespace tavrel::ui {

struct AppContext;

class PaymentEntryDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PaymentEntryDialog(AppContext& ctx, QWidget* parent = nullptr);

    // Fills the dialog from the row (Opl), a row without a period taking `today`, and
    // shows it; true when OK stored the entry.
    bool edit(const payments::JournalRow& row, const QDate& today);
    // Fills the dialog without showing it.
    void start(const payments::JournalRow& row, const QDate& today);

    QLabel* captionLine() const { return m_caption; }
    QDateEdit* fromPicker() const { return m_from; }
    QDateEdit* toPicker() const { return m_to; }
    QLineEdit* noteField() const { return m_note; }
    QLineEdit* amountField() const { return m_amount; }
    QLabel* problemLabel() const { return m_problem; }

    // OK: stores s, po, prim and summa of the pupil; a store failure is shown and the dialog
    // stays open (BitBtn1Click).
    void accept() override;

private:
    // The paid-until computation at every change of the amount by the user (Edit2Change).
    void amountEdited(const QString& text);
    // Why the fee gives no end date; the line is hidden while there is nothing to say.
    void showProblem(const QString& problem);

    AppContext& m_ctx;
    qint64 m_pupilKey = 0;
    QLabel* m_caption = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QLineEdit* m_note = nullptr;
    QLineEdit* m_amount = nullptr;
    QLabel* m_problem = nullptr;
};

} // namespace tavrel::ui
