#pragma once
// Date forms shown to users and written into reports and files, and the week range of the views.

#include <QDate>
#include <QString>

namespace tavrel::text {

// "dd.mm.yyyy": every date the user sees.
QString fullDate(const QDate& date);

// "dd.mm.yy": the first six characters of the full form followed by its last two.
QString shortYearDate(const QDate& date);

// "dd.mm": the day and month alone.
QString dayMonth(const QDate& date);

// Reads "dd.mm.yyyy" (also "d.m.yyyy"); an invalid QDate when the text is not a date.
QDate parseFullDate(const QString& text);

struct WeekRange
{
    QDate monday;
    QDate sunday;
};

// Monday and Sunday of the week that holds the given day.
WeekRange weekOf(const QDate& day);

// Monday and Sunday of the current week.
WeekRange currentWeek();

} // namespace tavrel::text
