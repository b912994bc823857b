#include "dialect.h"

#include <QStringList>

namespace tavrel::db {

QString Dialect::createTableSql(const TableDef& table) const
{
    QStringList cols;
    for (const ColumnDef& c : table.columns)
        cols << columnSql(c);
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(ident(QLatin1String(table.name)), cols.join(u", "));
}

QString Dialect::addColumnSql(const QString& table, const ColumnDef& column) const
{
    return QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(ident(table), columnSql(column));
}

QString Dialect::dropColumnSql(const QString& table, const QString& column) const
{
    return QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(ident(table), ident(column));
}

QString Dialect::createIndexSql(const IndexDef& index) const
{
    QStringList cols;
    for (const char* c : index.columns)
        cols << ident(QLatin1String(c));
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
        .arg(ident(QLatin1String(index.name)), ident(QLatin1String(index.table)), cols.join(u", "));
}

QString Dialect::equalsIgnoringCase(const QString& column, const QString& param) const
{
    return QStringLiteral("lower(%1) = lower(%2)").arg(column, param);
}

QDate Dialect::readDate(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate();
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().date();
    return QDate::fromString(value.toString().left(10), Qt::ISODate);
}

namespace {
QString escapeLike(const QString& text)
{
    QString out;
    out.reserve(text.size() + 4);
    for (const QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            out += u'\\';
        out += c;
    }
    return out;
}
} // namespace

QString likeContains(const QString& text)
{
    return u'%' + escapeLike(text) + u'%';
}

QString likePrefix(const QString& text)
{
    return escapeLike(text) + u'%';
}

QString likeSuffix(const QString& text)
{
    return u'%' + escapeLike(text);
}

} // namespace tavrel::db
