#pragma once
// Homework of the table `DZ`: one row per pupil, date and subject, waiting with a cleared sent
// flag until a report takes it. Each store for several pupils runs in one transaction.

#include "core/schedule/lessons.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace tavrel::db {
class Database;
}

namespace tavrel::homework {

// The subject label's text while no subject is chosen.
inline const QString kNoSubject = QStringLiteral("-");

// The longest task typed without timetable.
constexpr int kMaxTaskLength = 130;

// What is missing for homework without timetable: "Не ввели " followed by "домашнее задание "
// and/or "предмет"; empty when nothing is missing.
QString missingWarning(const QString& task, const QString& subject);

// The short name (`KratNaz`) of the subject of that full name; nothing, with a message, when the
// subject list does not hold it.
std::optional<QString> shortNameOf(const db::Database& db, const QString& subject,
                                   QString* error = nullptr);

// One row per pupil with the task and the subject's short name; the pupils' school and class are
// copied from their records.
bool storeWithoutTimetable(db::Database& db, const QList<qint64>& pupils, const QDate& date,
                           const QString& task, const QString& shortName, QString* error = nullptr);

// Replaces each pupil's homework of that date by one row per lesson, empty tasks included.
bool storeByTimetable(db::Database& db, const QList<qint64>& pupils, const QDate& date,
                      const QList<schedule::Lesson>& lessons, QString* error = nullptr);

struct Entry
{
    qint64 key = 0; // DZ.Schet
    QDate date;
    QString shortName;
    QString task;
    bool sent = false;
};

// The sent flag and single deletions go through core/records/record_rows.h.

// A pupil's homework from `from` to `to`, both included, in the order it was entered.
std::optional<QList<Entry>> load(const db::Database& db, qint64 pupil, const QDate& from,
                                 const QDate& to, QString* error = nullptr);

// Removes every pupil's homework of this task (letter case aside) on this date; other dates
// keep theirs.
bool removeEverywhere(db::Database& db, const QString& task, const QDate& date,
                      QString* error = nullptr);

} // namespace tavrel::homework
