#include "core/db/database.h"
#include "core/db/row_writer.h"
#include "core/refs/reference_list.h"
#include "core/refs/removal.h"
#include "support/test_store.h"

#include <QtTest>

using namespace tavrel;
using refs::List;

Q_DECLARE_METATYPE(refs::List)

class ReferenceListTest : public QObject
{
    Q_OBJECT

private slots:
    void uniqueNames_data();
    void uniqueNames();
    void emptyClassNameIsANameLikeAnother();
    void listsInRussianOrderAndSelectorsTrimmed();
    void quotesAndOverlongValues();
    void editInPlaceAndRemove();
    void cascade_data();
    void cascade();
    void failedCascadeLeavesEverything_data();
    void failedCascadeLeavesEverything();

private:
    std::unique_ptr<db::Database> m_db;
    int count(const QString& sql) const { return m_db->scalar(sql)->toInt(); }
    QStringList column(const QString& sql) const
    {
        QStringList out;
        QSqlQuery q = m_db->run(sql);
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    void fillSchool();
    qint64 keyOf(List list, const QString& name) const
    {
        const auto rows = refs::load(*m_db, list);
        for (const refs::Row& r : rows.value_or(std::vector<refs::Row>{}))
            if (r.values.first() == name)
                return r.key;
        return 0;
    }
};

#define OPEN_STORE()                                                                               \
    test::TestStore store;                                                                         \
    TAVREL_OPEN_TEST_STORE(store, m_db);                                                           \
    auto closeAtEnd_ = qScopeGuard([this] { m_db.reset(); })

void ReferenceListTest::uniqueNames_data()
{
    QTest::addColumn<List>("list");
    QTest::addColumn<QString>("takenOnAdd");
    QTest::addColumn<QString>("takenOnRename");
    QTest::newRow("classes") << List::Classes << "Такой класс уже есть!"
                             << "Такой класс уже есть!";
    QTest::newRow("schools") << List::Schools << "Такая школа уже есть!"
                             << "Такая школа уже есть!";
    QTest::newRow("teachers") << List::Teachers << "Такой учитель уже есть!"
                              << "Такой воспитатель уже есть!";
}

// Taken names are refused on add and on rename, letter case ignored; a row may change the case of
// its own name.
void ReferenceListTest::uniqueNames()
{
    QFETCH(List, list);
    QFETCH(QString, takenOnAdd);
    QFETCH(QString, takenOnRename);
    OPEN_STORE();
    QString message;
    QVERIFY2(refs::addRow(*m_db, list, {"Ёлкина 5а", "x"}, &message), qPrintable(message));
    QVERIFY2(refs::addRow(*m_db, list, {"Другая"}, &message), qPrintable(message));

    QVERIFY(!refs::addRow(*m_db, list, {"ЁЛКИНА 5А", "y"}, &message));
    QCOMPARE(message, takenOnAdd);
    QVERIFY(!refs::rename(*m_db, list, keyOf(list, "Другая"), "ёлкина 5А", &message));
    QCOMPARE(message, takenOnRename);
    QCOMPARE(count("SELECT COUNT(*) FROM " + refs::table(list)), 2);
    QCOMPARE(refs::load(*m_db, list)->at(1).values.value(1), "x");

    QVERIFY2(refs::rename(*m_db, list, keyOf(list, "Ёлкина 5а"), "Ёлкина 5А", &message),
             qPrintable(message));
    QVERIFY2(refs::rename(*m_db, list, keyOf(list, "Другая"), "Третья", &message),
             qPrintable(message));
    QCOMPARE(refs::names(*m_db, list), QStringList({"Ёлкина 5А", "Третья"}));
}

void ReferenceListTest::emptyClassNameIsANameLikeAnother()
{
    OPEN_STORE();
    QString message;
    QVERIFY2(refs::addRow(*m_db, List::Classes, {QString(), "", QString(), ""}, &message),
             qPrintable(message));
    QVERIFY(!refs::addRow(*m_db, List::Classes, {""}, &message));
    QCOMPARE(message, "Такой класс уже есть!");
    // A class teacher never picked stays empty.
    QCOMPARE(count("SELECT COUNT(*) FROM Klass WHERE klruk IS NULL AND Klass = ''"), 1);
}

void ReferenceListTest::listsInRussianOrderAndSelectorsTrimmed()
{
    OPEN_STORE();
    for (const char* name : {"Яковлев", "ёлкин ", "Борисов", "Жуков", "абрамов"})
        QVERIFY(refs::append(*m_db, List::Teachers, {QString::fromUtf8(name)}));
    const auto rows = refs::load(*m_db, List::Teachers);
    QVERIFY(rows);
    QCOMPARE(rows->size(), 5u);
    QCOMPARE(rows->at(2).values.first(), "ёлкин "); // the grid shows names as stored
    QCOMPARE(refs::names(*m_db, List::Teachers),
             QStringList({"абрамов", "Борисов", "ёлкин", "Жуков", "Яковлев"}));
}

void ReferenceListTest::quotesAndOverlongValues()
{
    OPEN_STORE();
    QString message;
    const QString quoted = R"(Школа "Ромашка" 'им. Ли')";
    QVERIFY2(refs::addRow(*m_db, List::Schools, {quoted}, &message), qPrintable(message));
    QVERIFY(!refs::addRow(*m_db, List::Schools, {quoted}, &message));
    QCOMPARE(message, "Такая школа уже есть!");

    QVERIFY(!refs::append(*m_db, List::Templates, {QString(256, u'я')}, &message));
    QVERIFY2(message.startsWith("Текст длиннее 255 знаков не помещается"), qPrintable(message));
    QVERIFY(refs::append(*m_db, List::Templates, {QString(255, u'я')}, &message));
    QCOMPARE(count("SELECT COUNT(*) FROM Shab"), 1);
}

void ReferenceListTest::editInPlaceAndRemove()
{
    OPEN_STORE();
    const auto key = refs::append(*m_db, List::Carriers, {"МТС"});
    QVERIFY(key);
    QVERIFY(refs::setValue(*m_db, List::Carriers, *key, 1, "Модем"));
    QVERIFY(refs::append(*m_db, List::Carriers, {"Билайн", "@sms.beeline.ru"}));
    QCOMPARE(refs::load(*m_db, List::Carriers)->at(1).values, QStringList({"МТС", "Модем"}));
    QVERIFY(refs::remove(*m_db, List::Carriers, *key));
    QCOMPARE(refs::names(*m_db, List::Carriers), QStringList({"Билайн"}));
}

// Two schools, two classes; the third pupil of "5А" is written "5а".
void ReferenceListTest::fillSchool()
{
    for (const char* s : {"Школа №1", "Школа №2"})
        QVERIFY(refs::append(*m_db, List::Schools, {QString::fromUtf8(s)}));
    for (const char* k : {"5А", "6Б"})
        QVERIFY(refs::append(*m_db, List::Classes, {QString::fromUtf8(k), "", "Петрова"}));
    db::RowWriter pupils(*m_db, "Ucheniki", {"Klass", "Scho", "Fam"});
    db::RowWriter grades(*m_db, "Base", {"Ssil", "Data", "Ocenka"});
    db::RowWriter messages(*m_db, "Mess", {"Ssil", "Data", "Mess"});
    db::RowWriter homework(*m_db, "DZ", {"Ssil", "Data", "DZ"});
    const QList<QStringList> rows{{"5А", "Школа №1", "Первый"},
                                  {"5А", "Школа №1", "Второй"},
                                  {"5а", "Школа №2", "Третий"},
                                  {"6Б", "Школа №1", "Четвёртый"},
                                  {"6Б", "Школа №2", "Пятый"}};
    for (const QStringList& r : rows) {
        QVERIFY(pupils.append({r[0], r[1], r[2]}));
        const qint64 key = pupils.lastKey();
        QVERIFY(grades.append({key, QDate(2026, 9, 1), "5"}));
        QVERIFY(messages.append({key, QDate(2026, 9, 1), "Собрание"}));
        QVERIFY(homework.append({key, QDate(2026, 9, 2), "§1"}));
    }
    db::RowWriter timetable(*m_db, "Ras", {"Scho", "Klass", "dn", "por"});
    for (const char* s : {"Школа №1", "Школа №2"})
        for (const char* k : {"5А", "6Б"})
            QVERIFY(timetable.append({QString::fromUtf8(s), QString::fromUtf8(k), 1, 1}));
}

void ReferenceListTest::cascade_data()
{
    QTest::addColumn<List>("list");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("pupilsLeft");
    QTest::addColumn<QStringList>("timetableLeft"); // "school/class"
    QTest::addColumn<QStringList>("classesLeft");
    QTest::addColumn<QStringList>("schoolsLeft");
    QTest::newRow("class") << List::Classes << "5А" << QStringList{"Пятый", "Четвёртый"}
                           << QStringList{"Школа №1/6Б", "Школа №2/6Б"} << QStringList{"6Б"}
                           << QStringList{"Школа №1", "Школа №2"};
    QTest::newRow("school") << List::Schools << "Школа №1" << QStringList{"Пятый", "Третий"}
                            << QStringList{"Школа №2/5А", "Школа №2/6Б"} << QStringList{"5А", "6Б"}
                            << QStringList{"Школа №2"};
}

void ReferenceListTest::cascade()
{
    QFETCH(List, list);
    QFETCH(QString, name);
    QFETCH(QStringList, pupilsLeft);
    QFETCH(QStringList, timetableLeft);
    QFETCH(QStringList, classesLeft);
    QFETCH(QStringList, schoolsLeft);
    OPEN_STORE();
    fillSchool();
    QString error;
    const bool done = list == List::Classes ? refs::deleteClass(*m_db, keyOf(list, name), &error)
                                            : refs::deleteSchool(*m_db, keyOf(list, name), &error);
    QVERIFY2(done, qPrintable(error));
    QCOMPARE(column("SELECT Fam FROM Ucheniki ORDER BY Fam"), pupilsLeft);
    for (const char* table : {"Base", "Mess", "DZ"})
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Ssil IN "
                                      "(SELECT Schet FROM Ucheniki)")
                           .arg(table)),
                 2);
    QCOMPARE(count("SELECT COUNT(*) FROM Base") + count("SELECT COUNT(*) FROM Mess") +
                 count("SELECT COUNT(*) FROM DZ"),
             6);
    QCOMPARE(column("SELECT Scho || '/' || Klass FROM Ras ORDER BY Scho, Klass"), timetableLeft);
    QCOMPARE(refs::names(*m_db, List::Classes), classesLeft);
    QCOMPARE(refs::names(*m_db, List::Schools), schoolsLeft);
}

void ReferenceListTest::failedCascadeLeavesEverything_data()
{
    QTest::addColumn<List>("list");
    QTest::addColumn<QString>("refusingTable");
    QTest::newRow("class, timetable refuses") << List::Classes << "Ras";
    QTest::newRow("class, class row refuses") << List::Classes << "Klass";
    QTest::newRow("school, school row refuses") << List::Schools << "Scho";
}

// The last statements fail: the pupils and records deleted before them come back.
void ReferenceListTest::failedCascadeLeavesEverything()
{
    QFETCH(List, list);
    QFETCH(QString, refusingTable);
    OPEN_STORE();
    fillSchool();
    QString error;
    const QStringList blocker =
        store.isPostgres()
            ? QStringList{"CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                          "'нельзя'; END $$ LANGUAGE plpgsql",
                          QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON %1 FOR EACH ROW "
                                         "EXECUTE FUNCTION refuse()")
                              .arg(refusingTable.toLower())}
            : QStringList{QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON %1 BEGIN SELECT "
                                         "RAISE(ABORT, 'нельзя'); END")
                              .arg(refusingTable)};
    for (const QString& sql : blocker)
        QVERIFY2(m_db->run(sql, {}, &error).isActive(), qPrintable(error));
    const qint64 key = keyOf(list, list == List::Classes ? "5А" : "Школа №1");
    const bool done = list == List::Classes ? refs::deleteClass(*m_db, key, &error)
                                            : refs::deleteSchool(*m_db, key, &error);
    QVERIFY(!done);
    QVERIFY2(error.startsWith("Не удалось удалить: ") && error.contains("нельзя"),
             qPrintable(error));
    QCOMPARE(count("SELECT COUNT(*) FROM Ucheniki"), 5);
    for (const char* table : {"Base", "Mess", "DZ"})
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 5);
    QCOMPARE(count("SELECT COUNT(*) FROM Ras"), 4);
    QCOMPARE(refs::names(*m_db, List::Classes).size(), 2);
    QCOMPARE(refs::names(*m_db, List::Schools).size(), 2);
}

QTEST_GUILESS_MAIN(ReferenceListTest)
#include "tst_reference_list.moc"
