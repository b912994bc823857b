#include "core/db/database.h"
#include "core/db/row_writer.h"
#include "core/grades/grade_store.h"
#include "core/grades/grade_text.h"
#include "core/records/record_rows.h"
#include "core/text/dates.h"
#include "support/test_store.h"

#include <QtTest>

using namespace tavrel;
using grades::GradeChoice;
using grades::GradeRow;

class GradesTest : public QObject
{
    Q_OBJECT

private slots:
    void gradeLists();
    void composeGrade_data();
    void composeGrade();
    void storesGradesThatFit_data();
    void storesGradesThatFit();
    void refusesTooLongGrade();
    void weekListsThatWeekOnly();
    void sentFlagAndDeletion();
};

void GradesTest::gradeLists()
{
    const QStringList first = grades::firstGrades();
    QCOMPARE(first.size(), 13);
    QCOMPARE(first.front(), QStringLiteral("12"));
    QCOMPARE(first.back(), QString(QChar(0x48)));
    const QStringList second = grades::secondGrades();
    QCOMPARE(second.indexOf(QStringLiteral("1")), 11);
    QCOMPARE(second.at(grades::kNoSecondGrade), QString(QChar(0x48)) + QStringLiteral("ет"));
}

void GradesTest::composeGrade_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<bool>("firstMinus");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("secondPosition");
    QTest::addColumn<bool>("secondMinus");
    QTest::addColumn<QString>("expected");
    const QString none = grades::secondGrades().at(grades::kNoSecondGrade);
    QTest::newRow("single five") << "5" << false << none << 12 << true << "5";
    QTest::newRow("four with minus") << "4" << true << none << 12 << false << "4-";
    QTest::newRow("five and four") << "5" << false << "4" << 8 << false << "5/4";
    QTest::newRow("both minus") << "5" << true << "4" << 8 << true << "5-/4-";
    QTest::newRow("absence") << "H" << false << none << 12 << false << "H";
    QTest::newRow("typed second") << "10" << false << "в" << -1 << false << "10/в";
    QTest::newRow("second emptied") << "3" << false << "" << -1 << true << "3";
}

void GradesTest::composeGrade()
{
    QFETCH(QString, first);
    QFETCH(bool, firstMinus);
    QFETCH(QString, second);
    QFETCH(int, secondPosition);
    QFETCH(bool, secondMinus);
    QFETCH(QString, expected);
    QCOMPARE(grades::composeGrade({first, firstMinus, second, secondPosition, secondMinus}),
             expected);
}

void GradesTest::storesGradesThatFit_data()
{
    QTest::addColumn<QString>("ocenka");
    QTest::addColumn<QString>("prim");
    QTest::newRow("four minus") << "4-"
                                << "";
    QTest::newRow("five and four") << "5/4"
                                   << "к/р";
    QTest::newRow("note alone") << ""
                                << "не готов";
    QTest::newRow("nothing at all") << ""
                                    << "";
}

void GradesTest::storesGradesThatFit()
{
    QFETCH(QString, ocenka);
    QFETCH(QString, prim);
    test::TestStore store;
    std::unique_ptr<db::Database> db;
    TAVREL_OPEN_TEST_STORE(store, db);
    QString error;
    const GradeRow grade{0, 7, QDate(2010, 9, 15), "Алгебра", ocenka, prim, "5А", "Школа 1", true};
    const std::optional<qint64> key = grades::addGrade(*db, grade, &error);
    QVERIFY2(key, qPrintable(error));
    QSqlQuery q =
        db->run("SELECT Ocenka, Prim, Otp, Klass, Scho, Predmet FROM Base WHERE Schet = ?", {*key});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), ocenka);
    QCOMPARE(q.value(1).isNull(), prim.isEmpty());
    QCOMPARE(q.value(1).toString(), prim);
    QCOMPARE(q.value(2).toBool(), false); // a new grade always waits for its report
    QCOMPARE(q.value(3).toString(), QStringLiteral("5А"));
    QCOMPARE(q.value(4).toString(), QStringLiteral("Школа 1"));
    QCOMPARE(q.value(5).toString(), QStringLiteral("Алгебра"));
}

void GradesTest::refusesTooLongGrade()
{
    test::TestStore store;
    std::unique_ptr<db::Database> db;
    TAVREL_OPEN_TEST_STORE(store, db);
    QString error;
    GradeRow grade{0, 7, QDate(2010, 9, 15), "Алгебра", "5-/4-", "", "5А", "Школа 1", false};
    QVERIFY(!grades::addGrade(*db, grade, &error));
    QCOMPARE(error, QStringLiteral(
                        "Оценка «5-/4-» не сохранена: в оценке может быть не больше 3 знаков."));
    QCOMPARE(db->scalar("SELECT COUNT(*) FROM Base")->toInt(), 0);

    grade.grade = "5";
    grade.key = *grades::addGrade(*db, grade);
    grade.grade = "10-/9";
    QVERIFY(!grades::updateGrade(*db, grade, &error));
    QCOMPARE(db->scalar("SELECT Ocenka FROM Base")->toString(), QStringLiteral("5"));
}

void GradesTest::weekListsThatWeekOnly()
{
    test::TestStore store;
    std::unique_ptr<db::Database> db;
    TAVREL_OPEN_TEST_STORE(store, db);
    db::RowWriter w(*db, "Base", {"Ssil", "Data", "Predmet", "Ocenka"});
    // Wednesday 15.09.2010: its week runs from Monday 13th to Sunday 19th.
    w.append({1, QDate(2010, 9, 12), "Sunday before", "1"});
    w.append({1, QDate(2010, 9, 19), "Sunday", "5"});
    w.append({1, QDate(2010, 9, 13), "Monday", "2"});
    w.append({1, QDate(2010, 9, 15), "Wednesday", "3"});
    w.append({2, QDate(2010, 9, 15), "other pupil", "4"});
    w.append({1, QDate(2010, 9, 20), "Monday after", "5"});
    const text::WeekRange week = text::weekOf(QDate(2010, 9, 15));
    QString error;
    const auto rows = grades::loadGrades(*db, 1, week.monday, week.sunday, &error);
    QVERIFY2(rows, qPrintable(error));
    QStringList subjects;
    for (const GradeRow& r : *rows)
        subjects << r.subject;
    QCOMPARE(subjects, (QStringList{"Monday", "Wednesday", "Sunday"}));
    QCOMPARE(rows->front().date, QDate(2010, 9, 13));

    const auto withSunday = grades::loadGrades(*db, 1, QDate(2010, 9, 12), week.sunday);
    QCOMPARE(withSunday->size(), 4);
}

void GradesTest::sentFlagAndDeletion()
{
    test::TestStore store;
    std::unique_ptr<db::Database> db;
    TAVREL_OPEN_TEST_STORE(store, db);
    db::RowWriter w(*db, "Base", {"Ssil", "Data", "Ocenka"});
    QList<qint64> keys;
    for (int i = 0; i < 3; ++i) {
        w.append({1, QDate(2010, 9, 13 + i), "5"});
        keys << w.lastKey();
    }
    auto sentCount = [&] {
        return db->scalar("SELECT COUNT(*) FROM Base WHERE Otp = ?", {true})->toInt();
    };
    using records::RecordTable;
    QVERIFY(records::setSent(*db, RecordTable::Base, keys, true));
    QCOMPARE(sentCount(), 3);
    QVERIFY(records::toggleSent(*db, RecordTable::Base, keys[1]));
    QCOMPARE(sentCount(), 2);
    QVERIFY(records::toggleSent(*db, RecordTable::Base, keys[1]));
    QCOMPARE(sentCount(), 3); // two clicks leave the flag as it was
    QVERIFY(records::setSent(*db, RecordTable::Base, keys, false));
    QCOMPARE(sentCount(), 0);
    QVERIFY(records::removeRecord(*db, RecordTable::Base, keys[0]));
    QCOMPARE(db->scalar("SELECT COUNT(*) FROM Base")->toInt(), 2);
    QString error;
    QVERIFY(!records::toggleSent(*db, RecordTable::Base, keys[0], &error));
    QVERIFY(!error.isEmpty());
}

QTEST_GUILESS_MAIN(GradesTest)
#include "tst_grades.moc"
