#pragma once
// Pupils and their unsent records written straight into a test store, and the sample report
// that the composition and command-line tests share, with its format and settings.

#include "core/db/database.h"
#include "core/settings/settings.h"
#include "core/sms/message_format.h"

#include <QDate>
#include <QSqlQuery>
#include <QString>

#include <memory>

namespace tavrel::test {

// A null QString is stored as NULL.
struct NewPupil
{
    QString school = QStringLiteral("Школа №5");
    QString klass = QStringLiteral("9А");
    QString surname = QStringLiteral("Иванов");
    QString firstName = QStringLiteral("Петр");
    QString patronymic = QStringLiteral("Сергеевич");
    QString phone = QStringLiteral("79001234567");
    QString phone2;
    QString phone3;
    QString email;
    QString tariff = QStringLiteral("Третий");
    QString personalId;
    QString balance = QStringLiteral("100");
    QDate paidUntil = QDate(2099, 12, 31);
};

class SchoolRecords
{
public:
    explicit SchoolRecords(db::Database& db) : m_db(db) {}

    // The school and class that the records written from now on carry.
    void setPlace(const QString& school, const QString& klass)
    {
        m_school = school;
        m_klass = klass;
    }

    // Each returns the new row's key, or -1 after a failed write.
    qint64 pupil(const NewPupil& p = {}) const
    {
        return insert("Ucheniki",
                      "Scho, Klass, Fam, Ima, Otch, Nomer, Nomer2, Nomer3, Email, Tarif, Pass, "
                      "summa, po",
                      {p.school, p.klass, p.surname, p.firstName, p.patronymic, p.phone, p.phone2,
                       p.phone3, p.email, p.tariff, p.personalId, p.balance,
                       m_db.date(p.paidUntil)});
    }
    qint64 grade(qint64 pupil, const QDate& day, const QString& subject, const QString& grade,
                 const QString& note = QString(), bool sent = false) const
    {
        return insert("Base", "Ssil, Scho, Klass, Data, Predmet, Ocenka, Prim, Otp",
                      {pupil, m_school, m_klass, m_db.date(day), subject, grade, note, sent});
    }
    qint64 message(qint64 pupil, const QDate& day, const QString& text) const
    {
        return insert("Mess", "Ssil, Scho, Klass, Data, Mess, Otp",
                      {pupil, m_school, m_klass, m_db.date(day), text, false});
    }
    qint64 homework(qint64 pupil, const QDate& day, const QString& subject,
                    const QString& text) const
    {
        return insert("DZ", "Ssil, Scho, Klass, Data, PrKn, DZ, Otp",
                      {pupil, m_school, m_klass, m_db.date(day), subject, text, false});
    }
    qint64 lesson(const QString& school, const QString& klass, int weekday,
                  const QString& subject) const
    {
        return insert("Ras", "Scho, Klass, dn, por, predmet, prkn",
                      {school, klass, weekday, 1, subject, subject});
    }
    qint64 subject(const QString& name, const QString& shortName) const
    {
        return insert("Predmets", "Predmet, KratNaz", {name, shortName});
    }

private:
    qint64 insert(const char* table, const char* columns, const QVariantList& values) const
    {
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)%4")
                                .arg(QLatin1String(table), QLatin1String(columns),
                                     QStringList(values.size(), QStringLiteral("?")).join(u", "),
                                     m_db.dialect().returningKeyClause());
        QSqlQuery q = m_db.run(sql, values);
        if (!q.isActive())
            return -1;
        if (!m_db.dialect().returningKeyClause().isEmpty())
            return q.next() ? q.value(0).toLongLong() : -1;
        return q.lastInsertId().toLongLong();
    }

    db::Database& m_db;
    QString m_school = QStringLiteral("Школа №5");
    QString m_klass = QStringLiteral("9А");
};

// The sample report's format: header «Школа №5», class, surname and first name, a date
// before each subject's grades, full dates, message dates; telephone and balance on, two roubles
// an SMS.
inline sms::MessageFormat exampleFormat()
{
    using sms::Flag;
    sms::MessageFormat f;
    f.header = QStringLiteral("Школа №5");
    for (Flag on :
         {Flag::ClassName, Flag::Surname, Flag::FirstName, Flag::WithYear, Flag::MessageDates})
        f.set(on, true);
    return f;
}

inline void exampleSettings(const settings::Settings& s)
{
    s.setValue(QStringLiteral("Otp"), QStringLiteral("tel"), QStringLiteral("1"));
    s.setValue(QStringLiteral("Otp"), QStringLiteral("ost"), QStringLiteral("1"));
    s.setValue(QStringLiteral("Opl"), QStringLiteral("os"), QStringLiteral("2"));
}

// The store of a data folder, opened with the sample report's format and settings; null with
// the reason on failure.
inline std::unique_ptr<db::Database> openExampleFolder(const QString& folder, QString* error)
{
    std::unique_ptr<db::Database> db = db::Database::open(folder, {}, error);
    if (!db)
        return nullptr;
    exampleSettings(settings::Settings(folder));
    if (!sms::saveFormat(*db, exampleFormat(), error))
        return nullptr;
    return db;
}

// The sample report's records for one pupil in the week of 10.05.2010; returns the pupil's key.
inline qint64 exampleRecords(const SchoolRecords& school, const NewPupil& pupil = {})
{
    const qint64 key = school.pupil(pupil);
    school.grade(key, QDate(2010, 5, 12), QStringLiteral("Алгебра"), QStringLiteral("5"));
    school.grade(key, QDate(2010, 5, 12), QStringLiteral("Алгебра"), QStringLiteral("4"),
                 QStringLiteral("к/р"));
    school.grade(key, QDate(2010, 5, 13), QStringLiteral("Физика"), QStringLiteral("3"));
    school.message(key, QDate(2010, 5, 12), QStringLiteral("Собрание в пятницу"));
    school.homework(key, QDate(2010, 5, 12), QStringLiteral("Алгебра"), QStringLiteral("№125"));
    return key;
}

inline const QString kExampleReport =
    QStringLiteral("Школа №5\r9А Иванов Петр\r12.05.2010 Алгебра-5;4(к/р)\r13.05.2010 Физика-3\r"
                   "12.05.2010-Собрание в пятницу\rДЗ 12.05.2010\rАлгебра-№125\rОст.96");

} // namespace tavrel::test
