#pragma once
// SendJournalWindow.OtpravGSM as a delivery channel: each outgoing row leaves through the modem as
// one SMS or as concatenated parts, UCS-2 unless the format asks for transliterated text.

#include "concatenation.h"
#include "core/sms/delivery_channel.h"
#include "modem_link.h"

#include <optional>

namespace tavrel::db {
class Database;
}

namespace tavrel::gsm {

class ModemLink;
struct ModemTimeouts;
enum class SubmitOutcome;

// The loop's end when the port hung up or failed.
inline const QString kModemLinkLost = QStringLiteral("Связь с модемом прервана");
// The loop's end when the modem let this many dialogues in a row run out of time.
inline constexpr int kMostSilentDialogues = 3;
inline const QString kModemSilentStop = QStringLiteral("Модем не отвечает — отправка остановлена");

// Why a dialogue ended without the modem's verdict, in Russian; empty for an accepted or refused
// message.
QString submitProblem(SubmitOutcome outcome, const ModemTimeouts& timeouts);

class ModemChannel : public sms::DeliveryChannel
{
public:
    ModemChannel(ModemLink& link, const db::Database& db) : m_link(link), m_db(db) {}

    // Sent only when the modem accepted every part; each part asks for a delivery report, and the
    // accepted ones come back with their references. The message stops at its first refused or
    // unanswered part, and its row says why ("+CMS ERROR: n" and its meaning). Stopped, which ends
    // the loop, when the port hung up or failed, and when the modem let kMostSilentDialogues
    // dialogues in a row run out of time.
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
    void noteUnaccepted(SubmitOutcome outcome, const SubmitAnswer& answer, sms::SendResult& result);

    ModemLink& m_link;
    const db::Database& m_db;
    ConcatenationReference m_reference;
    int m_silentDialogues = 0; // in a row, across messages
};

} // namespace tavrel::gsm
