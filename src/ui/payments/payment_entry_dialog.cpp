#include "payment_entry_dialog.h"

#include "core/payments/paid_period.h"
#include "ui/app_context.h"
#include "ui/widgets/date_picker.h"
#include "ui/widgets/ok_cancel.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tavrel::ui {

PaymentEntryDialog::PaymentEntryDialog(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Form22"));
    setWindowTitle(QStringLiteral(" Ввод оплаты"));
    setModal(true);

    m_caption = new QLabel(this);
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);
    m_from = makeDatePicker(QDate::currentDate(), this);
    m_to = makeDatePicker(QDate::currentDate(), this);
    m_note = new QLineEdit(this);
    m_amount = new QLineEdit(this);
    m_problem = new QLabel(this);
    m_problem->setStyleSheet(QStringLiteral("color: #b00000"));
    m_problem->hide();

    const QString hint = QStringLiteral(
        "Введите \"с даты\" и сумму, \"по дату\" расчитается в зависимости от настройки");
    auto* amountLabel = new QLabel(QStringLiteral("Сумма:"), this);
    amountLabel->setToolTip(hint);
    m_amount->setToolTip(hint);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("С даты:"), this), 0, 0);
    grid->addWidget(m_from, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("По дату:"), this), 1, 0);
    grid->addWidget(m_to, 1, 1);
    grid->addWidget(amountLabel, 2, 0);
    grid->addWidget(m_amount, 2, 1);
    grid->addWidget(m_problem, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Примечание:"), this), 4, 0);
    grid->addWidget(m_note, 4, 1);
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_caption);
    layout->addLayout(grid);
    layout->addWidget(makeOkCancel(this));
    setMinimumWidth(380);

    // Only the user's typing recomputes: the stored amount put in by the opener shows the
    // stored period as it is.
    connect(m_amount, &QLineEdit::textEdited, this, &PaymentEntryDialog::amountEdited);
}

void PaymentEntryDialog::start(const payments::JournalRow& row, const QDate& today)
{
    m_pupilKey = row.key;
    const payments::PaymentEntry entry = payments::entryFor(row, today);
    m_caption->setText(payments::entryCaption(row));
    m_from->setDate(entry.from);
    m_to->setDate(entry.to);
    m_note->setText(entry.note);
    m_amount->setText(entry.amount);
    showProblem(QString());
    m_amount->setFocus();
}

bool PaymentEntryDialog::edit(const payments::JournalRow& row, const QDate& today)
{
    start(row, today);
    return exec() == QDialog::Accepted;
}

void PaymentEntryDialog::amountEdited(const QString& text)
{
    const payments::PaidUntil result =
        payments::computePaidUntil(payments::readFeeTerms(m_ctx.settings), m_from->date(), text);
    if (result.end)
        m_to->setDate(*result.end);
    showProblem(result.problem);
}

void PaymentEntryDialog::showProblem(const QString& problem)
{
    m_problem->setText(problem);
    m_problem->setVisible(!problem.isEmpty());
}

void PaymentEntryDialog::accept()
{
    QString error;
    if (!payments::storePayment(m_ctx.db, m_pupilKey,
                                {m_from->date(), m_to->date(), m_note->text(), m_amount->text()},
                                &error)) {
        m_ctx.asker.inform(error);
        return;
    }
    QDialog::accept();
}

} // namespace tavrel::ui
