#include "journal_entry.h"

#include "grade_sheet.h"

#include "core/db/database.h"
#include "core/grades/grade_store.h"

#include <QSqlQuery>

namespace tavrel::journal {

std::optional<QString> gradeForKey(int key, bool keypad)
{
    if (key >= Qt::Key_1 && key <= Qt::Key_9)
        return QString::number(key - Qt::Key_0);
    // Keys whose letter depends on the layout: the Latin code and the Russian letter's code.
    constexpr int kCyrillicEn = 0x041D; // Н
    constexpr int kCyrillicEf = 0x0424; // Ф
    switch (key) {
    case Qt::Key_0:
        return keypad ? QStringLiteral("H") : QStringLiteral("10");
    case Qt::Key_Minus:
        return keypad ? std::nullopt : std::optional<QString>(QStringLiteral("11"));
    case Qt::Key_Equal:
        return QStringLiteral("12");
    case Qt::Key_Y:
    case kCyrillicEn:
        return QStringLiteral("H");
    case Qt::Key_A:
    case kCyrillicEf:
        return QStringLiteral("HФ");
    default:
        return std::nullopt;
    }
}

bool isKeyGrade(const QString& grade)
{
    bool number = false;
    const int n = grade.toInt(&number);
    return (number && n >= 1 && n <= 12 && grade == QString::number(n)) ||
           grade == QStringLiteral("H") || grade == QStringLiteral("HФ");
}

QString appendGrade(const QString& cell, const QString& grade)
{
    return cell.isEmpty() ? grade : cell + u',' + grade;
}

QString dropLastGrade(const QString& cell)
{
    const qsizetype comma = cell.lastIndexOf(u',');
    return comma < 0 ? QString() : cell.left(comma);
}

std::optional<qint64> enterGrade(db::Database& db, const SheetGrade& grade, QString* error)
{
    grades::GradeRow row;
    row.pupilKey = grade.pupilKey;
    row.date = grade.date;
    row.subject = grade.subject;
    row.grade = grade.grade;
    row.note = grade.note == kNoNote ? QString() : grade.note;
    row.klass = grade.klass;
    row.school = grade.school;
    return grades::addGrade(db, row, error);
}

bool lastGradeOfDay(const db::Database& db, const DayOfPupil& day, std::optional<qint64>* key,
                    QString* error)
{
    const db::Dialect& d = db.dialect();
    const QString equals = QStringLiteral(" AND ");
    QString sql = QStringLiteral("SELECT Schet FROM Base WHERE Data = ? AND Ssil = ? AND ") +
                  d.equalsIgnoringCase(QStringLiteral("Predmet"), QStringLiteral("?"));
    QVariantList values{db.date(day.date), day.pupilKey, day.subject};
    const std::pair<QString, QString> optional[] = {{QStringLiteral("Klass"), day.klass},
                                                    {QStringLiteral("Scho"), day.school}};
    for (const auto& [column, value] : optional) {
        if (isAll(value))
            continue;
        sql += equals + d.equalsIgnoringCase(column, QStringLiteral("?"));
        values << value;
    }
    sql += QStringLiteral(" ORDER BY Schet DESC");
    QSqlQuery q = db.run(sql, values, error);
    if (!q.isActive())
        return false;
    *key = q.next() ? std::optional<qint64>(q.value(0).toLongLong()) : std::nullopt;
    return true;
}

} // namespace tavrel::journal
