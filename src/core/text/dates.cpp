#include "dates.h"

namespace tavrel::text {

QString fullDate(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QString shortYearDate(const QDate& date)
{
    const QString full = fullDate(date);
    return full.isEmpty() ? full : full.left(6) + full.right(2);
}

QString dayMonth(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd.MM")) : QString();
}

QDate parseFullDate(const QString& text)
{
    const QString t = text.trimmed();
    QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("d.M.yyyy"));
    return d;
}

WeekRange weekOf(const QDate& day)
{
    const QDate monday = day.addDays(1 - day.dayOfWeek());
    return {monday, monday.addDays(6)};
}

WeekRange currentWeek()
{
    return weekOf(QDate::currentDate());
}

} // namespace tavrel::text
