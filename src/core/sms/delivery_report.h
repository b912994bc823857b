#pragma once
// What a delivery report (SMS-STATUS-REPORT) says about one message the modem sent.

#include <QDateTime>
#include <QString>

namespace tavrel::sms {

struct DeliveryReport
{
    int reference = 0;    // the message reference the modem gave the message ("+CMGS: <mr>")
    QString recipient;    // the number the message was addressed to
    QDateTime discharged; // when the message reached the phone, or when the network gave up
    int status = 0;       // TP-Status (TS 23.040 9.2.3.15)
};

// What a part's TP-Status means for the parent.
enum class DeliveryState {
    None,         // nothing to wait for: not sent by modem, or sent without a reference
    Waiting,      // no final report yet (none at all, or the network is still trying)
    Delivered,    // every part reached the phone
    NotDelivered, // the network gave up on a part
};

// 0x00-0x1F: the transaction completed; 0x20-0x3F: the network is still trying; anything else:
// it gave up.
inline DeliveryState stateOfStatus(int status)
{
    if (status >= 0 && status < 0x20)
        return DeliveryState::Delivered;
    if (status >= 0x20 && status < 0x40)
        return DeliveryState::Waiting;
    return DeliveryState::NotDelivered;
}

} // namespace tavrel::sms
