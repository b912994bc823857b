#include "homework_request.h"

#include "composition_data.h"
#include "message_format.h"
#include "report_builder.h"

#include "core/db/database.h"

#include <QSqlQuery>

namespace tavrel::sms {

qint64 pupilByPhone(const db::Database& db, const QString& number, QString* error)
{
    // An empty pattern would match every pupil.
    if (number.isEmpty())
        return 0;
    const QString sql =
        QStringLiteral("SELECT Schet FROM Ucheniki WHERE %1 ORDER BY Schet")
            .arg(db.dialect().likeIgnoringCase(QStringLiteral("Nomer"), QStringLiteral("?")));
    QString why;
    const auto key = db.scalar(sql, {db::likeSuffix(number.right(10))}, &why);
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return -1;
    }
    return key ? key->toLongLong() : 0;
}

std::optional<QString> homeworkAnswer(const db::Database& db, const QString& number,
                                      const QDate& day, QString* error)
{
    const qint64 key = pupilByPhone(db, number, error);
    if (key <= 0)
        return std::nullopt;
    // Read before the homework: a PostgreSQL connection keeps one result open at a time.
    const std::optional<StoredFormat> stored = loadFormat(db, error);
    if (!stored)
        return std::nullopt;
    QSqlQuery rows =
        db.run(QStringLiteral("SELECT PrKn, DZ FROM DZ WHERE Ssil = ? AND Data = ? ORDER BY Schet"),
               {key, db.date(day)}, error);
    if (!rows.isActive() || !rows.next())
        return std::nullopt;
    RunOptions options;
    options.format = stored->effective();
    const CompositionData noRecords;
    QString answer = QStringLiteral("ДЗ ") + ReportComposer(options, noRecords).chosenDate(day);
    do {
        const QString homework = rows.value(1).toString();
        if (!homework.isEmpty())
            answer += kCR + rows.value(0).toString() + u'-' + homework;
    } while (rows.next());
    return answer;
}

} // namespace tavrel::sms
