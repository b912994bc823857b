#pragma once
// The paid-services window's "Отправить сообщение списку" (ToolButton6Click): one text
// of at most 70 characters to every pupil of the list, one UCS-2 SMS each, through the modem.
// A pupil is marked (otp) only when the modem accepted that pupil's message.

#include "core/payments/paid_services.h"

#include <QList>
#include <QString>

#include <functional>

namespace tavrel::db {
class Database;
}

namespace tavrel::gsm {

class ModemLink;

// The most characters the message input takes: one UCS-2 SMS.
inline constexpr int kListMessageLimit = 70;
// What the window shows when the sending ends, also after a stop or an error.
inline const QString kListMessageDone = QStringLiteral("Отправлено!");

// The input window's status panel: "  Осталось " and the characters left.
QString charactersLeftText(const QString& text);

struct ListMessageHooks
{
    // Asked before each row; true ends the sending before that row.
    std::function<bool()> stopRequested;
    // Before each row: its place (0-based) and the list's length, for the progress bar.
    std::function<void(int position, int total)> beforeRow;
    // After each attempted row: its index in the list and whether it was accepted and marked.
    std::function<void(int index, bool accepted)> afterRow;
};

struct ListMessageResult
{
    int accepted = 0;     // rows sent and marked
    int refused = 0;      // rows the modem refused; they stay unmarked
    bool stopped = false; // by the user
    // In Russian: why nothing or not everything was sent (no modem, port closed, modem silent,
    // text too long, a mark not written); empty when every row was tried.
    QString message;
};

// Sends `text` to the telephone of every row, in list order, waiting for the modem's verdict on
// each (bounded by the link's timeouts). A missing or closed modem sends and marks nothing.
// The sending ends early when the port closes or the modem stops answering.
ListMessageResult sendListMessage(ModemLink* link, db::Database& db,
                                  const QList<payments::ServiceRow>& rows, const QString& text,
                                  const ListMessageHooks& hooks = {});

} // namespace tavrel::gsm
