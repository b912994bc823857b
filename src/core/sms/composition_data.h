#pragma once
// Everything one composition reads from the store, loaded in a few statements: the period's
// unsent records, the pupils, the subjects and, when asked, tomorrow's timetable. The look-ups
// the reports need are answered from memory.

#include "composition_request.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <unordered_map>

namespace tavrel::db {
class Database;
}

namespace tavrel::sms {

struct Pupil
{
    qint64 key = 0;
    QString school;
    QString klass;
    QString surname;
    QString firstName;
    QString patronymic;
    std::optional<QString> phone;
    QString phone2;
    QString phone3;
    QString email;
    std::optional<QString> personalId;
    QDate paidUntil;
    QString balance; // trimmed; "0" when never set

    QString phoneText() const { return phone.value_or(QString()); }
};

// `order` is the row key: the order of entry.
struct Grade
{
    qint64 order = 0;
    QDate date;
    QString subject;
    QString grade;
    QString note;
    int subjectRank = 0; // place of the subject in Russian alphabetical order, letter case aside
};

struct Message
{
    qint64 order = 0;
    QDate date;
    QString text;
};

struct Homework
{
    qint64 order = 0;
    QDate date;
    std::optional<QString> text;
    std::optional<QString> subject;
};

// Each list in the order its block takes: grades by day, subject and entry; messages by day and
// entry; homework by entry.
struct PupilRecords
{
    QList<Grade> grades;
    QList<Message> messages;
    QList<Homework> homework;
    bool inScope = false; // at least one record lies in the chosen school and class
};

class CompositionData
{
public:
    // `timetableDay` is the weekday (1 = Monday … 7 = Sunday) whose lessons are loaded, or 0
    // when no report looks at the timetable.
    bool load(const db::Database& db, const CompositionRequest& request, int timetableDay,
              QString* error);

    // The pupils with an unsent record in the period and scope, by key (Zapros).
    QList<qint64> pupilsWithUnsentRecords() const;

    const Pupil* pupil(qint64 key) const;
    const PupilRecords& records(qint64 key) const;

    // The paid-until date, or 01.01.2001 for a pupil without one (GetOpl).
    QDate paidUntilOf(qint64 key) const;
    // The tariff of the first pupil whose main number is this one ("-" when
    // that pupil has none); nothing when no pupil has it (gettarif).
    std::optional<QString> tariffOf(const QString& number) const;
    // Whether more than one pupil has this main number (serchdub).
    bool sharesMainNumber(const QString& number) const;
    // The name a grade group's subject gets in the report (PolPr).
    QString reportSubjectName(const QString& subject, bool shortNames) const;

    // Whether the subject stands in tomorrow's lessons of the pupil's school and class.
    bool inTomorrowsTimetable(const Pupil& pupil, const std::optional<QString>& subject) const;

    static QString fold(const QString& text) { return text.toLower(); }

private:
    struct NumberInfo
    {
        int pupils = 0;
        QString tariff; // of the pupil with the lowest key
    };
    struct SubjectNames
    {
        QString full;
        QString shortName;
    };

    bool loadPupils(const db::Database& db, QString* error);
    bool loadSubjects(const db::Database& db, QString* error);
    bool loadTimetable(const db::Database& db, int weekday, QString* error);
    bool loadRecords(const db::Database& db, const CompositionRequest& request, QString* error);
    void rankSubjects(const QStringList& subjects);
    void sortRecords();
    void nameRecordSubjects();

    QHash<qint64, Pupil> m_pupils;
    QHash<QString, NumberInfo> m_numbers;
    QHash<QString, SubjectNames> m_subjects;
    QStringList m_recordSubjects;                      // as spelled in the records
    QHash<QString, SubjectNames> m_recordSubjectNames; // those of them that are in m_subjects
    QHash<QString, QSet<QString>> m_lessons; // school and class folded → short subject names folded
    // Node-based, so that a pupil's records stay where they are while others are added.
    std::unordered_map<qint64, PupilRecords> m_records;
};

} // namespace tavrel::sms
