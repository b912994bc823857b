#include "core/db/database.h"
#include "core/db/row_writer.h"
#include "core/pupils/pupil_record.h"
#include "core/pupils/register_query.h"
#include "support/test_store.h"

#include <QtTest>

using namespace tavrel;
using namespace tavrel::pupils;

class RegisterTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void filters_data();
    void filters();
    void searches_data();
    void searches();
    void addEditAndLoadKeepTextsAsTyped();
    void transferMovesRecords();

private:
    QStringList names(const Statement& st)
    {
        QSqlQuery q = m_db->run(st.sql, st.values);
        QStringList out;
        while (q.next())
            out << q.value(1).toString() + u'/' + q.value(2).toString() + u'/' +
                       q.value(3).toString();
        return out;
    }

    std::unique_ptr<test::TestStore> m_store;
    std::unique_ptr<db::Database> m_db;
    const QDate m_today{2026, 12, 13};
};

void RegisterTest::init()
{
    m_store = std::make_unique<test::TestStore>();
    TAVREL_OPEN_TEST_STORE(*m_store, m_db);
    db::RowWriter w(*m_db, "Ucheniki", {"Scho", "Klass", "Fam", "Nomer", "Pass", "po"});
    const QVariantList rows[] = {
        {"Школа 1", "5А", "Петров", "79001112233", "ID-17", QDate(2026, 12, 13)},
        {"Школа 1", "5А", "абрамов", "79002223311", "X7", QDate(2026, 12, 12)},
        {"Школа 2", "5А", "Борисова", "78001112233", QVariant(), QVariant()},
        {"Школа 2", "6Б", "Ёлкин", "79001119000", "id-170", QDate(2027, 5, 31)},
        {"Школа 1", "10А", "О\"Нил", "7900", "'; --", QDate(2027, 1, 1)},
    };
    for (const QVariantList& r : rows)
        QVERIFY2(w.append(r), qPrintable(w.error()));
}

void RegisterTest::cleanup()
{
    m_db.reset();
    m_store.reset();
}

void RegisterTest::filters_data()
{
    QTest::addColumn<QString>("klass");
    QTest::addColumn<QString>("scho");
    QTest::addColumn<bool>("paidOnly");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("Все/Все") << ""
                             << "" << false
                             << QStringList{"Школа 1/10А/О\"Нил", "Школа 1/5А/абрамов",
                                            "Школа 2/5А/Борисова", "Школа 1/5А/Петров",
                                            "Школа 2/6Б/Ёлкин"};
    QTest::newRow("class in all schools")
        << "5А"
        << "" << false
        << QStringList{"Школа 1/5А/абрамов", "Школа 2/5А/Борисова", "Школа 1/5А/Петров"};
    QTest::newRow("school only") << ""
                                 << "Школа 2" << false
                                 << QStringList{"Школа 2/5А/Борисова", "Школа 2/6Б/Ёлкин"};
    QTest::newRow("class and school")
        << "5А"
        << "Школа 1" << false << QStringList{"Школа 1/5А/абрамов", "Школа 1/5А/Петров"};
    // Paid until yesterday or never: gone; paid until today: stays.
    QTest::newRow("paid only") << "5А"
                               << "" << true << QStringList{"Школа 1/5А/Петров"};
}

void RegisterTest::filters()
{
    QFETCH(QString, klass);
    QFETCH(QString, scho);
    QFETCH(bool, paidOnly);
    QFETCH(QStringList, expected);
    const Statement st = registerStatement(m_db->dialect(), {klass, scho, paidOnly, m_today});
    QCOMPARE(names(st), expected);
    QCOMPARE(m_db->scalar(st.countSql, st.values)->toInt(), expected.size());
}

void RegisterTest::searches_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    const int S = int(SearchField::Surname), I = int(SearchField::Id), P = int(SearchField::Phone);
    QTest::newRow("surname inside, any case")
        << S << "ОВ"
        << QStringList{"Школа 1/5А/абрамов", "Школа 2/5А/Борисова", "Школа 1/5А/Петров"};
    QTest::newRow("surname with a quote") << S << "о\"н" << QStringList{"Школа 1/10А/О\"Нил"};
    QTest::newRow("ID inside") << I << "id-17"
                               << QStringList{"Школа 1/5А/Петров", "Школа 2/6Б/Ёлкин"};
    QTest::newRow("ID with quote and dashes") << I << "'; --" << QStringList{"Школа 1/10А/О\"Нил"};
    QTest::newRow("phone is a prefix")
        << P << "7900111" << QStringList{"Школа 1/5А/Петров", "Школа 2/6Б/Ёлкин"};
    QTest::newRow("phone inside is not found") << P << "1112233" << QStringList{};
    QTest::newRow("empty ID: every pupil with an ID")
        << I << ""
        << QStringList{"Школа 1/10А/О\"Нил", "Школа 1/5А/абрамов", "Школа 1/5А/Петров",
                       "Школа 2/6Б/Ёлкин"};
}

void RegisterTest::searches()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QTEST(names(searchStatement(m_db->dialect(), SearchField(field), text)), "expected");
}

void RegisterTest::addEditAndLoadKeepTextsAsTyped()
{
    PupilRecord r;
    r.school = "Школа 3";
    r.klass = "Нет такого";
    r.surname = " Д'Артаньян ";
    r.firstName = "Шарль";
    r.email = "not an address";
    r.operatorName = "Модем";
    r.tariff = "Третий";
    QString error;
    const qint64 key = addPupil(*m_db, r, &error);
    QVERIFY2(key > 0, qPrintable(error));
    auto loaded = loadPupil(*m_db, key);
    QVERIFY(loaded);
    QCOMPARE(loaded->surname, QStringLiteral(" Д'Артаньян "));
    QCOMPARE(loaded->klass, QStringLiteral("Нет такого"));
    QCOMPARE(loaded->patronymic, QString());
    loaded->email.clear();
    loaded->surname = "Атос";
    QVERIFY(updatePupil(*m_db, key, *loaded, &error));
    QCOMPARE(loadPupil(*m_db, key)->surname, QStringLiteral("Атос"));
    QCOMPARE(loadPupil(*m_db, key)->email, QString());
    QVERIFY(!loadPupil(*m_db, key + 1000));
}

void RegisterTest::transferMovesRecords()
{
    const qint64 petrov =
        m_db->scalar("SELECT Schet FROM Ucheniki WHERE Fam = 'Петров'")->toLongLong();
    const qint64 other =
        m_db->scalar("SELECT Schet FROM Ucheniki WHERE Fam = 'абрамов'")->toLongLong();
    for (const char* table : {"Base", "Mess", "DZ"})
        for (qint64 key : {petrov, other})
            QVERIFY(
                m_db->run(
                        QStringLiteral("INSERT INTO %1 (Ssil, Klass) VALUES (?, '5А')").arg(table),
                        {key})
                    .isActive());
    QString error;
    QVERIFY2(transferPupil(*m_db, petrov, "6Б", &error), qPrintable(error));
    for (const char* table : {"Base", "Mess", "DZ"}) {
        QCOMPARE(
            m_db->scalar(QStringLiteral("SELECT Klass FROM %1 WHERE Ssil = ?").arg(table), {petrov})
                ->toString(),
            QStringLiteral("6Б"));
        QCOMPARE(
            m_db->scalar(QStringLiteral("SELECT Klass FROM %1 WHERE Ssil = ?").arg(table), {other})
                ->toString(),
            QStringLiteral("5А"));
    }
    QCOMPARE(m_db->scalar("SELECT Klass FROM Ucheniki WHERE Schet = ?", {petrov})->toString(),
             QStringLiteral("6Б"));
    QCOMPARE(m_db->scalar("SELECT Scho FROM Ucheniki WHERE Schet = ?", {petrov})->toString(),
             QStringLiteral("Школа 1"));
}

QTEST_GUILESS_MAIN(RegisterTest)
#include "tst_register.moc"
