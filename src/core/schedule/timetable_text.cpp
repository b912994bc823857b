#include "timetable_text.h"

#include "lessons.h"

#include "core/text/dates.h"

namespace tavrel::schedule {

QString accusativeDayName(int dn)
{
    static const char16_t* const names[] = {u"Понедельник", u"Вторник", u"Среду",
                                            u"Четверг",     u"Пятницу", u"Субботу"};
    if (dn < kFirstDay || dn > kLastSchoolDay)
        return {};
    return QString::fromUtf16(names[dn - kFirstDay]);
}

std::optional<QString> timetableText(const db::Database& db, const QString& scho,
                                     const QString& klass, int dn, const QDate& date,
                                     QString* error)
{
    const std::optional<QList<Lesson>> lessons = loadDay(db, {klass, scho, dn}, error);
    if (!lessons || lessons->isEmpty())
        return std::nullopt;
    constexpr QChar kCR = u'\r';
    QString text = QStringLiteral("Расписание на ") + accusativeDayName(dn) + u' ' +
                   text::fullDate(date) + kCR;
    for (const Lesson& lesson : *lessons)
        text += QString::number(lesson.number) + u'.' + lesson.shortSubject + kCR;
    return text;
}

} // namespace tavrel::schedule
