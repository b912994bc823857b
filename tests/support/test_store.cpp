#include "test_store.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <atomic>
#include <functional>

namespace tavrel::test {
namespace {

QString adminUrl()
{
    return qEnvironmentVariable("TAVREL_TEST_PG");
}

// Runs statements on a connection to the given PostgreSQL database of the test server.
// Runs statements on a plain connection of its own, outside the store's upgrade.
bool execOn(const QString& driver, const std::function<void(QSqlDatabase&)>& configure,
            const QStringList& statements, QString* error)
{
    static std::atomic<int> n{0};
    const QString name = QStringLiteral("test-raw-%1").arg(++n);
    bool ok = true;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(driver, name);
        configure(c);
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

bool onServer(const QString& database, const QStringList& statements, QString* error)
{
    const QUrl u(adminUrl());
    return execOn(
        QStringLiteral("QPSQL"),
        [&](QSqlDatabase& c) {
            c.setHostName(u.host());
            c.setPort(u.port(5432));
            c.setUserName(u.userName());
            c.setDatabaseName(database);
        },
        statements, error);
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
        m_dbName =
            QStringLiteral("tavrel_t_%1_%2").arg(QCoreApplication::applicationPid()).arg(++n);
        QUrl u(adminUrl());
        u.setPath(u'/' + m_dbName);
        m_url = u.toString();
    }
}

TestStore::~TestStore()
{
    if (m_postgres && !m_dbName.isEmpty())
        onServer(QStringLiteral("postgres"),
                 {QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_dbName)},
                 nullptr);
}

bool TestStore::ensureServerDatabase(QString* error)
{
    if (adminUrl().isEmpty()) {
        if (error)
            *error = QStringLiteral("TAVREL_TEST_PG is not set");
        return false;
    }
    if (!m_created)
        m_created = onServer(
            QStringLiteral("postgres"),
            {QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(m_dbName)},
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
    if (m_postgres)
        return ensureServerDatabase(error) && onServer(m_dbName, statements, error);
    const QString file = m_folderPath + QStringLiteral("/SmsBase.sqlite");
    return execOn(
        QStringLiteral("QSQLITE"), [&](QSqlDatabase& c) { c.setDatabaseName(file); }, statements,
        error);
}

} // namespace tavrel::test
