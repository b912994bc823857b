#include "sqlite_statement.h"

#include "database.h"

#include <QSqlDriver>

#include <sqlite3.h>

namespace tavrel::db {
namespace {

QString engineMessage(sqlite3* handle)
{
    return QString::fromUtf8(sqlite3_errmsg(handle));
}

bool bind(sqlite3_stmt* statement, int index, const QVariant& value)
{
    if (value.isNull())
        return sqlite3_bind_null(statement, index) == SQLITE_OK;
    switch (value.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(statement, index, value.toLongLong()) == SQLITE_OK;
    default: {
        const QByteArray text = value.toString().toUtf8();
        return sqlite3_bind_text(statement, index, text.constData(), int(text.size()),
                                 SQLITE_TRANSIENT) == SQLITE_OK;
    }
    }
}

} // namespace

sqlite3* sqliteHandle(const QSqlDatabase& connection)
{
    const QVariant handle = connection.driver() ? connection.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.data());
}

std::unique_ptr<SqliteStatement> SqliteStatement::open(const Database& db, const QString& sql,
                                                       const QVariantList& values, QString* error)
{
    sqlite3* handle = sqliteHandle(db.connection());
    if (!handle) {
        fail(error, QStringLiteral("База данных не является файлом SQLite."));
        return nullptr;
    }
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &statement, nullptr) !=
        SQLITE_OK) {
        fail(error, engineMessage(handle));
        return nullptr;
    }
    std::unique_ptr<SqliteStatement> rows(new SqliteStatement(statement));
    for (int i = 0; i < values.size(); ++i)
        if (!bind(statement, i + 1, values[i])) {
            fail(error, engineMessage(handle));
            return nullptr;
        }
    return rows;
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

bool SqliteStatement::next()
{
    const int status = sqlite3_step(m_statement);
    if (status == SQLITE_ROW)
        return true;
    if (status != SQLITE_DONE)
        m_error = engineMessage(sqlite3_db_handle(m_statement));
    return false;
}

bool SqliteStatement::run(const QVariantList& values)
{
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    m_error.clear();
    for (int i = 0; i < values.size(); ++i)
        if (!bind(m_statement, i + 1, values[i])) {
            m_error = engineMessage(sqlite3_db_handle(m_statement));
            return false;
        }
    while (next()) {
    }
    sqlite3_reset(m_statement);
    return !failed();
}

bool SqliteStatement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

qint64 SqliteStatement::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

QString SqliteStatement::text(int column) const
{
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return bytes ? QString::fromUtf8(bytes, sqlite3_column_bytes(m_statement, column)) : QString();
}

} // namespace tavrel::db
