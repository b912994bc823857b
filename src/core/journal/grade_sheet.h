#pragma once
// The monthly grade sheet: one line per pupil, one cell per day of the month holding that day's
// grades in one subject. It is built in memory from `Base` and `Ucheniki` for each request, so
// workstations sharing one database never see each other's sheets and nothing is left behind.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace tavrel::db {
class Database;
}

namespace tavrel::journal {

// The selectors' entry that stands for every class or every school.
inline const QString kAll = QStringLiteral("Все");
inline constexpr int kMaxDays = 31;

// Whether a class or school selector text means no restriction ("Все", or nothing chosen).
bool isAll(const QString& selection);

struct SheetRequest
{
    int year = 0;
    int month = 0;  // 1 … 12
    QString school; // kAll or empty: every school
    QString klass;  // kAll or empty: every class
    QString subject;
};

struct SheetRow
{
    qint64 pupilKey = 0; // Base.Ssil / Ucheniki.Schet
    QString school;
    QString klass;
    QString surname; // empty when the pupil's row is gone
    QString firstName;
    QString patronymic;
    QDate paidUntil;                    // Ucheniki.po; null when none
    QString subject;                    // filled by the all-subjects sheet only
    std::array<QString, kMaxDays> days; // "5,4-,H": the day's grades in the order of entry
};

// The sheet of one subject (Obnov): the month's grades merged per pupil and day, in the order
// of entry; with a named class and school also that class's pupils without grades. Grades whose
// pupil row is gone are listed with empty names. Sorted by surname and first name.
std::optional<QList<SheetRow>> buildSheet(const db::Database& db, const SheetRequest& request,
                                          QString* error = nullptr);

// The sheet of every subject in `subjects` (ToolButton13Click): one line per pupil and subject
// graded in the month; a pupil of a named class and school with no grade in any of them gets one
// line without subject. The request's subject is not used.
std::optional<QList<SheetRow>> buildAllSubjectsSheet(const db::Database& db,
                                                     const SheetRequest& request,
                                                     const QStringList& subjects,
                                                     QString* error = nullptr);

// The lines a journal that hides unpaid pupils shows: paid until `today` or later.
QList<SheetRow> paidRows(const QList<SheetRow>& rows, const QDate& today);

// The number of days of the month; 0 for a month that does not exist.
int daysInMonth(int year, int month);

} // namespace tavrel::journal
