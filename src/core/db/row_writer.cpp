#include "row_writer.h"

#include <QSqlError>

namespace tavrel::db {

RowWriter::RowWriter(const Database& db, const QString& table, const QStringList& columns)
    : m_db(db), m_query(db.connection()), m_columnCount(int(columns.size()))
{
    QStringList idents;
    for (const QString& c : columns)
        idents << db.dialect().ident(c);
    QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(db.dialect().ident(table), idents.join(u", "),
                           QStringList(columns.size(), QStringLiteral("?")).join(u", "));
    sql += db.dialect().returningKeyClause();
    m_ready = m_query.prepare(sql);
    if (!m_ready)
        m_error = m_query.lastError().text();
}

bool RowWriter::append(const QVariantList& values)
{
    if (!m_ready || values.size() != m_columnCount) {
        m_error = QStringLiteral("Неверное число значений для записи.");
        return false;
    }
    for (int i = 0; i < m_columnCount; ++i) {
        const QVariant& v = values[i];
        m_query.bindValue(i, v.metaType().id() == QMetaType::QDate ? m_db.date(v.toDate()) : v);
    }
    if (!m_query.exec()) {
        m_error = m_query.lastError().text();
        return false;
    }
    return true;
}

qint64 RowWriter::lastKey()
{
    if (!m_db.dialect().returningKeyClause().isEmpty())
        return m_query.first() ? m_query.value(0).toLongLong() : -1;
    return m_query.lastInsertId().toLongLong();
}

} // namespace tavrel::db
