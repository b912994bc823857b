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
    Statement st;
    if (!filter.klass.isEmpty()) {
        conditions << QStringLiteral("Klass = ?");
        st.values << filter.klass;
    }
    if (!filter.scho.isEmpty()) {
        conditions << QStringLiteral("Scho = ?");
        st.values << filter.scho;
    }
    if (filter.paidOnly) {
        conditions << QStringLiteral("po >= ?");
        st.values << dialect.dateValue(filter.today);
    }
    st.sql = selectPart();
    if (!conditions.isEmpty())
        st.sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    st.sql += orderPart(dialect);
    return st;
}

Statement searchStatement(const db::Dialect& dialect, SearchField field, const QString& text)
{
    const QString column = field == SearchField::Surname ? QStringLiteral("Fam")
                           : field == SearchField::Id    ? QStringLiteral("Pass")
                                                         : QStringLiteral("Nomer");
    const QString pattern =
        field == SearchField::Phone ? db::likePrefix(text) : db::likeContains(text);
    return {selectPart() + QStringLiteral(" WHERE ") +
                dialect.likeIgnoringCase(column, QStringLiteral("?")) + orderPart(dialect),
            {pattern}};
}

} // namespace tavrel::pupils
