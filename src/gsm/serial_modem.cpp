#include "serial_modem.h"

namespace tavrel::gsm {

SerialModem::SerialModem(QObject* parent) : QObject(parent), m_port(this), m_link(this)
{
    m_link.attach(&m_port);
    // A hang-up (the port reads end-of-file, which Qt reports as a read error) or a pulled
    // adapter leaves the port open but dead; closed, it tells every waiting dialogue at once.
    connect(&m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        if ((e == QSerialPort::ResourceError || e == QSerialPort::ReadError) && m_port.isOpen())
            m_port.close();
    });
}

bool SerialModem::open(const QString& portName, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("Порт «%1»: %2").arg(portName, why);
        m_port.close();
        return false;
    };
    if (m_port.isOpen())
        m_port.close();
    m_settings.name = portName;
    m_port.setPortName(portName);
    if (!m_port.open(QIODevice::ReadWrite))
        return fail(m_port.errorString());
    if (!m_port.setBaudRate(m_settings.effectiveBaud()) ||
        !m_port.setDataBits(m_settings.dataBits) || !m_port.setParity(m_settings.parity) ||
        !m_port.setStopBits(m_settings.stopBits) || !m_port.setFlowControl(m_settings.flowControl))
        return fail(m_port.errorString());
    // A pseudo-terminal or a USB adapter without modem-control lines refuses DTR; the modem
    // works without it.
    m_port.setDataTerminalReady(false);
    m_port.clearError();
    // Whatever the port still held from before this program opened it is no answer of ours.
    m_port.clear(QSerialPort::Input);
    m_port.clearError();
    QString why;
    if (!m_link.handshake(&why)) {
        if (error)
            *error = why;
        m_port.close();
        return false;
    }
    return true;
}

void SerialModem::close()
{
    m_port.close();
}

} // namespace tavrel::gsm
