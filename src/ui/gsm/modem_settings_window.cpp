#include "modem_settings_window.h"

#include "port_setup_dialog.h"

#include "core/db/first_row.h"
#include "ui/app_context.h"
#include "ui/widgets/ok_cancel.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tavrel::ui {
namespace {

const QString kComPort = QStringLiteral("ComPort");
const QString kModem = QStringLiteral("Modem");

std::optional<gsm::PortSettings> runPortSetup(const gsm::PortSettings& current, QWidget* parent)
{
    PortSetupDialog dialog(current, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosen();
}

} // namespace

ModemSettingsWindow::ModemSettingsWindow(AppContext& ctx, gsm::SerialModem& modem, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_modem(modem), m_choosePort(runPortSetup)
{
    setObjectName(QStringLiteral("Form24"));
    setWindowTitle(QStringLiteral("Настройка отправки через модем"));
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    tabs->addTab(page, QStringLiteral("Настройка"));

    auto* form = new QFormLayout(page);
    auto* portRow = new QHBoxLayout;
    m_portLabel = new QLabel(QStringLiteral("не подключен"), page);
    m_portLabel->setObjectName(QStringLiteral("portLabel"));
    auto* choose = new QPushButton(QStringLiteral("Выбрать порт"), page);
    choose->setObjectName(QStringLiteral("BitBtn3"));
    connect(choose, &QPushButton::clicked, this, &ModemSettingsWindow::choosePort);
    portRow->addWidget(m_portLabel, 1);
    portRow->addWidget(choose);
    form->addRow(QStringLiteral("Порт:"), portRow);
    m_speed = new QLineEdit(page);
    m_speed->setObjectName(QStringLiteral("speed"));
    form->addRow(QStringLiteral("Скорость"), m_speed);
    m_modemOnly = new QCheckBox(QStringLiteral("Только через модем"), page);
    form->addRow(m_modemOnly);
    m_autoConnect = new QCheckBox(
        QStringLiteral("При запуске программы автоматически подсоединяться к модему"), page);
    form->addRow(m_autoConnect);

    auto* buttons = makeOkCancel(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
}

void ModemSettingsWindow::showEvent(QShowEvent* event)
{
    onActivated();
    QDialog::showEvent(event);
}

void ModemSettingsWindow::onActivated()
{
    m_modemOnly->setChecked(m_ctx.settings.isOn(kModem, QStringLiteral("Modem")));
    m_autoConnect->setChecked(m_ctx.settings.isOn(kModem, QStringLiteral("Auto")));
    m_portLabel->setText(m_ctx.settings.value(kComPort, QStringLiteral("Port")));
    m_speed->setText(m_ctx.settings.value(kComPort, QStringLiteral("Custom")));
}

void ModemSettingsWindow::choosePort()
{
    gsm::PortSettings current = m_modem.settings();
    current.name = m_ctx.settings.value(kComPort, QStringLiteral("Port"));
    const std::optional<gsm::PortSettings> chosen = m_choosePort(current, this);
    if (!chosen)
        return;
    m_modem.setSettings(*chosen);
    m_portLabel->setText(chosen->name);
    QString error;
    if (!m_ctx.settings.setValue(kComPort, QStringLiteral("Port"), chosen->name, &error))
        m_ctx.asker.inform(error);
}

void ModemSettingsWindow::accept()
{
    // The speed is checked before anything is stored, so a typing slip leaves the old settings.
    const QString speedText = m_speed->text().trimmed();
    bool isNumber = true;
    const int speed = speedText.isEmpty() ? 0 : speedText.toInt(&isNumber);
    if (!isNumber || speed < 0) {
        m_ctx.asker.inform(QStringLiteral("Скорость — целое число бод, например 115200. "
                                          "Настройки не сохранены."));
        return;
    }
    QString error;
    const bool stored =
        m_ctx.settings.setValue(kComPort, QStringLiteral("Port"), m_portLabel->text(), &error) &&
        m_ctx.settings.setValue(kComPort, QStringLiteral("Custom"), speedText, &error) &&
        m_ctx.settings.setOn(kModem, QStringLiteral("Modem"), m_modemOnly->isChecked(), &error) &&
        m_ctx.settings.setOn(kModem, QStringLiteral("Auto"), m_autoConnect->isChecked(), &error) &&
        db::writeFirstRow(m_ctx.db, QStringLiteral("email"), {QStringLiteral("modem")},
                          {m_modemOnly->isChecked()}, &error);
    if (!stored) {
        m_ctx.asker.inform(error);
        return;
    }
    if (speed > 0) {
        gsm::PortSettings s = m_modem.settings();
        s.customBaud = speed;
        m_modem.setSettings(s);
    }
    QDialog::accept();
}

} // namespace tavrel::ui
