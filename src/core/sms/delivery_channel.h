#pragma once
// One way out for the outgoing list's rows: the GSM modem, the internet gateway or mail. The
// delivery loop hands each waiting row to a channel and marks the row when the channel took it.

#include <QString>

namespace tavrel::sms {

enum class SendOutcome {
    Sent,    // the modem, gateway or mail server accepted the text
    Failed,  // this row stays waiting; the loop goes on with the next
    Stopped, // the loop must end here (a mail server that refuses on an open connection)
};

struct SendResult
{
    SendOutcome outcome = SendOutcome::Failed;
    // For the user, in Russian: why the row was not sent. Empty when there is nothing to say
    // (a failed part is not reported row by row).
    QString message;
};

class DeliveryChannel
{
public:
    virtual ~DeliveryChannel() = default;

    // Sends `text` to `address` (a telephone number, or an e-mail address for the mail channel).
    // Every wait inside is bounded, and the caller's event loop keeps turning meanwhile, so the
    // window stays responsive and its stop button is noticed.
    virtual SendResult send(const QString& address, const QString& text) = 0;
};

} // namespace tavrel::sms
