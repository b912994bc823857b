#pragma once
// The delivery loop of the send journal: each waiting row of the outgoing list goes out through
// the channel that is on, or by mail for an e-mail address; a row that went out is marked sent,
// the pupil's source records of the period are marked sent and the balance is charged.

#include "composition_request.h"
#include "core/common/operation_result.h"
#include "delivery_channel.h"
#include "outbox.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tavrel::db {
class Database;
}
namespace tavrel::settings {
class Settings;
}

namespace tavrel::sms {

// The ways out while a loop runs. `sms` is the gateway or the modem, whichever is switched on;
// without it nothing is sent at all, mail rows included. `openMail` is called at the loop's
// first e-mail row; the connection it opens serves the rest of the loop (null: mail rows fail
// with "Не удалось подключиться к email!", the SMS rows go on). `smsName` names the SMS channel
// in the sending records ("modem", "gateway").
struct DeliveryChannels
{
    DeliveryChannel* sms = nullptr;
    std::function<std::unique_ptr<DeliveryChannel>()> openMail;
    QString smsName = QStringLiteral("sms");
};

// The channel name of mail rows in the sending records.
inline const QString kMailChannelName = QStringLiteral("mail");

// Done: "Отправка завершена"; Stopped by the user: "Остановлено"; Failed when neither the
// modem nor the gateway is on (nothing happened), another workstation holds the list, the list
// was replaced, the store refused, or the SMS channel cannot go on.
struct DeliveryResult : OperationResult
{
    int sent = 0;
    int failed = 0;
    int skipped = 0;   // claimed by another run, or gone from the list
    int uncertain = 0; // may have gone out before a crash; left alone
};

// The loop's conversation with whoever runs it.
struct DeliveryHooks
{
    // Asked before each row; true ends the loop before that row.
    std::function<bool()> stopRequested;
    // Before each row: its place in the walk (0-based) and the list's length, for the counter
    // "Всего:k из n" and the progress bar.
    std::function<void(int position, int total)> beforeRow;
    // After each row that was attempted: its index in the request's rows, as it stands now.
    std::function<void(int index, const OutgoingRow& row, const SendResult& result)> afterRow;
    // A row left alone, and why.
    std::function<void(int index, const OutgoingRow& row, const QString& why)> skippedRow;
};

struct DeliveryRequest
{
    // The list as the journal shows it.
    QList<OutgoingRow> rows;
    // The rows to walk, as indexes into `rows`; empty walks all of them.
    QList<int> selection;
    bool selectedOnly = false;
    // The period the journal's pickers show at the moment of sending: the records of this
    // period are the ones marked sent.
    Period marking;
    // The composition the rows were read from (outboxGeneration); nothing takes the current one.
    std::optional<qint64> generation;
    // Rows that may have gone out before a crash are sent again; without it they are skipped.
    bool resendUncertain = false;
};

// SendJournalWindow.Otprav (all rows) and SendJournalWindow.Otprav1 (selected rows).
DeliveryResult deliver(db::Database& db, const settings::Settings& settings,
                       DeliveryRequest& request, const DeliveryChannels& channels,
                       const DeliveryHooks& hooks = {});

// The end of a loop in words: "Остановлено", "Отправка завершена", or the reason it broke.
QString deliveryEndText(const DeliveryResult& result);

// The pupil a row was written for, found by its number, class and first
// name; 0 when the row went to a second or third number or to an e-mail address (getschet).
qint64 pupilOfRow(const db::Database& db, const OutgoingRow& row, QString* error = nullptr);

// Marks every grade, message and homework record of the row's pupil in the
// period as sent. A row with no pupil of its own marks nothing (SetOtp).
bool markRecordsSent(db::Database& db, const OutgoingRow& row, const Period& period,
                     QString* error = nullptr);

// What charging takes from the settings: whether it is on ("Otp", "ost") and the price of one
// SMS ("Opl", "os"). A loop reads it once, not once a row.
struct ChargeRule
{
    bool on = false;
    QString price;
};
ChargeRule chargeRule(const settings::Settings& settings);

// Takes col × the price of one SMS off the balance of the pupil with the row's
// first name and number, when charging is on. Safe against a second workstation charging the
// same pupil at the same moment. A balance or price that is not a whole number, or a row
// without an SMS count, changes nothing (minusum).
bool chargeForRow(db::Database& db, const ChargeRule& rule, const OutgoingRow& row,
                  QString* error = nullptr);

// Settles the rows that may have gone out before a crash, once the user answered the question
// resendQuestion(): `resend` puts them back as waiting; otherwise they stay as they are, shown as
// uncertain and never sent again, and the records of their pupils in the period are marked sent
// so the next composition does not bring them back. All or nothing.
bool settleUncertain(db::Database& db, bool resend, const Period& period, QString* error = nullptr);

// "Удалить строку из списка": marks the row's records of the period as sent, so the report is
// never composed again, and removes the row; all or nothing.
bool deleteOutgoingRow(db::Database& db, const OutgoingRow& row, const Period& period,
                       QString* error = nullptr);

} // namespace tavrel::sms
