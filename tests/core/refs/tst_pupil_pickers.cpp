#include "core/db/database.h"
#include "core/db/row_writer.h"
#include "core/refs/pupil_pickers.h"
#include "support/test_store.h"

#include <QtTest>

using namespace tavrel;

class PupilPickersTest : public QObject
{
    Q_OBJECT

private slots:
    void filters_data();
    void filters();
    void pupilLine_data();
    void pupilLine();
};

using Filter = std::optional<QString>;

void PupilPickersTest::filters_data()
{
    QTest::addColumn<Filter>("klass");
    QTest::addColumn<Filter>("school");
    QTest::addColumn<QStringList>("byFam");   // record-editor picker
    QTest::addColumn<QStringList>("byKlass"); // sending picker, the school ignored
    const QStringList all{"Агеев", "Борисова", "ёлкин", "Жуков", "Яшин"};
    QTest::newRow("Все, Все") << Filter() << Filter() << all
                              << QStringList{"Агеев", "Жуков", "Яшин", "Борисова", "ёлкин"};
    QTest::newRow("class only") << Filter("5А") << Filter() << QStringList{"Агеев", "Жуков", "Яшин"}
                                << QStringList{"Агеев", "Жуков", "Яшин"};
    QTest::newRow("school only") << Filter() << Filter("Школа №2")
                                 << QStringList{"Борисова", "Жуков"} << QStringList{};
    QTest::newRow("class and school")
        << Filter("5а") << Filter("школа №1") << QStringList{"Агеев", "Яшин"}
        << QStringList{"Агеев", "Жуков", "Яшин"};
    QTest::newRow("no such class") << Filter("11Я") << Filter() << QStringList{} << QStringList{};
}

void PupilPickersTest::filters()
{
    QFETCH(Filter, klass);
    QFETCH(Filter, school);
    QFETCH(QStringList, byFam);
    QFETCH(QStringList, byKlass);
    test::TestStore store;
    std::unique_ptr<db::Database> db;
    TAVREL_OPEN_TEST_STORE(store, db);
    db::RowWriter pupils(*db, "Ucheniki", {"Klass", "Scho", "Fam"});
    for (const auto& [k, s, f] : {std::tuple{"5А", "Школа №1", "Яшин"},
                                  {"6Б", "Школа №1", "ёлкин"},
                                  {"5А", "Школа №2", "Жуков"},
                                  {"6Б", "Школа №2", "Борисова"},
                                  {"5А", "Школа №1", "Агеев"}})
        QVERIFY(pupils.append({QString::fromUtf8(k), QString::fromUtf8(s), QString::fromUtf8(f)}));
    const auto surnames = [](const std::vector<refs::PupilPick>& list) {
        QStringList out;
        for (const refs::PupilPick& p : list)
            out << p.surname;
        return out;
    };
    QString error;
    const auto forEditor = refs::pupilsByClassAndSchool(*db, klass, school, &error);
    QVERIFY2(forEditor, qPrintable(error));
    QCOMPARE(surnames(*forEditor), byFam);
    if (school)
        return;
    const auto forSending = refs::pupilsByClass(*db, klass, &error);
    QVERIFY2(forSending, qPrintable(error));
    QCOMPARE(surnames(*forSending), byKlass);
}

void PupilPickersTest::pupilLine_data()
{
    QTest::addColumn<QStringList>("parts"); // class, surname, name, patronymic
    QTest::addColumn<QString>("line");
    QTest::newRow("all four") << QStringList{"5А", "Иванов", "Пётр", "Ильич"}
                              << "5А Иванов Пётр Ильич";
    QTest::newRow("no patronymic") << QStringList{"5А", "Смит", "Джон", ""} << "5А Смит Джон";
    QTest::newRow("null patronymic")
        << QStringList{"5А", "Смит", "Джон", QString()} << "5А Смит Джон";
    QTest::newRow("blanks around stored values")
        << QStringList{"5А ", " Ли", "Ян", " "} << "5А Ли Ян";
}

void PupilPickersTest::pupilLine()
{
    QFETCH(QStringList, parts);
    QFETCH(QString, line);
    QCOMPARE(refs::pupilLine({1, parts[0], parts[1], parts[2], parts[3], {}, {}}), line);
}

QTEST_GUILESS_MAIN(PupilPickersTest)
#include "tst_pupil_pickers.moc"
