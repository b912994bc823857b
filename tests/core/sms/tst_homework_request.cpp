// A parent's "ДЗ": the pupil found by the sender's number, and the day's homework as the answer.

#include "school_records.h"
#include "support/test_store.h"

#include "core/sms/homework_request.h"

#include <QtTest>

using namespace tavrel;

namespace {
const QDate kToday(2010, 5, 12);
}

class HomeworkRequestTest : public QObject
{
    Q_OBJECT

private slots:
    void onlyExactTextIsARequest_data();
    void onlyExactTextIsARequest();
    void pupilByNumber_data();
    void pupilByNumber();
    void answerHoldsTheDaysHomework_data();
    void answerHoldsTheDaysHomework();
    void noAnswerWithoutHomework();
};

void HomeworkRequestTest::onlyExactTextIsARequest_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("request");
    QTest::newRow("ДЗ") << "ДЗ" << true;
    QTest::newRow("small letters") << "дз" << false;
    QTest::newRow("trailing blank") << "ДЗ " << false;
    QTest::newRow("question mark") << "ДЗ?" << false;
    QTest::newRow("Latin DZ") << "DZ" << false;
}

void HomeworkRequestTest::onlyExactTextIsARequest()
{
    QFETCH(QString, text);
    QFETCH(bool, request);
    QCOMPARE(sms::isHomeworkRequest(text), request);
}

void HomeworkRequestTest::pupilByNumber_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("pupil"); // surname, empty for none
    QTest::newRow("international form") << "+70001112233"
                                        << "Иванов";
    QTest::newRow("national form") << "80001112233"
                                   << "Иванов";
    QTest::newRow("last ten digits") << "0001112233"
                                     << "Иванов";
    QTest::newRow("number of two pupils: the first entered") << "+79005556677"
                                                             << "Петров";
    QTest::newRow("other number") << "+70001119999"
                                  << "";
    QTest::newRow("empty number") << ""
                                  << "";
    QTest::newRow("percent sign") << "%"
                                  << "";
    QTest::newRow("underscore is no wildcard") << "_001112233"
                                               << "";
}

void HomeworkRequestTest::pupilByNumber()
{
    QFETCH(QString, number);
    QFETCH(QString, pupil);
    test::TestStore store;
    std::unique_ptr<db::Database> db;
    TAVREL_OPEN_TEST_STORE(store, db);
    test::SchoolRecords school(*db);
    QHash<QString, qint64> keys{{QString(), 0}};
    for (const auto& [fam, nomer] :
         {std::pair{"Иванов", "+70001112233"}, std::pair{"Петров", "89005556677"},
          std::pair{"Сидоров", "79005556677"}}) {
        test::NewPupil p;
        p.surname = QString::fromUtf8(fam);
        p.phone = QString::fromUtf8(nomer);
        keys.insert(p.surname, school.pupil(p));
    }
    QString error;
    QCOMPARE(sms::pupilByPhone(*db, number, &error), keys.value(pupil));
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void HomeworkRequestTest::answerHoldsTheDaysHomework_data()
{
    QTest::addColumn<bool>("god");
    QTest::addColumn<bool>("krDat");
    QTest::addColumn<QString>("answer");
    const QString lines = QStringLiteral("\rАлгебра-№125\rФизика-§12, задача 3");
    QTest::newRow("day and month") << false << true << QStringLiteral("ДЗ 12.05") + lines;
    QTest::newRow("short year") << true << true << QStringLiteral("ДЗ 12.05.10") + lines;
    QTest::newRow("full date") << true << false << QStringLiteral("ДЗ 12.05.2010") + lines;
}

void HomeworkRequestTest::answerHoldsTheDaysHomework()
{
    QFETCH(bool, god);
    QFETCH(bool, krDat);
    QFETCH(QString, answer);
    test::TestStore store;
    std::unique_ptr<db::Database> db;
    TAVREL_OPEN_TEST_STORE(store, db);
    sms::MessageFormat format;
    format.set(sms::Flag::WithYear, god);
    format.set(sms::Flag::ShortDates, krDat);
    QVERIFY(sms::saveFormat(*db, format));
    test::SchoolRecords school(*db);
    test::NewPupil parent;
    parent.phone = QStringLiteral("+70001112233");
    const qint64 key = school.pupil(parent);
    school.homework(key, kToday, QStringLiteral("Алгебра"), QStringLiteral("№125"));
    school.homework(key, kToday, QStringLiteral("История"), QString()); // no text: left out
    school.homework(key, kToday, QStringLiteral("Физика"), QStringLiteral("§12, задача 3"));
    school.homework(key, kToday.addDays(1), QStringLiteral("Химия"), QStringLiteral("не сегодня"));

    QString error;
    QCOMPARE(sms::homeworkAnswer(*db, QStringLiteral("80001112233"), kToday, &error), answer);
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void HomeworkRequestTest::noAnswerWithoutHomework()
{
    test::TestStore store;
    std::unique_ptr<db::Database> db;
    TAVREL_OPEN_TEST_STORE(store, db);
    test::SchoolRecords school(*db);
    test::NewPupil parent;
    parent.phone = QStringLiteral("+70001112233");
    const qint64 key = school.pupil(parent);
    school.homework(key, kToday.addDays(-1), QStringLiteral("Алгебра"), QStringLiteral("№1"));
    QString error;
    QCOMPARE(sms::homeworkAnswer(*db, QStringLiteral("+70001112233"), kToday, &error),
             std::nullopt);
    QCOMPARE(sms::homeworkAnswer(*db, QStringLiteral("+70009999999"), kToday, &error),
             std::nullopt);
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

QTEST_GUILESS_MAIN(HomeworkRequestTest)
#include "tst_homework_request.moc"
