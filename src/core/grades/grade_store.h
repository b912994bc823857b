#pragma once
// Grade rows of table `Base`: the grade dialog's new rows and what the grade view lists and
// changes.

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace tavrel::db {
class Database;
}

namespace tavrel::grades {

struct GradeRow
{
    qint64 key = 0; // Base.Schet
    qint64 pupilKey = 0;
    QDate date;
    QString subject;
    QString grade; // empty when only a note was recorded
    QString note;  // empty when there is no note
    QString klass;
    QString school;
    bool sent = false;
};

// Stores a new grade with its sent flag left clear. An empty `prim` is stored as no note.
// A grade text wider than `Ocenka` is refused with a message saying so; nothing is written.
std::optional<qint64> addGrade(db::Database& db, const GradeRow& grade, QString* error = nullptr);

// One pupil's grades from `from` to `to`, both included, by date and then in order of entry.
std::optional<QList<GradeRow>> loadGrades(const db::Database& db, qint64 pupilKey,
                                          const QDate& from, const QDate& to,
                                          QString* error = nullptr);

// Writes the date, subject, grade and note of an existing row, as edited in the grade view.
bool updateGrade(db::Database& db, const GradeRow& grade, QString* error = nullptr);

// The message for a grade text that does not fit, or nothing when it fits.
std::optional<QString> gradeTooLong(const QString& grade);

} // namespace tavrel::grades
