#pragma once
// SendJournalWindow.OtpravGSM as a delivery channel: each outgoing row leaves through the modem as
// one SMS or as concatenated parts, UCS-2 unless the format asks for transliterated text.

#include "concatenation.h"
#include "core/sms/delivery_channel.h"

#include <optional>

namespace tavrel::db {
class Database;
}

namespace tavrel::gsm {

class ModemLink;
struct ModemTimeouts;
enum class SubmitOutcome;

// Why a dialogue ended without the modem's verdict, in Russian; empty for an accepted or refused
// message.
QString submitProblem(SubmitOutcome outcome, const ModemTimeouts& timeouts);

class ModemChannel : public sms::DeliveryChannel
{
public:
    ModemChannel(ModemLink& link, const db::Database& db) : m_link(link), m_db(db) {}

    // Sent only when the modem accepted every part. The message stops at its first refused or
    // unanswered part; the parts accepted until then come back with the result.
    sms::SendResult send(const QString& address, const QString& text) override;

    // Offers only the parts not accepted before, under the concatenation reference they had, so
    // the telephone joins old and new parts into one text. When the text now cuts into another
    // number of parts, the earlier ones cannot be joined to it and every part goes again.
    sms::SendResult sendRest(const QString& address, const QString& text,
                             const sms::EarlierParts& earlier) override;

    // The coding the format asks for: the 7-bit alphabet when email.trans is on (NULL is off).
    // Nothing, with the engine's message, when the format cannot be read.
    std::optional<int> coding(QString* error) const;

private:
    ModemLink& m_link;
    const db::Database& m_db;
    ConcatenationReference m_reference;
};

} // namespace tavrel::gsm
