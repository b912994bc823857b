#include "prepared.h"

#include <QSqlError>

namespace tavrel::db {
namespace {

QString engineText(const QSqlError& e)
{
    const QString text = e.text().trimmed();
    return text.isEmpty() ? QStringLiteral("неизвестная ошибка") : text;
}

} // namespace

Prepared::Prepared(const Database& db, const QString& sql) : m_db(db), m_query(db.connection())
{
    m_query.setForwardOnly(true);
    m_ready = m_query.prepare(sql);
    if (!m_ready)
        m_prepareError = engineText(m_query.lastError());
}

bool Prepared::run(const QVariantList& values, QString* error)
{
    if (!m_ready) {
        if (error)
            *error = m_prepareError;
        return false;
    }
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        m_query.bindValue(i, v.metaType().id() == QMetaType::QDate ? m_db.date(v.toDate()) : v);
    }
    if (m_query.exec())
        return true;
    if (error)
        *error = engineText(m_query.lastError());
    return false;
}

} // namespace tavrel::db
