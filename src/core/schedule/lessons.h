#pragma once
// The lessons of the timetable table `Ras`: one day of one class of one school, and the changes
// the timetable window and the homework entry make to it. Changes that move several numbers run
// in one transaction, so a failure leaves the day as it was.

#include "core/refs/subjects.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace tavrel::db {
class Database;
}

namespace tavrel::schedule {

// 1 Monday … 7 Sunday, as `Ras.dn` counts them.
constexpr int kFirstDay = 1;
constexpr int kLastSchoolDay = 6;
constexpr int kSunday = 7;

// "Понедельник" … "Воскресенье"; empty outside 1 … 7.
QString weekdayName(int weekday);

// The `dn` of a date.
inline int weekdayOf(const QDate& date)
{
    return date.dayOfWeek();
}

// The lessons of one class of one school on one weekday. Class and school names match ignoring
// letter case, as all name comparisons of the program do.
struct Day
{
    QString klass;
    QString school;
    int weekday = kFirstDay;
};

struct Lesson
{
    qint64 key = 0; // Ras.Schet
    int number = 0;
    QString subject;
    QString shortSubject;
    QString teacher;
    QString task;
};

// The day's lessons by number (rows with the same number in the order they were added).
std::optional<QList<Lesson>> loadDay(const db::Database& db, const Day& day,
                                     QString* error = nullptr);

// Appends a lesson numbered one past the day's count of lessons; its key.
std::optional<qint64> appendLesson(db::Database& db, const Day& day, const refs::Subject& subject,
                                   QString* error = nullptr);

// Moves the lessons numbered `number` and above one number on and puts the new lesson at
// `number`; its key.
std::optional<qint64> insertLesson(db::Database& db, const Day& day, int number,
                                   const refs::Subject& subject, QString* error = nullptr);

// Deletes one lesson and numbers what is left of `day` 1, 2, 3, … in lesson order.
bool deleteLesson(db::Database& db, qint64 key, const Day& day, QString* error = nullptr);

// The lessons numbered `first` take the number `second` and those numbered `second` take
// `first`; the others keep theirs.
bool swapLessons(db::Database& db, const Day& day, int first, int second, QString* error = nullptr);

// Changes of one lesson; nothing else moves.
bool setSubject(db::Database& db, qint64 key, const refs::Subject& subject,
                QString* error = nullptr);
bool setTeacher(db::Database& db, qint64 key, const QString& teacher, QString* error = nullptr);
bool setNumber(db::Database& db, qint64 key, int number, QString* error = nullptr);
bool setTask(db::Database& db, qint64 key, const QString& task, QString* error = nullptr);

// Empties the typed task of each of these lessons.
bool clearTasks(db::Database& db, const QList<qint64>& keys, QString* error = nullptr);

} // namespace tavrel::schedule
