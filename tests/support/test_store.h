#pragma once
// A fresh, empty store for one test: a SQLite file in a temporary folder, or, when the test runs
// with TAVREL_TEST_ENGINE=postgresql, a new database on the server of $TAVREL_TEST_PG that is
// dropped again at the end.

#include "core/db/database.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace tavrel::test {

class TestStore
{
public:
    TestStore();
    ~TestStore();

    // Null with a message when the engine is not reachable.
    std::unique_ptr<db::Database> open(QString* error = nullptr);

    bool isPostgres() const { return m_postgres; }
    const QString& folder() const { return m_folderPath; }
    const QString& url() const { return m_url; }

    // Runs raw SQL on the test database, bypassing the upgrade (to build older layouts).
    bool rawExec(const QStringList& statements, QString* error = nullptr);

private:
    bool ensureServerDatabase(QString* error);

    bool m_postgres = false;
    bool m_created = false;
    QTemporaryDir m_dir;
    QString m_folderPath;
    QString m_url;
    QString m_dbName;
};

// The engine this test process runs against, for messages and QSKIP.
QString engineUnderTest();

} // namespace tavrel::test

// Opens a fresh store into the unique_ptr `db` (declared by the caller), skipping the test when it
// runs on PostgreSQL without a server, and failing it when the store cannot be opened.
#define TAVREL_OPEN_TEST_STORE(store, db)                                                          \
    do {                                                                                           \
        QString openError_;                                                                        \
        db = (store).open(&openError_);                                                            \
        if (!db && (store).isPostgres() && qEnvironmentVariableIsEmpty("TAVREL_TEST_PG"))          \
            QSKIP("TAVREL_TEST_PG is not set; scripts/test starts a server and sets it");          \
        QVERIFY2(db, qPrintable(openError_));                                                      \
    } while (false)

namespace tavrel::test {

} // namespace tavrel::test
