#include "payment_settings_window.h"

#include "core/payments/payment_settings.h"
#include "ui/app_context.h"
#include "ui/widgets/ok_cancel.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tavrel::ui {

PaymentSettingsWindow::PaymentSettingsWindow(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Form32"));
    setWindowTitle(QStringLiteral(" Настройка журнала оплаты"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildFeeGroup());
    layout->addWidget(buildExpiryGroup());
    layout->addWidget(makeOkCancel(this));
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QLineEdit* PaymentSettingsWindow::addField(const QString& key, const QString& hint)
{
    auto* field = new QLineEdit(this);
    field->setObjectName(key);
    field->setToolTip(hint);
    m_fields.insert(key, field);
    return field;
}

QCheckBox* PaymentSettingsWindow::addBox(const QString& key, const QString& caption)
{
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(key);
    m_boxes.insert(key, box);
    return box;
}

QWidget* PaymentSettingsWindow::buildFeeGroup()
{
    auto* group = new QGroupBox(this);
    auto* grid = new QGridLayout(group);
    m_monthly = new QRadioButton(QStringLiteral("Абонентская плата в месяц:"), group);
    m_daily = new QRadioButton(QStringLiteral("Абонентская плата в день:"), group);
    grid->addWidget(m_monthly, 0, 0);
    grid->addWidget(addField(QStringLiteral("Month")), 0, 1);
    grid->addWidget(m_daily, 1, 0);
    grid->addWidget(addField(QStringLiteral("Day")), 1, 1);
    grid->addWidget(addBox(QStringLiteral("Schit"), QStringLiteral("Считать:")), 2, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Цена за сообщение (руб.)"), group), 3, 0);
    grid->addWidget(addField(QStringLiteral("os")), 3, 1);
    return group;
}

QWidget* PaymentSettingsWindow::buildExpiryGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Сообщение о истёкщем сроке"), this);
    auto* box = new QVBoxLayout(group);
    auto* daysRow = new QHBoxLayout;
    daysRow->addWidget(addBox(QStringLiteral("Otp"), QStringLiteral("Отправлять за")));
    daysRow->addWidget(addField(QStringLiteral("Za"),
                                QStringLiteral("можно несколько дней, через запятую (1,2)")));
    field(QStringLiteral("Za"))->setMaximumWidth(90);
    daysRow->addWidget(new QLabel(QStringLiteral("дн."), group));
    daysRow->addStretch();
    box->addLayout(daysRow);
    QLineEdit* message = addField(QStringLiteral("Mess"));
    message->setMinimumWidth(360);
    box->addWidget(message);
    box->addWidget(addBox(QStringLiteral("Dat"),
                          QStringLiteral("Добавить в сообщение день по который оплачено")));
    box->addWidget(
        addBox(QStringLiteral("id"), QStringLiteral("Добавить в сообщение текст и ID ")));
    box->addWidget(addField(QStringLiteral("idMess")));
    return group;
}

void PaymentSettingsWindow::showEvent(QShowEvent* event)
{
    const payments::PaymentSettings v =
        payments::readPaymentSettings(m_ctx.settings, settings::SchitReader::PaymentSettings);
    m_monthly->setChecked(v.mode == payments::FeeMode::Monthly);
    m_daily->setChecked(v.mode == payments::FeeMode::Daily);
    field(QStringLiteral("Month"))->setText(v.monthlyFee);
    field(QStringLiteral("Day"))->setText(v.dailyFee);
    box(QStringLiteral("Schit"))->setChecked(v.computeEnd);
    field(QStringLiteral("os"))->setText(v.messagePrice);
    box(QStringLiteral("Otp"))->setChecked(v.reminders.on);
    field(QStringLiteral("Za"))->setText(v.reminders.days);
    field(QStringLiteral("Mess"))->setText(v.reminders.text);
    box(QStringLiteral("Dat"))->setChecked(v.reminders.withDate);
    box(QStringLiteral("id"))->setChecked(v.reminders.withId);
    field(QStringLiteral("idMess"))->setText(v.reminders.idLabel);
    QDialog::showEvent(event);
}

void PaymentSettingsWindow::accept()
{
    payments::PaymentSettings v;
    v.mode = m_monthly->isChecked() ? payments::FeeMode::Monthly : payments::FeeMode::Daily;
    v.monthlyFee = field(QStringLiteral("Month"))->text();
    v.dailyFee = field(QStringLiteral("Day"))->text();
    v.computeEnd = box(QStringLiteral("Schit"))->isChecked();
    v.messagePrice = field(QStringLiteral("os"))->text();
    v.reminders.on = box(QStringLiteral("Otp"))->isChecked();
    v.reminders.days = field(QStringLiteral("Za"))->text();
    v.reminders.text = field(QStringLiteral("Mess"))->text();
    v.reminders.withDate = box(QStringLiteral("Dat"))->isChecked();
    v.reminders.withId = box(QStringLiteral("id"))->isChecked();
    v.reminders.idLabel = field(QStringLiteral("idMess"))->text();
    QString error;
    if (!payments::writePaymentSettings(m_ctx.settings, v, &error)) {
        m_ctx.asker.inform(error);
        return;
    }
    QDialog::accept();
}

} // namespace tavrel::ui
