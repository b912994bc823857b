#pragma once
// The modem's serial port: opened at 115200 baud, 8N1, RTS/CTS handshake, DTR held off, switched
// to PDU mode, with the link that talks to the modem over it.

#include "modem_link.h"

#include <QSerialPort>
#include <QString>

namespace tavrel::gsm {

// The status texts of the modem channel.
inline const QString kModemConnected = QStringLiteral(" Модем подключен");
inline const QString kModemNotConnected = QStringLiteral(" Модем не подключен");
inline const QString kModemConnectFailed = QStringLiteral(" Не удалось подключиться к модему");

// What the port setup dialog chooses. Only the name is kept in the settings file; the rest
// lasts until the program ends.
struct PortSettings
{
    QString name = QStringLiteral("COM1");
    qint32 baudRate = QSerialPort::Baud115200;
    bool customSpeed = false; // use customBaud instead of baudRate
    qint32 customBaud = 0;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
    QSerialPort::FlowControl flowControl = QSerialPort::HardwareControl;

    qint32 effectiveBaud() const { return customSpeed && customBaud > 0 ? customBaud : baudRate; }
};

class SerialModem : public QObject
{
    Q_OBJECT

public:
    explicit SerialModem(QObject* parent = nullptr);

    const PortSettings& settings() const { return m_settings; }
    void setSettings(const PortSettings& settings) { m_settings = settings; }

    // Opens the named port with the current settings and opens the conversation (see
    // ModemLink::handshake): the modem is in PDU mode and answering when this returns true.
    // False with the system's reason, or "Модем не отвечает", and the port closed on failure.
    bool open(const QString& portName, QString* error);
    void close();
    bool isOpen() const { return m_port.isOpen(); }

    QSerialPort& port() { return m_port; }
    ModemLink& link() { return m_link; }

private:
    QSerialPort m_port;
    ModemLink m_link;
    PortSettings m_settings;
};

} // namespace tavrel::gsm
