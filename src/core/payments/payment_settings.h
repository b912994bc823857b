#pragma once
// Section Opl of the settings file: the fee, the paid-until computation switch, the price of one
// SMS part and the expiry reminder added to reports.

#include "core/settings/settings.h"
#include "core/sms/report_builder.h"

#include <QString>

namespace tavrel::payments {

enum class FeeMode { Monthly, Daily };

struct PaymentSettings
{
    bool computeEnd = true;          // Schit, "Считать:"
    FeeMode mode = FeeMode::Monthly; // How: "1" monthly, anything else daily
    QString monthlyFee;              // Month, as typed (default "100")
    QString dailyFee;                // Day, as typed (default "5")
    QString messagePrice;            // os, "Цена за сообщение (руб.)"
    sms::Reminders reminders;        // Otp, Za, Mess, Dat, id, idMess
};

// Every key of the section with its default. `Schit` defaults to "1" for the payment entry and
// to "0" for the settings window.
PaymentSettings readPaymentSettings(const settings::Settings& settings,
                                    settings::SchitReader reader);

// Writes every key (BitBtn1Click): switches as "1"/"0", texts as typed, the fee mode
// under the key `how` as "1" or "2". False with a message in Russian when the file cannot be
// written.
bool writePaymentSettings(const settings::Settings& settings, const PaymentSettings& values,
                          QString* error = nullptr);

} // namespace tavrel::payments
