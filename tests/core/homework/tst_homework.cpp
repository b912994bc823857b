#include "core/db/database.h"
#include "core/db/row_writer.h"
#include "core/homework/homework.h"
#include "support/test_store.h"

#include <QtTest>

using namespace tavrel;

namespace {

const QDate kMonday(2024, 9, 2);

schedule::Lesson lesson(const QString& prkn, const QString& zad)
{
    schedule::Lesson l;
    l.shortSubject = prkn;
    l.task = zad;
    return l;
}

} // namespace

class HomeworkTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void missingWarning_data();
    void missingWarning();
    void byTimetableReplacesTheDay();
    void withoutTimetableAddsEachTime();
    void shortNameOfSubject();
    void removeEverywhereOnThatDateOnly();
    void loadsThePeriod();

private:
    qint64 addPupil(const QString& scho, const QString& klass);
    // "PrKn:DZ" of the pupil's rows of that date, in the order they were stored.
    QStringList rows(qint64 pupil, const QDate& date);

    test::TestStore* store = nullptr;
    std::unique_ptr<db::Database> db;
};

void HomeworkTest::init()
{
    store = new test::TestStore;
    TAVREL_OPEN_TEST_STORE(*store, db);
}

void HomeworkTest::cleanup()
{
    db.reset();
    delete store;
}

qint64 HomeworkTest::addPupil(const QString& scho, const QString& klass)
{
    db::RowWriter w(*db, "Ucheniki", {"Scho", "Klass", "Fam"});
    w.append({scho, klass, "Петров"});
    return w.lastKey();
}

QStringList HomeworkTest::rows(qint64 pupil, const QDate& date)
{
    QStringList out;
    const auto loaded = homework::load(*db, pupil, date, date);
    for (const homework::Entry& e : loaded.value_or(QList<homework::Entry>{}))
        out << e.shortName + u':' + e.task;
    return out;
}

void HomeworkTest::missingWarning_data()
{
    QTest::addColumn<QString>("task");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("warning");
    QTest::newRow("both missing") << ""
                                  << "-"
                                  << "Не ввели домашнее задание предмет";
    QTest::newRow("task missing") << ""
                                  << "Физика"
                                  << "Не ввели домашнее задание ";
    QTest::newRow("subject missing") << "§ 4"
                                     << "-"
                                     << "Не ввели предмет";
    QTest::newRow("nothing missing") << "§ 4"
                                     << "Физика"
                                     << "";
}

void HomeworkTest::missingWarning()
{
    QFETCH(QString, task);
    QFETCH(QString, subject);
    QFETCH(QString, warning);
    QCOMPARE(homework::missingWarning(task, subject), warning);
}

void HomeworkTest::byTimetableReplacesTheDay()
{
    const qint64 a = addPupil("Школа 1", "5А");
    const qint64 b = addPupil("Школа 2", "5Б");
    QVERIFY(homework::storeWithoutTimetable(*db, {a}, kMonday, "старое", "Лит"));
    QVERIFY(homework::storeWithoutTimetable(*db, {a}, kMonday.addDays(1), "завтра", "Лит"));

    QString error;
    QVERIFY2(homework::storeByTimetable(*db, {a, b}, kMonday,
                                        {lesson("Мат", "№ 1"), lesson("Физ", "")}, &error),
             qPrintable(error));
    QVERIFY2(homework::storeByTimetable(
                 *db, {a, b}, kMonday,
                 {lesson("Мат", "№ 2"), lesson("Физ", ""), lesson("Хим", "§ 3")}, &error),
             qPrintable(error));

    const QStringList expected{"Мат:№ 2", "Физ:", "Хим:§ 3"};
    QCOMPARE(rows(a, kMonday), expected);
    QCOMPARE(rows(b, kMonday), expected);
    QCOMPARE(rows(a, kMonday.addDays(1)), QStringList({"Лит:завтра"}));
    // Each pupil's rows carry that pupil's own school and class, and wait to be sent.
    QCOMPARE(db->scalar("SELECT COUNT(*) FROM DZ WHERE Ssil = ? AND Scho = 'Школа 2' AND "
                        "Klass = '5Б' AND Otp = ?",
                        {b, false})
                 ->toInt(),
             3);
}

void HomeworkTest::withoutTimetableAddsEachTime()
{
    const qint64 a = addPupil("Школа 1", "5А");
    QVERIFY(homework::storeWithoutTimetable(*db, {a}, kMonday, "§ 4", "Физ"));
    QVERIFY(homework::storeWithoutTimetable(*db, {a}, kMonday, "§ 4", "Физ"));
    QCOMPARE(rows(a, kMonday), QStringList({"Физ:§ 4", "Физ:§ 4"}));
}

void HomeworkTest::shortNameOfSubject()
{
    db::RowWriter w(*db, "Predmets", {"Predmet", "KratNaz"});
    w.append({"Русский язык", "Рус"});
    QCOMPARE(homework::shortNameOf(*db, "русский язык"), "Рус");
    QString error;
    QVERIFY(!homework::shortNameOf(*db, "Астрономия", &error));
    QCOMPARE(error, "Предмета «Астрономия» нет в списке предметов.");
}

void HomeworkTest::removeEverywhereOnThatDateOnly()
{
    const qint64 a = addPupil("Школа 1", "5А");
    const qint64 b = addPupil("Школа 1", "5А");
    const QDate tuesday = kMonday.addDays(1);
    QVERIFY(homework::storeWithoutTimetable(*db, {a, b}, kMonday, "§ 4", "Физ"));
    QVERIFY(homework::storeWithoutTimetable(*db, {a}, kMonday, "§ 5", "Физ"));
    QVERIFY(homework::storeWithoutTimetable(*db, {a, b}, tuesday, "§ 4", "Физ"));

    QVERIFY(homework::removeEverywhere(*db, "§ 4", kMonday));
    QCOMPARE(rows(a, kMonday), QStringList({"Физ:§ 5"}));
    QVERIFY(rows(b, kMonday).isEmpty());
    QCOMPARE(rows(a, tuesday), QStringList({"Физ:§ 4"}));
    QCOMPARE(rows(b, tuesday), QStringList({"Физ:§ 4"}));
}

void HomeworkTest::loadsThePeriod()
{
    const qint64 a = addPupil("Школа 1", "5А");
    for (int d = -1; d <= 7; ++d)
        QVERIFY(homework::storeWithoutTimetable(*db, {a}, kMonday.addDays(d), QString::number(d),
                                                "Мат"));
    const auto week = homework::load(*db, a, kMonday, kMonday.addDays(6)).value();
    QCOMPARE(week.size(), 7);
    QCOMPARE(week.first().date, kMonday);
    QCOMPARE(week.last().date, kMonday.addDays(6));
    QVERIFY(!week.first().sent);
}

QTEST_GUILESS_MAIN(HomeworkTest)
#include "tst_homework.moc"
