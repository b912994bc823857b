#pragma once
// One way out for the outgoing list's rows: the GSM modem, the internet gateway or mail. The
// delivery loop hands each waiting row to a channel and marks the row when the channel took it.

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tavrel::sms {

enum class SendOutcome {
    Sent,    // the modem, gateway or mail server accepted the text
    Failed,  // this row stays waiting; the loop goes on with the next
    Stopped, // the loop must end here: a mail server that refuses on an open connection, a modem
             // whose port hung up, or a modem that stopped answering
};

// One part of a message that the modem accepted, with the reference the network will name it
// by in its delivery report.
struct AcceptedPart
{
    int part = 1;  // 1-based
    int parts = 1; // of the message
    std::optional<int> reference;
    // When the modem said so: a report can only be about a part accepted before it came.
    QDateTime acceptedAt = QDateTime::currentDateTimeUtc();
};

struct SendResult
{
    SendOutcome outcome = SendOutcome::Failed;
    // For the user, in Russian: why the row was not sent. Empty when there is nothing to say
    // (a failed part is not reported row by row).
    QString message;
    // The parts a modem accepted, in order; empty for the gateway and mail.
    QList<AcceptedPart> acceptedParts = {};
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
