#include "app/demo_data.h"
#include "core/db/database.h"
#include "support/test_store.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavrel;

class DemoDataTest : public QObject
{
    Q_OBJECT

private slots:
    void exampleFolderIsApartFromRealData();
    void exampleSchoolIsMadeOnce();
    void aStoreWithPupilsIsLeftAlone();
};

namespace {

qint64 count(db::Database& db, const char* table)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)))
        .value_or(0)
        .toLongLong();
}

} // namespace

void DemoDataTest::exampleFolderIsApartFromRealData()
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    qputenv("TAVREL_DATA", home.filePath("real").toUtf8());
    QString error;
    QCOMPARE(app::resolveDemoFolder({}, &error), home.filePath("tavrel-demo"));
    QVERIFY(QDir(home.filePath("tavrel-demo")).exists());
    QCOMPARE(app::resolveDemoFolder(home.filePath("mine"), &error), home.filePath("mine"));
    QVERIFY(!QDir(home.filePath("real")).exists());
    qunsetenv("TAVREL_DATA");
}

void DemoDataTest::exampleSchoolIsMadeOnce()
{
    test::TestStore store;
    std::unique_ptr<db::Database> db;
    TAVREL_OPEN_TEST_STORE(store, db);
    QString error;
    QVERIFY2(app::fillDemoStore(*db, &error), qPrintable(error));
    QCOMPARE(count(*db, "Scho"), 1);
    const qint64 pupils = count(*db, "Ucheniki");
    QVERIFY(pupils > 100);
    QVERIFY(count(*db, "Base") > 0);
    // Opened again, the example keeps what it has.
    QVERIFY2(app::fillDemoStore(*db, &error), qPrintable(error));
    QCOMPARE(count(*db, "Ucheniki"), pupils);
}

void DemoDataTest::aStoreWithPupilsIsLeftAlone()
{
    test::TestStore store;
    std::unique_ptr<db::Database> db;
    TAVREL_OPEN_TEST_STORE(store, db);
    QVERIFY(
        db->run(QStringLiteral("INSERT INTO Ucheniki (Fam) VALUES (?)"), {QStringLiteral("Иванов")})
            .isActive());
    QString error;
    QVERIFY2(app::fillDemoStore(*db, &error), qPrintable(error));
    QCOMPARE(count(*db, "Ucheniki"), 1);
    QCOMPARE(count(*db, "Scho"), 0);
}

QTEST_GUILESS_MAIN(DemoDataTest)
#include "tst_demo_data.moc"
