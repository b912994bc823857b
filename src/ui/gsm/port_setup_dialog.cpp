#include "port_setup_dialog.h"
#include "ui/widgets/ok_cancel.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSerialPortInfo>

namespace tavrel::ui {
namespace {

// The speed box's entry that stands for the custom speed of the settings window.
constexpr int kCustomSpeed = -1;

const QList<int> kSpeeds = {1200,  2400,   4800,   9600,   19200, 38400,
                            57600, 115200, 230400, 460800, 921600};

} // namespace

PortSetupDialog::PortSetupDialog(const gsm::PortSettings& current, QWidget* parent)
    : QDialog(parent), m_current(current)
{
    setObjectName(QStringLiteral("PortSetupDialog"));
    setWindowTitle(QStringLiteral("Настройка порта"));
    auto* form = new QFormLayout(this);

    m_port = new QComboBox(this);
    m_port->setObjectName(QStringLiteral("port"));
    // A device the system does not list (a pseudo-terminal, a renamed adapter) can be typed in.
    m_port->setEditable(true);
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        m_port->addItem(info.portName() + QStringLiteral(" — ") + info.description(),
                        info.portName());
    const int known = m_port->findData(current.name);
    if (known >= 0)
        m_port->setCurrentIndex(known);
    else
        m_port->setEditText(current.name);
    form->addRow(QStringLiteral("Порт"), m_port);

    QList<std::pair<QString, int>> speeds;
    for (int speed : kSpeeds)
        speeds.append({QString::number(speed), speed});
    speeds.append({QStringLiteral("Custom"), kCustomSpeed});
    m_speed = addChoice(QStringLiteral("Скорость"), speeds,
                        current.customSpeed ? kCustomSpeed : current.baudRate);
    m_dataBits = addChoice(QStringLiteral("Биты данных"),
                           {{"5", QSerialPort::Data5},
                            {"6", QSerialPort::Data6},
                            {"7", QSerialPort::Data7},
                            {"8", QSerialPort::Data8}},
                           current.dataBits);
    m_parity = addChoice(QStringLiteral("Чётность"),
                         {{QStringLiteral("Нет"), QSerialPort::NoParity},
                          {QStringLiteral("Чёт"), QSerialPort::EvenParity},
                          {QStringLiteral("Нечёт"), QSerialPort::OddParity},
                          {QStringLiteral("Маркер"), QSerialPort::MarkParity},
                          {QStringLiteral("Пробел"), QSerialPort::SpaceParity}},
                         current.parity);
    m_stopBits = addChoice(QStringLiteral("Стоповые биты"),
                           {{"1", QSerialPort::OneStop},
                            {"1,5", QSerialPort::OneAndHalfStop},
                            {"2", QSerialPort::TwoStop}},
                           current.stopBits);
    m_flow = addChoice(QStringLiteral("Управление потоком"),
                       {{QStringLiteral("Нет"), QSerialPort::NoFlowControl},
                        {QStringLiteral("Аппаратное (RTS/CTS)"), QSerialPort::HardwareControl},
                        {QStringLiteral("Программное (XON/XOFF)"), QSerialPort::SoftwareControl}},
                       current.flowControl);

    auto* buttons = makeOkCancel(this);
    form->addRow(buttons);
}

QComboBox* PortSetupDialog::addChoice(const QString& name,
                                      const QList<std::pair<QString, int>>& items, int current)
{
    auto* box = new QComboBox(this);
    for (const auto& [text, value] : items)
        box->addItem(text, value);
    box->setCurrentIndex(std::max(0, box->findData(current)));
    static_cast<QFormLayout*>(layout())->addRow(name, box);
    return box;
}

gsm::PortSettings PortSetupDialog::chosen() const
{
    gsm::PortSettings s = m_current;
    const QString typed = m_port->currentText().trimmed();
    // A listed port carries its bare name; the shown text adds the description.
    s.name = m_port->currentIndex() >= 0 && m_port->itemText(m_port->currentIndex()) == typed
                 ? m_port->currentData().toString()
                 : typed;
    const int speed = m_speed->currentData().toInt();
    s.customSpeed = speed == kCustomSpeed;
    if (!s.customSpeed)
        s.baudRate = speed;
    s.dataBits = QSerialPort::DataBits(m_dataBits->currentData().toInt());
    s.parity = QSerialPort::Parity(m_parity->currentData().toInt());
    s.stopBits = QSerialPort::StopBits(m_stopBits->currentData().toInt());
    s.flowControl = QSerialPort::FlowControl(m_flow->currentData().toInt());
    return s;
}

} // namespace tavrel::ui
