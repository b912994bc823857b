#include "reference_list.h"

#include "core/db/database.h"
#include "core/db/schema.h"

#include <QSqlQuery>

namespace tavrel::refs {
namespace {

struct ListDef
{
    const char* table;
    std::initializer_list<const char*> columns;
    const char* takenOnAdd;    // duplicate message on add; null for lists that allow duplicates
    const char* takenOnRename; // duplicate message on rename
};

const ListDef& def(List list)
{
    static const ListDef kClasses{"Klass",
                                  {"Klass", "profil", "klruk", "dopinf"},
                                  "Такой класс уже есть!",
                                  "Такой класс уже есть!"};
    static const ListDef kSchools{"Scho",
                                  {"Scho", "tip", "adress", "director"},
                                  "Такая школа уже есть!",
                                  "Такая школа уже есть!"};
    static const ListDef kSubjects{"Predmets", {"Predmet", "KratNaz"}, nullptr, nullptr};
    // Teachers are called "воспитатели" when renaming: the word the list's table is named for.
    static const ListDef kTeachers{"vosp",
                                   {"vosp", "telmob", "teldom", "special", "dopinf"},
                                   "Такой учитель уже есть!",
                                   "Такой воспитатель уже есть!"};
    static const ListDef kCarriers{"operators", {"Operator", "Nastr"}, nullptr, nullptr};
    static const ListDef kNotes{"Prim", {"Prim"}, nullptr, nullptr};
    static const ListDef kTemplates{"Shab", {"Shab"}, nullptr, nullptr};
    switch (list) {
    case List::Classes:
        return kClasses;
    case List::Schools:
        return kSchools;
    case List::Subjects:
        return kSubjects;
    case List::Teachers:
        return kTeachers;
    case List::Carriers:
        return kCarriers;
    case List::Notes:
        return kNotes;
    case List::Templates:
        return kTemplates;
    }
    return kNotes;
}

QString nameColumn(List list)
{
    return QLatin1String(*def(list).columns.begin());
}

void setMessage(QString* target, const QString& text)
{
    if (target)
        *target = text;
}

// The store refuses an over-long text with an engine message; the user gets ours instead.
bool fitsWidths(List list, const QStringList& columns, const QStringList& values, QString* error)
{
    for (qsizetype i = 0; i < values.size() && i < columns.size(); ++i) {
        const int width = db::textWidth(table(list), columns[i]);
        if (width <= 0 || values[i].size() <= width)
            continue;
        setMessage(error, QStringLiteral("Текст длиннее %1 знаков не помещается: «%2…»")
                              .arg(width)
                              .arg(values[i].left(30)));
        return false;
    }
    return true;
}

// A value left empty is stored as null, except a name: an empty name is found like any other.
QVariant textValue(const QString& value, bool isName)
{
    if (value.isNull())
        return isName ? QVariant(QStringLiteral("")) : QVariant(QMetaType::fromType<QString>());
    return value;
}

// Whether another row of the list has this name; nothing when the store cannot tell.
std::optional<bool> nameTaken(const db::Database& db, List list, const QString& name,
                              qint64 exceptKey, QString* error)
{
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 AND Schet <> ?")
                            .arg(table(list), db.dialect().equalsIgnoringCase(nameColumn(list),
                                                                              QStringLiteral("?")));
    const auto n = db.scalar(sql, {name, exceptKey}, error);
    if (!n)
        return std::nullopt;
    return n->toLongLong() > 0;
}

} // namespace

QString table(List list)
{
    return QLatin1String(def(list).table);
}

QStringList columns(List list)
{
    QStringList out;
    for (const char* c : def(list).columns)
        out << QLatin1String(c);
    return out;
}

std::optional<std::vector<Row>> load(const db::Database& db, List list, QString* error)
{
    const QStringList cols = columns(list);
    const QString sql =
        QStringLiteral("SELECT Schet, %1 FROM %2 ORDER BY %3, Schet")
            .arg(cols.join(u", "), table(list), db.dialect().russianOrder(nameColumn(list)));
    QSqlQuery q = db.run(sql, {}, error);
    if (!q.isActive())
        return std::nullopt;
    std::vector<Row> rows;
    while (q.next()) {
        Row r{q.value(0).toLongLong(), {}};
        for (int i = 1; i <= cols.size(); ++i)
            r.values << q.value(i).toString();
        rows.push_back(std::move(r));
    }
    return rows;
}

QStringList names(const db::Database& db, List list, QString* error)
{
    QStringList out;
    if (const auto rows = load(db, list, error))
        for (const Row& r : *rows)
            out << r.values.first().trimmed();
    return out;
}

std::optional<qint64> append(db::Database& db, List list, const QStringList& values, QString* error)
{
    const QStringList cols = columns(list).mid(0, values.size());
    if (cols.isEmpty() || !fitsWidths(list, cols, values, error))
        return std::nullopt;
    QVariantList bound;
    for (qsizetype i = 0; i < cols.size(); ++i)
        bound << textValue(values[i], i == 0);
    QStringList marks;
    marks.fill(QStringLiteral("?"), cols.size());
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)%4")
                            .arg(table(list), cols.join(u", "), marks.join(u", "),
                                 db.dialect().returningKeyClause());
    QString why;
    QSqlQuery q = db.run(sql, bound, &why);
    if (!q.isActive()) {
        setMessage(error, QStringLiteral("Не удалось добавить запись: %1").arg(why));
        return std::nullopt;
    }
    const QVariant key = q.next() ? q.value(0) : q.lastInsertId();
    return key.toLongLong();
}

bool setValue(db::Database& db, List list, qint64 key, int column, const QString& value,
              QString* error)
{
    const QStringList cols = columns(list);
    if (column < 0 || column >= cols.size())
        return false;
    if (!fitsWidths(list, {cols[column]}, {value}, error))
        return false;
    QString why;
    const QString sql =
        QStringLiteral("UPDATE %1 SET %2 = ? WHERE Schet = ?").arg(table(list), cols[column]);
    if (db.run(sql, {textValue(value, column == 0), key}, &why).isActive())
        return true;
    setMessage(error, QStringLiteral("Не удалось сохранить изменения: %1").arg(why));
    return false;
}

bool remove(db::Database& db, List list, qint64 key, QString* error)
{
    QString why;
    if (db.run(QStringLiteral("DELETE FROM %1 WHERE Schet = ?").arg(table(list)), {key}, &why)
            .isActive())
        return true;
    setMessage(error, QStringLiteral("Не удалось удалить запись: %1").arg(why));
    return false;
}

std::optional<qint64> addRow(db::Database& db, List list, const QStringList& values,
                             QString* message)
{
    if (!def(list).takenOnAdd)
        return append(db, list, values, message);
    const std::optional<bool> taken = nameTaken(db, list, values.value(0), 0, message);
    if (!taken)
        return std::nullopt;
    if (*taken) {
        setMessage(message, QString::fromUtf8(def(list).takenOnAdd));
        return std::nullopt;
    }
    return append(db, list, values, message);
}

bool rename(db::Database& db, List list, qint64 key, const QString& name, QString* message)
{
    if (!def(list).takenOnRename)
        return setValue(db, list, key, 0, name, message);
    const std::optional<bool> taken = nameTaken(db, list, name, key, message);
    if (!taken)
        return false;
    if (*taken) {
        setMessage(message, QString::fromUtf8(def(list).takenOnRename));
        return false;
    }
    return setValue(db, list, key, 0, name, message);
}

} // namespace tavrel::refs
