#pragma once
// Grades entered and deleted right in the month sheet: single keys for grades, and the cell
// text kept in step with what was stored.

#include <QDate>
#include <QString>

#include <optional>

namespace tavrel::db {
class Database;
}

namespace tavrel::journal {

// The note selector's first entry: no note.
inline const QString kNoNote = QStringLiteral("Нет");

// The grade a key enters (DBGridEh1KeyDown): digits on either keyboard, main 0 "10", minus
// "11", equals "12", Y/Н or the pad's 0 "H", A/Ф "HФ". Keys count by their code, so the Latin
// and the Russian layout give the same grade. Nothing for any other key.
std::optional<QString> gradeForKey(int key, bool keypad);

// Whether some key enters this grade: "1" … "12", "H" or "HФ".
bool isKeyGrade(const QString& grade);

// The cell after a grade was stored for its day: ",grade" appended, or the grade alone.
QString appendGrade(const QString& cell, const QString& grade);
// The cell after the day's last grade was deleted: the text after its last "," goes with it;
// a single grade leaves the cell empty.
QString dropLastGrade(const QString& cell);

// One grade entered in the sheet for the pupil of a line.
struct SheetGrade
{
    qint64 pupilKey = 0;
    QString klass;
    QString school;
    QDate date;
    QString subject;
    QString grade;
    QString note; // kNoNote or empty: no note
};

// Stores the grade as a new `Base` row, its sent flag clear. A grade wider than `Ocenka` is
// refused with the grade dialog's message and nothing is stored. The new row's key.
std::optional<qint64> enterGrade(db::Database& db, const SheetGrade& grade,
                                 QString* error = nullptr);

// Which grades a deletion in the sheet looks at: the pupil's grades of that day in the subject,
// within the chosen class and school ("Все" or empty: any).
struct DayOfPupil
{
    qint64 pupilKey = 0;
    QDate date;
    QString subject;
    QString klass;
    QString school;
};

// The key of the day's grade entered last into *key, or nothing there when the day has none.
// False with a message when the store failed.
bool lastGradeOfDay(const db::Database& db, const DayOfPupil& day, std::optional<qint64>* key,
                    QString* error = nullptr);

} // namespace tavrel::journal
