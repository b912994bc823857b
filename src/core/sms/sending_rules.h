#pragma once
// What is checked and said before a list goes out: the school's quiet hours, and what the
// sending will take (messages, SMS and money).

#include "outbox.h"

#include <QList>
#include <QString>
#include <QTime>

#include <optional>

namespace tavrel::settings {
class Settings;
}

namespace tavrel::sms {

// The hours in which parents are not to be disturbed ("Otp", "QuietFrom" and "QuietTo", as
// "22:00"); they may run over midnight.
struct QuietHours
{
    QTime from;
    QTime to;

    bool contains(const QTime& moment) const;
    // "Сейчас ночное время (22:00–08:00)."
    QString nowText() const;
};

// Nothing while either key is empty or not a time: quiet hours are off by default.
std::optional<QuietHours> quietHours(const settings::Settings& settings);
void setQuietHours(const settings::Settings& settings, const std::optional<QuietHours>& hours);

// The window's question inside quiet hours.
QString quietHoursQuestion(const QuietHours& hours);

// The rows a loop would send: waiting ones, of the selection when there is one.
QList<OutgoingRow> rowsToSend(const QList<OutgoingRow>& rows, const QList<int>& selection = {},
                              bool selectedOnly = false);

// "<N> сообщений, <M> SMS, около <X> руб." for the rows; the money is left out while the price of
// one SMS ("Opl", "os") is not a whole number.
QString costPreview(const QList<OutgoingRow>& rows, const settings::Settings& settings);

} // namespace tavrel::sms
