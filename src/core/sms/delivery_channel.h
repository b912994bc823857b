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
    Stopped, // the loop must end here: a modem whose port hung up, or a modem that stopped
             // answering
};

// One part of a text that the channel accepted.
struct AcceptedPart
{
    int part = 1;  // 1-based
    int parts = 1; // of this many
    // The reference the modem gave the part, for matching its delivery report; none from
    // channels that give none.
    std::optional<int> reference;
    // When the modem said so: a report can only be about a part accepted before it came.
    QDateTime acceptedAt = QDateTime::currentDateTimeUtc();
};

// What went out of a row before: the parts accepted and the concatenation reference they carried.
struct EarlierParts
{
    int parts = 0;
    std::optional<int> concatenation;
    QList<int> accepted; // part numbers, 1-based
};

struct SendResult
{
    SendResult() = default;
    SendResult(SendOutcome o, QString m) : outcome(o), message(std::move(m)) {}

    SendOutcome outcome = SendOutcome::Failed;
    // For the user, in Russian: why the row was not sent. Empty when there is nothing to say
    // (a failed part is not reported row by row).
    QString message;
    // Parts accepted in this attempt, for channels that send a text in parts; the row's parts and
    // their concatenation reference come with them.
    QList<AcceptedPart> accepted;
    int parts = 0;
    std::optional<int> concatenation;
};

class DeliveryChannel
{
public:
    virtual ~DeliveryChannel() = default;

    // Sends `text` to `address` (a telephone number, or an e-mail address for the mail channel).
    // Every wait inside is bounded, and the caller's event loop keeps turning meanwhile, so the
    // window stays responsive and its stop button is noticed.
    virtual SendResult send(const QString& address, const QString& text) = 0;

    // Sends what did not go out before. A channel that sends a text whole sends it all again.
    virtual SendResult sendRest(const QString& address, const QString& text,
                                const EarlierParts& earlier)
    {
        Q_UNUSED(earlier);
        return send(address, text);
    }
};

} // namespace tavrel::sms
