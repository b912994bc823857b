#include "core/db/database.h"
#include "core/db/work.h"
#include "support/test_store.h"

#include <QtTest>

using namespace tavrel;

// Units of work that nest: only the outermost one commits, and any part that fails undoes all.
class WorkTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void nestedUnits_data();
    void nestedUnits();
    void nestedWork_data();
    void nestedWork();

private:
    bool addPupil(const QString& surname);
    // Pupils as a second connection sees them: only what was committed.
    int committedPupils();

    std::unique_ptr<test::TestStore> m_store;
    std::unique_ptr<db::Database> m_db;
    std::unique_ptr<db::Database> m_watcher;
};

void WorkTest::init()
{
    m_store = std::make_unique<test::TestStore>();
    TAVREL_OPEN_TEST_STORE(*m_store, m_db);
    QString error;
    m_watcher = db::Database::open(m_store->folder(), m_store->url(), &error);
    QVERIFY2(m_watcher, qPrintable(error));
}

void WorkTest::cleanup()
{
    m_watcher.reset();
    m_db.reset();
    m_store.reset();
}

bool WorkTest::addPupil(const QString& surname)
{
    return m_db->run(QStringLiteral("INSERT INTO Ucheniki (Fam) VALUES (?)"), {surname}).isActive();
}

int WorkTest::committedPupils()
{
    return m_watcher->scalar(QStringLiteral("SELECT COUNT(*) FROM Ucheniki")).value().toInt();
}

void WorkTest::nestedUnits_data()
{
    QTest::addColumn<bool>("innerCommits");
    QTest::addColumn<bool>("outerCommits");
    QTest::addColumn<int>("kept");

    QTest::newRow("both commit: all is kept") << true << true << 2;
    QTest::newRow("outer abandoned after inner commit: nothing kept") << true << false << 0;
    QTest::newRow("inner failed, outer commits: nothing kept") << false << true << 0;
    QTest::newRow("both abandoned: nothing kept") << false << false << 0;
}

void WorkTest::nestedUnits()
{
    QFETCH(bool, innerCommits);
    QFETCH(bool, outerCommits);
    QFETCH(int, kept);
    {
        db::Transaction outer(*m_db);
        QVERIFY2(outer.isOpen(), qPrintable(outer.error()));
        QVERIFY(addPupil(QStringLiteral("Внешний")));
        {
            db::Transaction inner(*m_db);
            QVERIFY2(inner.isOpen(), qPrintable(inner.error()));
            QVERIFY(addPupil(QStringLiteral("Внутренний")));
            if (innerCommits)
                QVERIFY(inner.commit());
        }
        QCOMPARE(committedPupils(), 0);
        if (outerCommits) {
            QString why;
            QCOMPARE(outer.commit(&why), innerCommits);
            QCOMPARE(why.isEmpty(), innerCommits);
        }
    }
    QCOMPARE(committedPupils(), kept);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM Ucheniki"))->toInt(), kept);

    // The store is ready for the next unit whatever became of this one.
    db::Transaction next(*m_db);
    QVERIFY(addPupil(QStringLiteral("Следующий")));
    QVERIFY(next.commit());
    QCOMPARE(committedPupils(), kept + 1);
}

void WorkTest::nestedWork_data()
{
    QTest::addColumn<bool>("innerSucceeds");
    QTest::newRow("inner work succeeds") << true;
    QTest::newRow("inner work fails") << false;
}

void WorkTest::nestedWork()
{
    QFETCH(bool, innerSucceeds);
    QString error;
    const std::optional<int> outcome =
        db::inTransaction(*m_db, &error, [&]() -> std::optional<int> {
            if (!addPupil(QStringLiteral("Внешний")))
                return std::nullopt;
            const bool inner = db::inTransaction(*m_db, &error, [&] {
                return addPupil(QStringLiteral("Внутренний")) &&
                       (innerSucceeds ||
                        fail(&error, QStringLiteral("Внутренняя часть не удалась")));
            });
            if (!inner)
                return std::nullopt;
            return committedPupils();
        });
    if (innerSucceeds) {
        QCOMPARE(outcome, std::optional<int>(0)); // nothing was visible before the outer commit
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(committedPupils(), 2);
    } else {
        QCOMPARE(outcome, std::nullopt);
        QCOMPARE(error, QStringLiteral("Внутренняя часть не удалась"));
        QCOMPARE(committedPupils(), 0);
    }
}

QTEST_GUILESS_MAIN(WorkTest)
#include "tst_work.moc"
