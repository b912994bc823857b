#include "core/db/database.h"
#include "core/db/row_writer.h"
#include "core/schedule/lessons.h"
#include "support/test_store.h"

#include <QtTest>

using namespace tavrel;
using schedule::Day;

namespace {

const Day k5A{QStringLiteral("5А"), QStringLiteral("Школа \"Лицей\""), 1};

// "number subject" of each lesson of the day, in lesson order.
QStringList lessons(const db::Database& db, const Day& day)
{
    QStringList out;
    const auto loaded = schedule::loadDay(db, day);
    for (const schedule::Lesson& l : loaded.value_or(QList<schedule::Lesson>{}))
        out << QStringLiteral("%1 %2").arg(l.number).arg(l.subject);
    return out;
}

void addDay(const db::Database& db, const Day& day, const QStringList& subjects)
{
    db::RowWriter w(db, "Ras", {"klass", "Scho", "dn", "por", "predmet", "prkn"});
    for (int i = 0; i < subjects.size(); ++i)
        QVERIFY(w.append(
            {day.klass, day.school, day.weekday, i + 1, subjects[i], subjects[i].left(3)}));
}

qint64 keyOf(const db::Database& db, const Day& day, int por)
{
    const auto loaded = schedule::loadDay(db, day);
    for (const schedule::Lesson& l : loaded.value_or(QList<schedule::Lesson>{}))
        if (l.number == por)
            return l.key;
    return 0;
}

} // namespace

class LessonsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void insertBeforeShiftsTheRest();
    void appendOnEmptyDayIsLessonOne();
    void deleteRenumbersTheDay();
    void swap_data();
    void swap();
    void sameClassInTwoSchoolsHasTwoTimetables();
    void namesMatchIgnoringCase();
    void teacherSetAndCleared();
    void tasksTypedAndCleared();

private:
    test::TestStore* store = nullptr;
    std::unique_ptr<db::Database> db;
};

void LessonsTest::init()
{
    store = new test::TestStore;
    TAVREL_OPEN_TEST_STORE(*store, db);
}

void LessonsTest::cleanup()
{
    db.reset();
    delete store;
}

void LessonsTest::insertBeforeShiftsTheRest()
{
    addDay(*db, k5A, {"Математика", "Русский язык", "Физика"});
    QString error;
    QVERIFY2(schedule::insertLesson(*db, k5A, 2, {"История", "Ист"}, &error), qPrintable(error));
    QCOMPARE(lessons(*db, k5A),
             QStringList({"1 Математика", "2 История", "3 Русский язык", "4 Физика"}));
    QCOMPARE(schedule::loadDay(*db, k5A)->at(1).shortSubject, "Ист");
}

void LessonsTest::appendOnEmptyDayIsLessonOne()
{
    const Day saturday{k5A.klass, k5A.school, 6};
    QVERIFY(schedule::appendLesson(*db, saturday, {"Химия", "Хим"}));
    QCOMPARE(lessons(*db, saturday), QStringList({"1 Химия"}));
    QVERIFY(schedule::appendLesson(*db, saturday, {"Физика", "Физ"}));
    QCOMPARE(lessons(*db, saturday), QStringList({"1 Химия", "2 Физика"}));
}

void LessonsTest::deleteRenumbersTheDay()
{
    addDay(*db, k5A, {"Математика", "Русский язык", "Физика", "Химия"});
    QString error;
    QVERIFY2(schedule::deleteLesson(*db, keyOf(*db, k5A, 2), k5A, &error), qPrintable(error));
    QCOMPARE(lessons(*db, k5A), QStringList({"1 Математика", "2 Физика", "3 Химия"}));
}

void LessonsTest::swap_data()
{
    QTest::addColumn<QStringList>("day");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<QStringList>("expected");
    const QStringList three{"Математика", "Русский язык", "Физика"};
    QTest::newRow("first with last")
        << three << 1 << 3 << QStringList{"1 Физика", "2 Русский язык", "3 Математика"};
    QTest::newRow("adjacent") << three << 2 << 3
                              << QStringList{"1 Математика", "2 Физика", "3 Русский язык"};
    QTest::newRow("middle of five") << QStringList{"А", "Б", "В", "Г", "Д"} << 2 << 3
                                    << QStringList{"1 А", "2 В", "3 Б", "4 Г", "5 Д"};
}

void LessonsTest::swap()
{
    QFETCH(QStringList, day);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(QStringList, expected);
    addDay(*db, k5A, day);
    QString error;
    QVERIFY2(schedule::swapLessons(*db, k5A, first, second, &error), qPrintable(error));
    QCOMPARE(lessons(*db, k5A), expected);
}

void LessonsTest::sameClassInTwoSchoolsHasTwoTimetables()
{
    const Day other{k5A.klass, QStringLiteral("Школа 2"), k5A.weekday};
    addDay(*db, k5A, {"Математика", "Русский язык", "Физика"});
    addDay(*db, other, {"Пение", "Труд"});

    QVERIFY(schedule::insertLesson(*db, k5A, 1, {"История", "Ист"}));
    QVERIFY(schedule::swapLessons(*db, k5A, 1, 2));
    QVERIFY(schedule::deleteLesson(*db, keyOf(*db, k5A, 4), k5A));
    QVERIFY(schedule::appendLesson(*db, k5A, {"Химия", "Хим"}));

    QCOMPARE(lessons(*db, k5A),
             QStringList({"1 Математика", "2 История", "3 Русский язык", "4 Химия"}));
    QCOMPARE(lessons(*db, other), QStringList({"1 Пение", "2 Труд"}));
}

void LessonsTest::namesMatchIgnoringCase()
{
    addDay(*db, k5A, {"Математика"});
    const Day lower{QStringLiteral("5а"), k5A.school.toLower(), k5A.weekday};
    QCOMPARE(lessons(*db, lower), QStringList({"1 Математика"}));
    QVERIFY(schedule::appendLesson(*db, lower, {"Физика", "Физ"}));
    QCOMPARE(lessons(*db, k5A), QStringList({"1 Математика", "2 Физика"}));
}

void LessonsTest::teacherSetAndCleared()
{
    addDay(*db, k5A, {"Математика", "Физика"});
    const qint64 key = keyOf(*db, k5A, 2);
    QVERIFY(schedule::setTeacher(*db, key, "Иванова И. И."));
    QCOMPARE(schedule::loadDay(*db, k5A)->at(1).teacher, "Иванова И. И.");
    QVERIFY(schedule::setTeacher(*db, key, QString()));
    // Cleared to the empty text, not to a missing value.
    QCOMPARE(db->scalar("SELECT COUNT(*) FROM Ras WHERE vosp = ''")->toInt(), 1);
    QVERIFY(schedule::setSubject(*db, key, {"Химия", "Хим"}));
    QVERIFY(schedule::setNumber(*db, key, 7));
    QCOMPARE(lessons(*db, k5A), QStringList({"1 Математика", "7 Химия"}));
}

void LessonsTest::tasksTypedAndCleared()
{
    addDay(*db, k5A, {"Математика", "Физика"});
    const auto day = schedule::loadDay(*db, k5A).value();
    QVERIFY(schedule::setTask(*db, day[0].key, "№ 5"));
    QVERIFY(schedule::setTask(*db, day[1].key, "§ 3"));
    QCOMPARE(schedule::loadDay(*db, k5A)->at(1).task, "§ 3");
    QVERIFY(schedule::clearTasks(*db, {day[0].key, day[1].key}));
    QCOMPARE(db->scalar("SELECT COUNT(*) FROM Ras WHERE zad = ''")->toInt(), 2);
}

QTEST_GUILESS_MAIN(LessonsTest)
#include "tst_lessons.moc"
