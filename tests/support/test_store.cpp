#include "test_store.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <atomic>

namespace tavrel::test {
namespace {

QString adminUrl()
{
    return qEnvironmentVariable("TAVREL_TEST_PG");
}

// Runs statements on a connection to the given PostgreSQL database of the test server.
bool onServer(const QString& database, const QStringList& statements, QString* error)
{
    static std::atomic<int> n{0};
    const QString name = QStringLiteral("test-admin-%1").arg(++n);
    bool ok = true;
    {
        const QUrl u(adminUrl());
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        c.setHostName(u.host());
        c.setPort(u.port(5432));
        c.setUserName(u.userName());
        c.setDatabaseName(database);
        ok = c.open();
        QSqlQuery q(c);
        for (const QString& s : statements)
            ok = ok && q.exec(s);
        if (!ok && error)
            *error = c.isOpen() ? q.lastError().text() : c.lastError().text();
        c.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

QString engineUnderTest()
{
    return qEnvironmentVariable("TAVREL_TEST_ENGINE", QStringLiteral("sqlite"));
}

TestStore::TestStore() : m_postgres(engineUnderTest() == u"postgresql")
{
    m_folderPath = m_dir.path();
    if (m_postgres) {
        static std::atomic<int> n{0};
        m_dbName = QStringLiteral("tavrel_t_%1_%2").arg(QCoreApplication::applicationPid()).arg(++n);
        QUrl u(adminUrl());
        u.setPath(u'/' + m_dbName);
        m_url = u.toString();
    }
}

TestStore::~TestStore()
{
    if (m_postgres && !m_dbName.isEmpty())
        onServer(QStringLiteral("postgres"),
                 {QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_dbName)}, nullptr);
}

bool TestStore::ensureServerDatabase(QString* error)
{
    if (adminUrl().isEmpty()) {
        if (error)
            *error = QStringLiteral("TAVREL_TEST_PG is not set");
        return false;
    }
    if (!m_created)
        m_created = onServer(QStringLiteral("postgres"),
                             {QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'")
                                  .arg(m_dbName)},
                             error);
    return m_created;
}

std::unique_ptr<db::Database> TestStore::open(QString* error)
{
    if (!m_postgres)
        return db::Database::open(m_folderPath, {}, error);
    if (!ensureServerDatabase(error))
        return nullptr;
    return db::Database::open(m_folderPath, m_url, error);
}

bool TestStore::rawExec(const QStringList& statements, QString* error)
{
    if (m_postgres) {
        return ensureServerDatabase(error) && onServer(m_dbName, statements, error);
    }
    const QString name = QStringLiteral("test-raw");
    bool ok = true;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        c.setDatabaseName(m_folderPath + QStringLiteral("/SmsBase.sqlite"));
        ok = c.open();
        QSqlQuery q(c);
        for (const QString& s : statements)
            ok = ok && q.exec(s);
        if (!ok && error)
            *error = q.lastError().text();
        c.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace tavrel::test
