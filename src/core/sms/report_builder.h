#pragma once
// One pupil's report: the text a parent receives and the rows of the outgoing list it makes.

#include "composition_data.h"
#include "message_format.h"
#include "outbox.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

namespace tavrel::settings {
class Settings;
}

namespace tavrel::sms {

// The payment reminder of section Opl.
struct Reminders
{
    bool on = false;
    QString days; // whole numbers of days before the paid-until date, separated by commas
    QString text;
    bool withDate = false;
    bool withId = false;
    QString idLabel;
};

// Otp, Za, Mess, Dat, id and idMess of section Opl.
Reminders readReminders(const settings::Settings& settings);

// What every report of one run is made from.
struct RunOptions
{
    SendSwitches switches;
    MessageFormat format;
    Reminders reminders;
    QString price; // of one SMS part, for the balance line
    Period period;
    QDate today;
};

// Reads the switches of sections Otp and Opl; the format comes from the store.
RunOptions readRunOptions(const settings::Settings& settings, const MessageFormat& format,
                          const CompositionRequest& request);

struct PupilReport
{
    QList<OutgoingRow> rows;
    int smsCount = 0; // counted even when no row is made
};

// The reports of one run.
class ReportComposer
{
public:
    ReportComposer(const RunOptions& options, const CompositionData& data)
        : m_options(options), m_data(data)
    {
    }

    // SendJournalWindow.vic (vic)
    PupilReport reportFor(const Pupil& pupil) const;

    // A date in the form the format asks for: dd.mm without the year, else dd.mm.yy when
    // asked, else dd.mm.yyyy.
    QString chosenDate(const QDate& day) const;

private:
    const RunOptions& m_options;
    const CompositionData& m_data;
    mutable QHash<qint64, QString> m_dates; // the few days of a run, each written once
};

// Lines of a report are separated by this character alone.
inline constexpr QChar kCR = u'\r';

// The SMS parts a report text of this length needs: 70 characters a part, 160 when
// transliterated.
int smsParts(qsizetype length, bool transliterated);

// A pupil's balance after paying for `parts` SMS at `price` each: the report's "Ост." line and
// the charge after sending. Nothing when the balance or price is not a whole number, or the
// result is too large to count with.
std::optional<qint64> balanceAfter(const QString& balance, qint64 parts, const QString& price);

} // namespace tavrel::sms
