#include "payment_settings.h"

#include <utility>

namespace tavrel::payments {
namespace {

const QString kSection = QStringLiteral("Opl");

QString onOff(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

PaymentSettings readPaymentSettings(const settings::Settings& settings,
                                    settings::SchitReader reader)
{
    PaymentSettings p;
    p.computeEnd = settings.paymentAccountText(reader) == u"1";
    p.mode =
        settings.value(kSection, QStringLiteral("How")) == u"1" ? FeeMode::Monthly : FeeMode::Daily;
    p.monthlyFee = settings.value(kSection, QStringLiteral("Month"));
    p.dailyFee = settings.value(kSection, QStringLiteral("Day"));
    p.messagePrice = settings.value(kSection, QStringLiteral("os"));
    p.reminders = sms::readReminders(settings);
    return p;
}

bool writePaymentSettings(const settings::Settings& settings, const PaymentSettings& values,
                          QString* error)
{
    const sms::Reminders& r = values.reminders;
    const std::pair<const char*, QString> keys[] = {
        {"Schit", onOff(values.computeEnd)},
        {"how", values.mode == FeeMode::Monthly ? QStringLiteral("1") : QStringLiteral("2")},
        {"Month", values.monthlyFee},
        {"Day", values.dailyFee},
        {"os", values.messagePrice},
        {"Otp", onOff(r.on)},
        {"Za", r.days},
        {"Mess", r.text},
        {"Dat", onOff(r.withDate)},
        {"id", onOff(r.withId)},
        {"idMess", r.idLabel},
    };
    for (const auto& [key, value] : keys)
        if (!settings.setValue(kSection, QLatin1String(key), value, error))
            return false;
    return true;
}

} // namespace tavrel::payments
