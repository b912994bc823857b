#pragma once
// The serial port's setup dialog: one of the system's ports (or a typed device path), speed,
// data bits, parity, stop bits and flow control.

#include "gsm/serial_modem.h"

#include <QDialog>

class QComboBox;

namespace tavrel::ui {

class PortSetupDialog : public QDialog
{
    Q_OBJECT

public:
    // `current` fills the fields; the custom speed is offered as "Custom" when it is set.
    PortSetupDialog(const gsm::PortSettings& current, QWidget* parent);

    gsm::PortSettings chosen() const;

    QComboBox* portBox() const { return m_port; }
    QComboBox* speedBox() const { return m_speed; }
    QComboBox* dataBitsBox() const { return m_dataBits; }
    QComboBox* parityBox() const { return m_parity; }
    QComboBox* stopBitsBox() const { return m_stopBits; }
    QComboBox* flowBox() const { return m_flow; }

private:
    QComboBox* addChoice(const QString& name, const QList<std::pair<QString, int>>& items,
                         int current);

    gsm::PortSettings m_current;
    QComboBox* m_port = nullptr;
    QComboBox* m_speed = nullptr;
    QComboBox* m_dataBits = nullptr;
    QComboBox* m_parity = nullptr;
    QComboBox* m_stopBits = nullptr;
    QComboBox* m_flow = nullptr;
};

} // namespace tavrel::ui
