#include "database.h"

#include "upgrade.h"

#include "core/common/private_files.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>
#include <QUrlQuery>

#include <atomic>

namespace tavrel::db {
namespace {

QString nextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("tavrel-%1").arg(++counter);
}

QString engineMessage(const QSqlError& e)
{
    const QString text = e.text().trimmed();
    return text.isEmpty() ? QStringLiteral("неизвестная ошибка") : text;
}

} // namespace

Database::Database(QString connectionName, std::unique_ptr<Dialect> dialect, QString location)
    : m_connectionName(std::move(connectionName)), m_dialect(std::move(dialect)),
      m_location(std::move(location))
{
}

Database::~Database()
{
    close();
}

void Database::close()
{
    if (m_connectionName.isEmpty())
        return;
    {
        QSqlDatabase c = connection();
        if (c.isOpen())
            c.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_connectionName.clear();
}

std::unique_ptr<Database> Database::finishOpen(std::unique_ptr<Database> db, QString* error)
{
    QString why;
    {
        QSqlDatabase c = db->connection();
        if (!c.open())
            why = engineMessage(c.lastError());
        else
            db->m_dialect->prepare(c, &why);
    } // the handle must be gone before a failed store removes its connection
    if (!why.isEmpty()) {
        fail(error,
             QStringLiteral("Не удалось открыть базу данных %1: %2").arg(db->m_location, why));
        return nullptr;
    }
    upgradeSchema(*db);
    return db;
}

std::unique_ptr<Database> Database::openFile(const QString& path, QString* error)
{
    const QFileInfo info(path);
    if (!makePrivateFolder(info.absolutePath())) {
        fail(error, QStringLiteral("Не удалось создать папку данных %1").arg(info.absolutePath()));
        return nullptr;
    }
    if (info.exists() && info.isDir()) {
        fail(error, QStringLiteral("Не удалось открыть базу данных %1: это папка, а не файл")
                        .arg(info.absoluteFilePath()));
        return nullptr;
    }
    // A new file is made for its owner alone before the engine writes to it; the engine gives
    // its journal files the rights of the database file.
    QString why;
    if (!makePrivateFile(info.absoluteFilePath(), &why)) {
        fail(error, QStringLiteral("Не удалось создать базу данных %1: %2")
                        .arg(info.absoluteFilePath(), why));
        return nullptr;
    }
    const QString name = nextConnectionName();
    QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    c.setDatabaseName(info.absoluteFilePath());
    c.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    std::unique_ptr<Database> db(new Database(name, makeSqliteDialect(), info.absoluteFilePath()));
    return finishOpen(std::move(db), error);
}

std::unique_ptr<Database> Database::openUrl(const QString& url, QString* error)
{
    const QUrl u(url, QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    if (!u.isValid() || (scheme != u"postgresql" && scheme != u"postgres")) {
        fail(error, QStringLiteral("Неверный адрес базы данных: %1. Ожидается "
                                   "postgresql://пользователь@сервер:порт/база")
                        .arg(u.toString(QUrl::RemovePassword)));
        return nullptr;
    }
    const QString dbName = u.path().mid(1);
    if (dbName.isEmpty() || u.host().isEmpty()) {
        fail(error, QStringLiteral("В адресе базы данных не указан сервер или имя базы: %1")
                        .arg(u.toString(QUrl::RemovePassword)));
        return nullptr;
    }
    const QString name = nextConnectionName();
    QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    if (!c.isValid()) {
        QSqlDatabase::removeDatabase(name);
        fail(error, QStringLiteral("Драйвер PostgreSQL не установлен."));
        return nullptr;
    }
    c.setHostName(u.host());
    c.setPort(u.port(5432));
    c.setDatabaseName(dbName);
    if (!u.userName().isEmpty())
        c.setUserName(u.userName());
    // The password comes from PGPASSWORD or ~/.pgpass, never from the address.
    QStringList options{QStringLiteral("connect_timeout=10")};
    for (const auto& [key, value] : QUrlQuery(u).queryItems(QUrl::FullyDecoded))
        if (key == u"sslmode" || key == u"application_name")
            options << key + u'=' + value;
    c.setConnectOptions(options.join(u';'));
    std::unique_ptr<Database> db(
        new Database(name, makePostgresDialect(), u.toString(QUrl::RemovePassword)));
    return finishOpen(std::move(db), error);
}

std::unique_ptr<Database> Database::open(const QString& dataFolder, const QString& url,
                                         QString* error)
{
    if (!url.isEmpty())
        return openUrl(url, error);
    return openFile(QDir(dataFolder).filePath(QString::fromLatin1(kFileName)), error);
}

QSqlQuery Database::run(const QString& sql, const QVariantList& values, QString* error) const
{
    QSqlQuery q(connection());
    q.setForwardOnly(true);
    bool ok = false;
    if (values.isEmpty()) {
        // Statements without values run directly: PostgreSQL cannot prepare DDL.
        ok = q.exec(sql);
    } else if ((ok = q.prepare(sql))) {
        for (const QVariant& v : values)
            q.addBindValue(v);
        ok = q.exec();
    }
    if (!ok)
        fail(error, engineMessage(q.lastError()));
    return q;
}

std::optional<QVariant> Database::scalar(const QString& sql, const QVariantList& values,
                                         QString* error) const
{
    QSqlQuery q = run(sql, values, error);
    if (!q.isActive() || !q.next())
        return std::nullopt;
    return q.value(0);
}

QStringList Database::tableNames() const
{
    return connection().tables(QSql::Tables);
}

QStringList Database::columnNames(const QString& table) const
{
    // Engines differ in how they match a table name's case; ask with the name as listed.
    QString listed = table;
    for (const QString& t : tableNames())
        if (t.compare(table, Qt::CaseInsensitive) == 0)
            listed = t;
    const QSqlRecord rec = connection().record(listed);
    QStringList names;
    for (int i = 0; i < rec.count(); ++i)
        names << rec.fieldName(i);
    return names;
}

bool Database::beginTransaction(QString* error)
{
    QSqlDatabase c = connection();
    if (c.transaction())
        return true;
    fail(error, engineMessage(c.lastError()));
    return false;
}

bool Database::commit(QString* error)
{
    QSqlDatabase c = connection();
    if (c.commit())
        return true;
    fail(error, engineMessage(c.lastError()));
    c.rollback();
    return false;
}

void Database::rollback()
{
    connection().rollback();
}

} // namespace tavrel::db
