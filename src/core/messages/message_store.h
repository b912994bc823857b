#pragma once
// Message rows of table `Mess`: the message dialog's new rows, one per addressed pupil, and what
// the message view lists and changes.

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace tavrel::db {
class Database;
}

namespace tavrel::messages {

// A pupil a message is addressed to, with the class and school the row records.
struct Addressee
{
    qint64 pupilKey = 0;
    QString klass;
    QString school;
};

struct MessageRow
{
    qint64 key = 0; // Mess.Schet
    qint64 pupilKey = 0;
    QDate date;
    QString text;
    bool sent = false;
};

// Every pupil of the register, in order of entry.
std::optional<QList<Addressee>> everyPupil(const db::Database& db, QString* error = nullptr);
// The pupils of one class of one school (letter case ignored), in order of entry. A class or
// school left unchosen (empty) finds nobody.
std::optional<QList<Addressee>> classPupils(const db::Database& db, const QString& klass,
                                            const QString& school, QString* error = nullptr);
// The given pupils as they stand in the register now, in the order given; keys of pupils
// deleted meanwhile are left out.
std::optional<QList<Addressee>> pupilsByKey(const db::Database& db, const QList<qint64>& keys,
                                            QString* error = nullptr);

// One row per addressee with the date and the text, sent flag clear; all or none. The number
// of rows written.
std::optional<int> addMessages(db::Database& db, const QList<Addressee>& to, const QDate& date,
                               const QString& text, QString* error = nullptr);

// One pupil's messages from `from` to `to`, both included, by date and then in order of entry.
std::optional<QList<MessageRow>> loadMessages(const db::Database& db, qint64 pupilKey,
                                              const QDate& from, const QDate& to,
                                              QString* error = nullptr);

// The message editor's change to one row.
bool updateMessage(db::Database& db, qint64 key, const QDate& date, const QString& text,
                   QString* error = nullptr);

// Deletes every message with this text, letter case aside as in every comparison of the store,
// for every pupil and date; the number deleted.
std::optional<int> removeSameText(db::Database& db, const QString& text, QString* error = nullptr);

} // namespace tavrel::messages
