#include "core/db/database.h"
#include "core/db/row_writer.h"
#include "core/pupils/pupil_store.h"
#include "support/test_store.h"

#include <QtTest>

using namespace tavrel;

class PupilStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void deleteRemovesOnlyThatPupilsRecords();
    void failedDeleteLeavesEverything();

private:
    struct Fixture
    {
        qint64 kept = 0;
        qint64 removed = 0;
    };
    static Fixture fill(db::Database& db);
    static int count(db::Database& db, const char* table)
    {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)))
            ->toInt();
    }
};

PupilStoreTest::Fixture PupilStoreTest::fill(db::Database& db)
{
    Fixture f;
    db::RowWriter pupils(db, "Ucheniki", {"Klass", "Fam", "Ima"});
    pupils.append({"5А", "Остаётся", "Ольга"});
    f.kept = pupils.lastKey();
    pupils.append({"5А", "Уходит", "Юрий"});
    f.removed = pupils.lastKey();
    db::RowWriter grades(db, "Base", {"Ssil", "Data", "Predmet", "Ocenka"});
    db::RowWriter messages(db, "Mess", {"Ssil", "Data", "Mess"});
    db::RowWriter homework(db, "DZ", {"Ssil", "Data", "DZ"});
    db::RowWriter journal(db, "Ocen", {"ssil", "fam"});
    for (qint64 key : {f.kept, f.removed}) {
        grades.append({key, QDate(2026, 12, 1), "Физика", "5"});
        grades.append({key, QDate(2026, 12, 2), "Химия", "4"});
        messages.append({key, QDate(2026, 12, 1), "Собрание"});
        homework.append({key, QDate(2026, 12, 3), "§5"});
        journal.append({key, "x"});
    }
    return f;
}

void PupilStoreTest::deleteRemovesOnlyThatPupilsRecords()
{
    test::TestStore store;
    std::unique_ptr<db::Database> db;
    TAVREL_OPEN_TEST_STORE(store, db);
    QString error;
    const Fixture f = fill(*db);
    QVERIFY2(pupils::deletePupil(*db, f.removed, &error), qPrintable(error));
    QCOMPARE(count(*db, "Ucheniki"), 1);
    QCOMPARE(count(*db, "Base"), 2);
    QCOMPARE(count(*db, "Mess"), 1);
    QCOMPARE(count(*db, "DZ"), 1);
    QCOMPARE(count(*db, "Ocen"), 2); // the month grid is rebuilt by its own window
    QCOMPARE(db->scalar("SELECT COUNT(*) FROM Base WHERE Ssil = ?", {f.kept})->toInt(), 2);
}

// When the last statement fails, the records deleted before it come back.
void PupilStoreTest::failedDeleteLeavesEverything()
{
    test::TestStore store;
    std::unique_ptr<db::Database> db;
    TAVREL_OPEN_TEST_STORE(store, db);
    QString error;
    const Fixture f = fill(*db);
    const QStringList blocker = store.isPostgres()
                                    ? QStringList{"CREATE FUNCTION refuse() RETURNS trigger AS $$ "
                                                  "BEGIN RAISE EXCEPTION 'нельзя'; "
                                                  "END $$ LANGUAGE plpgsql",
                                                  "CREATE TRIGGER keep BEFORE DELETE ON ucheniki "
                                                  "FOR EACH ROW EXECUTE FUNCTION refuse()"}
                                    : QStringList{"CREATE TRIGGER keep BEFORE DELETE ON Ucheniki "
                                                  "BEGIN SELECT RAISE(ABORT, 'нельзя'); END"};
    for (const QString& sql : blocker)
        QVERIFY2(db->run(sql, {}, &error).isActive(), qPrintable(error));
    QVERIFY(!pupils::deletePupil(*db, f.removed, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(count(*db, "Ucheniki"), 2);
    QCOMPARE(count(*db, "Base"), 4);
    QCOMPARE(count(*db, "Mess"), 2);
    QCOMPARE(count(*db, "DZ"), 2);
}

QTEST_GUILESS_MAIN(PupilStoreTest)
#include "tst_pupil_store.moc"
