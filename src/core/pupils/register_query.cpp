#include "register_query.h"

#include "core/db/dialect.h"

namespace tavrel::pupils {
namespace {

QString selectPart()
{
    return QStringLiteral("SELECT Schet, ") + registerColumns().join(u", ") +
           QStringLiteral(" FROM Ucheniki");
}

QString orderPart(const db::Dialect& dialect)
{
    return QStringLiteral(" ORDER BY %1, %2")
        .arg(dialect.russianOrder(QStringLiteral("Klass")),
             dialect.russianOrder(QStringLiteral("Fam")));
}

// The list and its row count share their condition and values.
Statement makeStatement(const db::Dialect& dialect, const QString& where, QVariantList values)
{
    const QString condition = where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where;
    Statement st;
    st.sql = selectPart() + condition + orderPart(dialect);
    st.values = std::move(values);
    st.countSql = QStringLiteral("SELECT COUNT(*) FROM Ucheniki") + condition;
    return st;
}

} // namespace

const QStringList& registerColumns()
{
    static const QStringList columns = {"Scho",   "Klass",    "Fam",   "Ima",  "Otch",
                                        "Nomer",  "Operator", "Tarif", "Pass", "fio",
                                        "adress", "pole1",    "pole2", "pole3"};
    return columns;
}

const QStringList& registerTitles()
{
    static const QStringList titles = {"Школа",   "Класс",    "Фамилия", "Имя",  "Отчество",
                                       "Телефон", "Оператор", "Тариф",   "ID",   "ФИО род.",
                                       "Адрес",   "Поле1",    "Поле2",   "Поле3"};
    return titles;
}

Statement registerStatement(const db::Dialect& dialect, const RegisterFilter& filter)
{
    QStringList conditions;
    QVariantList values;
    // Letter case aside, as the deletes of a class or school match their pupils.
    if (!filter.klass.isEmpty()) {
        conditions << dialect.equalsIgnoringCase(QStringLiteral("Klass"), QStringLiteral("?"));
        values << filter.klass;
    }
    if (!filter.school.isEmpty()) {
        conditions << dialect.equalsIgnoringCase(QStringLiteral("Scho"), QStringLiteral("?"));
        values << filter.school;
    }
    if (filter.paidOnly) {
        conditions << QStringLiteral("po >= ?");
        values << dialect.dateValue(filter.today);
    }
    return makeStatement(dialect, conditions.join(QStringLiteral(" AND ")), values);
}

Statement searchStatement(const db::Dialect& dialect, SearchField field, const QString& text)
{
    const QString column = field == SearchField::Surname ? QStringLiteral("Fam")
                           : field == SearchField::Id    ? QStringLiteral("Pass")
                                                         : QStringLiteral("Nomer");
    const QString pattern =
        field == SearchField::Phone ? db::likePrefix(text) : db::likeContains(text);
    return makeStatement(dialect, dialect.likeIgnoringCase(column, QStringLiteral("?")), {pattern});
}

} // namespace tavrel::pupils
