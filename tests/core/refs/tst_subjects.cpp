#include "core/db/database.h"
#include "core/refs/reference_list.h"
#include "core/refs/subjects.h"
#include "core/text/cp1251.h"
#include "support/test_store.h"

#include <QtTest>

using namespace tavrel;
using refs::List;
using refs::Subject;

class SubjectsTest : public QObject
{
    Q_OBJECT

private slots:
    void editorNeedsBothFields();
    void parseLines_data();
    void parseLines();
    void saveThenLoadGivesTheSameList();
    void loadIntoEmptyList();
    void badFileKeepsTheOldList_data();
    void badFileKeepsTheOldList();
    void unwritableNameIsRefused_data();
    void unwritableNameIsRefused();

private:
    static QList<Subject> stored(const db::Database& db)
    {
        QList<Subject> out;
        const auto rows = refs::load(db, List::Subjects);
        for (const refs::Row& r : rows.value_or(std::vector<refs::Row>{}))
            out.append({r.values[0], r.values[1]});
        return out;
    }
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

void SubjectsTest::editorNeedsBothFields()
{
    test::TestStore store;
    std::unique_ptr<db::Database> db;
    TAVREL_OPEN_TEST_STORE(store, db);
    QString message;
    QVERIFY(!refs::saveSubject(*db, std::nullopt, {"Физика", " "}, &message));
    QCOMPARE(message, "Введите, пожалуйста, всё");
    QVERIFY(!refs::saveSubject(*db, std::nullopt, {"", "Физ"}, &message));
    QVERIFY(stored(*db).isEmpty());

    QVERIFY2(refs::saveSubject(*db, std::nullopt, {"Физика", "Физ"}, &message),
             qPrintable(message));
    const qint64 key = refs::load(*db, List::Subjects)->front().key;
    QVERIFY(!refs::saveSubject(*db, key, {"Физика", ""}, &message));
    QVERIFY2(refs::saveSubject(*db, key, {"Астрономия", "Астр"}, &message), qPrintable(message));
    QCOMPARE(stored(*db), QList<Subject>({{"Астрономия", "Астр"}}));
}

void SubjectsTest::parseLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<Subject>>("subjects");
    QTest::newRow("one semicolon")
        << text::toCp1251(u"Математика;Матем.\r\n") << QList<Subject>{{"Математика", "Матем."}};
    QTest::newRow("two semicolons: the rest is the short name")
        << text::toCp1251(u"Русский язык;Рус;яз\r\n") << QList<Subject>{{"Русский язык", "Рус;яз"}};
    QTest::newRow("no semicolon: all short name")
        << text::toCp1251(u"Пение\r\n") << QList<Subject>{{"", "Пение"}};
    QTest::newRow("blanks kept, no end after the last line")
        << text::toCp1251(u" ИЗО ; рис ") << QList<Subject>{{" ИЗО ", " рис "}};
    QTest::newRow("LF and CR ends, empty lines passed over")
        << QByteArray("a;1\n\r\nb;2\rc;3\r\n\r\n")
        << QList<Subject>{{"a", "1"}, {"b", "2"}, {"c", "3"}};
}

void SubjectsTest::parseLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<Subject>, subjects);
    QCOMPARE(refs::parseSubjectFile(bytes), subjects);
}

void SubjectsTest::saveThenLoadGivesTheSameList()
{
    test::TestStore store;
    std::unique_ptr<db::Database> db;
    TAVREL_OPEN_TEST_STORE(store, db);
    const QList<Subject> list{
        {"Алгебра", "Алг;бра"}, {"Ёлочная игрушка", "Ёлка"}, {"Физика", "Физ"}, {"", "Без"}};
    for (const Subject& s : list)
        QVERIFY(refs::append(*db, List::Subjects, {s.name, s.shortName}));
    const QList<Subject> before = stored(*db);
    const QString path = store.folder() + "/предметы.csv";
    QString message;
    QVERIFY2(refs::saveSubjectFile(*db, path, &message), qPrintable(message));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // ";Без", then "Алгебра;Алг;бра": Windows-1251 letters, CR LF after every line.
    QVERIFY2(bytes.startsWith(";\xc1\xe5\xe7\r\n\xc0\xeb\xe3\xe5\xe1\xf0\xe0;\xc0\xeb\xe3;"
                              "\xe1\xf0\xe0\r\n"),
             bytes.toHex(' ').constData());
    QCOMPARE(bytes.count("\r\n"), 4);
    QVERIFY(bytes.endsWith("\r\n"));
    QVERIFY(!bytes.contains("\n\n") && !bytes.contains("\r\r"));

    QVERIFY(refs::append(*db, List::Subjects, {"Лишний", "Л"}));
    QVERIFY2(refs::loadSubjectFile(*db, path, &message), qPrintable(message));
    QCOMPARE(stored(*db), before);
}

void SubjectsTest::loadIntoEmptyList()
{
    test::TestStore store;
    std::unique_ptr<db::Database> db;
    TAVREL_OPEN_TEST_STORE(store, db);
    const QString path = store.folder() + "/list.csv";
    writeFile(path, text::toCp1251(u"История;Ист\r\nХимия;Хим\r\n"));
    QString message;
    QVERIFY2(refs::loadSubjectFile(*db, path, &message), qPrintable(message));
    QCOMPARE(stored(*db), QList<Subject>({{"История", "Ист"}, {"Химия", "Хим"}}));
}

void SubjectsTest::badFileKeepsTheOldList_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: no file at all
    QTest::addColumn<QString>("messageStart");
    QTest::newRow("missing file") << QByteArray() << "Не удалось открыть файл";
    QTest::newRow("no subjects in it") << QByteArray("\r\n\r\n") << "В файле";
    QTest::newRow("a line too long to store")
        << QByteArray("a;b\r\n") + QByteArray(300, 'x') + "\r\n"
        << "Строка «;xxx";
}

void SubjectsTest::badFileKeepsTheOldList()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, messageStart);
    test::TestStore store;
    std::unique_ptr<db::Database> db;
    TAVREL_OPEN_TEST_STORE(store, db);
    QVERIFY(refs::append(*db, List::Subjects, {"Биология", "Био"}));
    const QString path = store.folder() + "/bad.csv";
    if (!bytes.isEmpty())
        writeFile(path, bytes);
    QString message;
    QVERIFY(!refs::loadSubjectFile(*db, path, &message));
    QVERIFY2(message.startsWith(messageStart), qPrintable(message));
    QVERIFY2(message.endsWith("Список предметов не изменён."), qPrintable(message));
    QCOMPARE(stored(*db), QList<Subject>({{"Биология", "Био"}}));
}

void SubjectsTest::unwritableNameIsRefused_data()
{
    QTest::addColumn<Subject>("subject");
    QTest::newRow("semicolon in the name") << Subject{"Физ;ика", "Физ"};
    QTest::newRow("line break in the short name") << Subject{"Физика", "Ф\nз"};
    QTest::newRow("letter outside Windows-1251") << Subject{"Физика ✓", "Физ"};
}

// What would not read back the same is refused and the old file stays.
void SubjectsTest::unwritableNameIsRefused()
{
    QFETCH(Subject, subject);
    test::TestStore store;
    std::unique_ptr<db::Database> db;
    TAVREL_OPEN_TEST_STORE(store, db);
    QVERIFY(refs::append(*db, List::Subjects, {subject.name, subject.shortName}));
    const QString path = store.folder() + "/old.csv";
    writeFile(path, "old\r\n");
    QString message;
    QVERIFY(!refs::saveSubjectFile(*db, path, &message));
    QVERIFY2(message.startsWith("Предмет «" + subject.name + "» нельзя записать в файл: "),
             qPrintable(message));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("old\r\n"));
}

QTEST_GUILESS_MAIN(SubjectsTest)
#include "tst_subjects.moc"
