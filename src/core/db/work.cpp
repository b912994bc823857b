#include "work.h"

#include "database.h"

namespace tavrel {

bool fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

} // namespace tavrel

namespace tavrel::db {
namespace {

QString innerPartFailed()
{
    return QStringLiteral("Изменения не сохранены: часть операции не выполнена.");
}

} // namespace

Transaction::Transaction(Database& db) : m_db(db)
{
    if (m_db.m_unitDepth == 0) {
        if (!m_db.beginTransaction(&m_error))
            return;
        m_db.m_unitFailed = false;
    }
    ++m_db.m_unitDepth;
    m_open = true;
}

Transaction::~Transaction()
{
    if (!m_open)
        return;
    m_open = false;
    m_db.m_unitFailed = true;
    if (--m_db.m_unitDepth == 0)
        m_db.rollback();
}

bool Transaction::commit(QString* error)
{
    if (!m_open)
        return false;
    m_open = false;
    const bool outermost = --m_db.m_unitDepth == 0;
    if (m_db.m_unitFailed) {
        if (outermost)
            m_db.rollback();
        return fail(error, innerPartFailed());
    }
    return !outermost || m_db.commit(error);
}

QString tableName(RecordTable table)
{
    switch (table) {
    case RecordTable::Base:
        return QStringLiteral("Base");
    case RecordTable::Mess:
        return QStringLiteral("Mess");
    case RecordTable::DZ:
        return QStringLiteral("DZ");
    }
    return {};
}

QVariant textValue(const QString& text)
{
    return text.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(text);
}

QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

} // namespace tavrel::db
