#include "paid_period.h"

#include "core/text/numbers.h"

#include <limits>

namespace tavrel::payments {
namespace {

const QString kAmountTooLarge = QStringLiteral("Сумма слишком велика для расчёта");

} // namespace

FeeTerms readFeeTerms(const settings::Settings& settings)
{
    const PaymentSettings s = readPaymentSettings(settings, settings::SchitReader::PaymentEntry);
    return {s.computeEnd, s.mode, text::toLongOr(s.monthlyFee), text::toLongOr(s.dailyFee)};
}

PaidUntil computePaidUntil(const FeeTerms& terms, const QDate& from, const QString& amountText)
{
    if (!terms.computeEnd || !from.isValid())
        return {};
    const qint64 amount = text::toLongOr(amountText);
    qint64 days = 0;
    if (terms.mode == FeeMode::Monthly) {
        const qint64 pricePerDay = terms.monthlyFee / from.daysInMonth();
        if (pricePerDay <= 0)
            return {std::nullopt, kFeeTooSmall};
        // The two days less are the computation as the office has always used it: 100 a month
        // from the 1st of a 31-day month pays to the 1st of the next.
        days = amount / pricePerDay - 2;
    } else {
        if (terms.dailyFee <= 0)
            return {std::nullopt, kFeeTooSmall};
        days = amount / terms.dailyFee;
    }
    const QDate end = from.addDays(days);
    if (!isStorableDate(end))
        return {std::nullopt, kAmountTooLarge};
    return {end, QString()};
}

bool isStorableDate(const QDate& day)
{
    return day.isValid() && day.year() >= 1 && day.year() <= 9999;
}

PeriodState periodState(const QDate& paidUntil, const QDate& today)
{
    if (!paidUntil.isValid())
        return PeriodState::None;
    if (paidUntil == today)
        return PeriodState::EndsToday;
    return paidUntil < today ? PeriodState::Expired : PeriodState::Paid;
}

std::optional<QString> rowStatusText(const QDate& paidUntil, const QString& phone,
                                     const QDate& today)
{
    if (!paidUntil.isValid())
        return std::nullopt;
    return QStringLiteral(" Осталось дней: ") + QString::number(today.daysTo(paidUntil)) +
           QStringLiteral(" тел. ") + phone;
}

std::optional<int> extensionDays(const QString& text)
{
    const std::optional<qint64> days = text::wholeNumber(text);
    if (!days || *days < std::numeric_limits<int>::min() || *days > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*days);
}

} // namespace tavrel::payments
