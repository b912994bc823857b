#pragma once
// The subject list's own operations: the editor's store and the exchange with a text file
// ("subject;short name" lines in Windows-1251 with CR LF line ends).

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tavrel::db {
class Database;
}

namespace tavrel::refs {

struct Subject
{
    QString name;      // Predmet
    QString shortName; // KratNaz
    bool operator==(const Subject&) const = default;
};

// Stores the editor's fields: a new row when `key` is empty, else a change of that row. Both
// fields are required ("Введите, пожалуйста, всё"); *message says why nothing was stored.
// The key of the stored row.
std::optional<qint64> saveSubject(db::Database& db, std::optional<qint64> key,
                                  const Subject& subject, QString* message);

// One line per subject, split at the first ";" (a line without one is all short name). Lines may
// end in CR LF, LF or CR; empty lines are passed over.
QList<Subject> parseSubjectFile(const QByteArray& bytes);

// The file text of the list in its order; nothing, with the reason, when a subject name cannot be
// written so that it reads back the same (a ";" or a line break in it, or a letter Windows-1251
// lacks).
std::optional<QByteArray> formatSubjectFile(const QList<Subject>& subjects,
                                            QString* message = nullptr);

// Replaces the whole list with the file's subjects in one transaction. A file that cannot be read
// or a line that cannot be stored leaves the old list as it was; *message says why.
bool loadSubjectFile(db::Database& db, const QString& path, QString* message);

// Writes the list in name order over the file; the old file is replaced only once the new one is
// complete.
bool saveSubjectFile(const db::Database& db, const QString& path, QString* message);

} // namespace tavrel::refs
