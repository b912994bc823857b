#pragma once
// What the send journal takes from the program's channel buttons: the SMS channel switched on by
// the modem or the gateway button, and a mail connection for one delivery loop.

#include "core/sms/delivery_channel.h"

#include <memory>
#include <optional>

namespace tavrel::ui {

class SendingChannels
{
public:
    virtual ~SendingChannels() = default;

    // The modem when its button is pressed, else the gateway when its button is pressed, else
    // null. The two buttons are never pressed together.
    virtual sms::DeliveryChannel* smsChannel() = 0;

    // A mail channel from the mailbox settings, kept for one loop; null when it cannot be made
    // (the reason has been shown).
    virtual std::unique_ptr<sms::DeliveryChannel> openMail() = 0;

    // Reads the delivery reports the modem keeps into the store: how many, or nothing with the
    // reason when the modem cannot be asked. Reports the modem announced are stored already.
    virtual std::optional<int> collectDeliveryReports(QString* error) = 0;
};

} // namespace tavrel::ui
