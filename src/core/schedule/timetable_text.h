#pragma once
// The timetable of one weekday as the message dialog appends it to a message: a heading with the
// day's name in the accusative and the date, then one line per lesson, each line ended by CR.

#include <QDate>
#include <QString>

#include <optional>

namespace tavrel::db {
class Database;
}

namespace tavrel::schedule {

// "Понедельник", "Вторник", "Среду", "Четверг", "Пятницу", "Субботу" for `dn` 1 … 6; empty
// otherwise.
QString accusativeDayName(int dn);

// "Расписание на Среду 15.09.2010\r1.Алг\r2.Физ\r" for the lessons of weekday `dn` of the class
// and school (names matched ignoring letter case). Nothing when the day has no lesson, and
// nothing with *error set when the store fails.
std::optional<QString> timetableText(const db::Database& db, const QString& scho,
                                     const QString& klass, int dn, const QDate& date,
                                     QString* error = nullptr);

} // namespace tavrel::schedule
