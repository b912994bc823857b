#pragma once
// The small name tables the rest of the program draws its names from: classes, schools,
// subjects, teachers, carriers, notes and message templates.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tavrel::db {
class Database;
}

namespace tavrel::refs {

enum class List { Classes, Schools, Subjects, Teachers, Carriers, Notes, Templates };

// One row of a list: its counter key and its values in the order of columns(list), as stored.
struct Row
{
    qint64 key = 0;
    QStringList values;
};

// The table of a list and its columns in the order the windows show them; the name comes first.
QString table(List list);
QStringList columns(List list);

// Every row in name order (Russian alphabetical, letter case ignored). Null values read as "".
std::optional<std::vector<Row>> load(const db::Database& db, List list, QString* error = nullptr);

// The names, trimmed, in name order: what the class and school selectors list.
QStringList names(const db::Database& db, List list, QString* error = nullptr);

// Appends a row; values in column order, missing ones left empty (null). The new key, or nothing
// with a message in Russian (an over-long value is refused before anything is written).
std::optional<qint64> append(db::Database& db, List list, const QStringList& values,
                             QString* error = nullptr);

// Changes one value of a row, for the lists edited in place.
bool setValue(db::Database& db, List list, qint64 key, int column, const QString& value,
              QString* error = nullptr);

// Deletes one row and nothing else; names copied elsewhere stay as they are.
bool remove(db::Database& db, List list, qint64 key, QString* error = nullptr);

// Adds a row as append() does. Classes, schools and teachers keep their names unique (letter
// case ignored, blanks kept): a taken name is refused with the list's own message ("Такой класс
// уже есть!" …) in *message. The new row's key.
std::optional<qint64> addRow(db::Database& db, List list, const QStringList& values,
                             QString* message);
// Renames a row, refusing a name taken in the unique lists ("Такой воспитатель уже есть!" …).
// The row itself never counts as taken, so a change of letter case goes through.
bool rename(db::Database& db, List list, qint64 key, const QString& name, QString* message);

} // namespace tavrel::refs
