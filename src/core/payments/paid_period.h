#pragma once
// The paid period of one pupil: the paid-until date computed from an amount, the days left, and
// how the period stands against today.

#include "payment_settings.h"

#include <QDate>
#include <QString>

#include <optional>

namespace tavrel::payments {

// Shown instead of a date when the fee leaves no price for one day.
inline const QString kFeeTooSmall = QStringLiteral("Абонентская плата слишком мала для расчёта");

// What the payment entry computes with, read from section Opl as the entry reads it.
struct FeeTerms
{
    bool computeEnd = true;
    FeeMode mode = FeeMode::Monthly;
    qint64 monthlyFee = 100;
    qint64 dailyFee = 5;
};

// Schit (default "1"), How, Month and Day; a fee that is not a whole number counts as 0.
FeeTerms readFeeTerms(const settings::Settings& settings);

struct PaidUntil
{
    // The new "По дату:"; nothing when the picker keeps its date (computation off, or the fee
    // too small: then `problem` says why).
    std::optional<QDate> end;
    QString problem;
};

// The payment entry's computation (Edit2Change). A is the amount, 0 when the text is not
// a whole number. Monthly: the price of a day P = fee div (days of the start date's month),
// days = A div P - 2. Daily: days = A div fee. End = from + days.
PaidUntil computePaidUntil(const FeeTerms& terms, const QDate& from, const QString& amountText);

// Whether a day fits the store's dates (years 1 to 9999).
bool isStorableDate(const QDate& day);

// How a period stands against today; the journal paints its rows by it.
enum class PeriodState {
    None,      // no paid-until date: white
    Paid,      // ends after today: green
    EndsToday, // ends today: yellow
    Expired,   // ended before today: red
};
PeriodState periodState(const QDate& paidUntil, const QDate& today);

// The journal's status line for a row (obnovst): " Осталось дней: N тел. NUMBER", N
// negative ("-" in front) for an expired period. Nothing for a row without a paid-until date:
// the panel then keeps its text.
std::optional<QString> rowStatusText(const QDate& paidUntil, const QString& phone,
                                     const QDate& today);

// The extension dialog's number of days; nothing when the text is not a whole number, and then
// the dialog shows kExtensionDaysPrompt.
inline const QString kExtensionDaysPrompt =
    QStringLiteral("Введите, пожалуйста, количество дней на которое хотите продлить оплату");
std::optional<int> extensionDays(const QString& text);

} // namespace tavrel::payments
