#include "core/db/database.h"
#include "core/db/row_writer.h"
#include "core/maintenance/rollover.h"
#include "support/test_store.h"

#include <QtTest>

using namespace tavrel;
using tavrel::db::Database;

class RolloverTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void classNumbers_data();
    void classNumbers();
    void schoolYearExamples();
    void failingLastStatementChangesNothing();

private:
    qint64 addPupil(const QString& school, const QString& klass, const QString& fam);
    void addClasses(const QStringList& names);
    QStringList column(const QString& sql);

    std::unique_ptr<test::TestStore> m_store;
    std::unique_ptr<Database> m_db;
};

void RolloverTest::init()
{
    m_store = std::make_unique<test::TestStore>();
    TAVREL_OPEN_TEST_STORE(*m_store, m_db);
}

void RolloverTest::cleanup()
{
    m_db.reset();
    m_store.reset();
}

qint64 RolloverTest::addPupil(const QString& school, const QString& klass, const QString& fam)
{
    db::RowWriter w(*m_db, QStringLiteral("Ucheniki"), {"Scho", "Klass", "Fam"});
    w.append({school, klass, fam});
    const qint64 key = w.lastKey();
    for (const char* table : {"Base", "Mess", "DZ"}) {
        db::RowWriter r(*m_db, QLatin1String(table), {"Ssil", "Klass"});
        r.append({key, klass});
    }
    return key;
}

void RolloverTest::addClasses(const QStringList& names)
{
    db::RowWriter w(*m_db, QStringLiteral("Klass"), {"Klass"});
    for (const QString& n : names)
        QVERIFY(w.append({n}));
}

QStringList RolloverTest::column(const QString& sql)
{
    QStringList out;
    QSqlQuery q = m_db->run(sql);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

void RolloverTest::classNumbers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number"); // -1: no number
    QTest::addColumn<bool>("unreadable");
    QTest::addColumn<QString>("advanced");
    QTest::newRow("5А") << "5А" << 5 << false << "6А";
    QTest::newRow("9А") << "9А" << 9 << false << "10А";
    QTest::newRow("10Б trimmed") << " 10Б " << 10 << false << "11Б";
    QTest::newRow("four letters") << "10АБ" << -1 << false << "";
    QTest::newRow("one letter") << "А" << -1 << false << "";
    QTest::newRow("5АБ") << "5АБ" << -1 << true << "";
    QTest::newRow("1-А") << "1-А" << -1 << true << "";
    QTest::newRow("-1А") << "-1А" << -1 << true << "";
}

void RolloverTest::classNumbers()
{
    QFETCH(QString, name);
    QFETCH(int, number);
    QFETCH(bool, unreadable);
    QFETCH(QString, advanced);
    const maintenance::ClassNumber read = maintenance::readClassNumber(name);
    QCOMPARE(read.number.value_or(-1), number);
    QCOMPARE(read.unreadable, unreadable);
    if (read.number)
        QCOMPARE(maintenance::advancedClassName(name, *read.number), advanced);
}

void RolloverTest::schoolYearExamples()
{
    addClasses({"9А", "11А", "10А", "1А", "5Б", "АБВГ", "5АБ", "0А"});
    QList<qint64> graduates;
    for (const char* fam : {"Один", "Два", "Три", "Четыре"})
        graduates << addPupil("Школа 1", "11А", QString::fromUtf8(fam));
    addPupil("Школа 1", "9А", "Девятый");
    addPupil("Школа 1", "10А", "Десятый");
    addPupil("Школа 1", "1А", "Первый");
    addPupil("Школа 1", "5Б", "Пятый-1");
    addPupil("Школа 2", "5Б", "Пятый-2");
    addPupil("Школа 1", "АБВГ", "Особый");
    addPupil("Школа 1", "5АБ", "Непонятный");
    db::RowWriter ras(*m_db, QStringLiteral("Ras"), {"Scho", "Klass"});
    QVERIFY(ras.append({"Школа 1", "9А"}));

    QString error;
    const auto plan = maintenance::planRollover(*m_db, &error);
    QVERIFY2(plan, qPrintable(error));
    QCOMPARE(plan->leaving.size(), 4);
    QCOMPARE(plan->unreadable, QStringList{"5АБ"});
    QCOMPARE(plan->promotions.first().from, QStringLiteral("10А")); // highest number first
    QCOMPARE(plan->promotedPupils(), 5);
    QVERIFY2(maintenance::applyRollover(*m_db, *plan, &error), qPrintable(error));

    QCOMPARE(column("SELECT Klass FROM Klass ORDER BY Schet"),
             QStringList({"10А", "11А", "2А", "6Б", "АБВГ", "5АБ", "0А"}));
    QCOMPARE(column("SELECT Fam FROM Ucheniki WHERE Klass = '10А'"), QStringList{"Девятый"});
    QCOMPARE(column("SELECT Fam FROM Ucheniki WHERE Klass = '11А'"), QStringList{"Десятый"});
    QCOMPARE(column("SELECT Fam FROM Ucheniki WHERE Klass = '2А'"), QStringList{"Первый"});
    QCOMPARE(column("SELECT Scho FROM Ucheniki WHERE Klass = '6Б' ORDER BY Scho"),
             QStringList({"Школа 1", "Школа 2"}));
    QCOMPARE(column("SELECT Fam FROM Ucheniki WHERE Klass = 'АБВГ'"), QStringList{"Особый"});
    QCOMPARE(column("SELECT Fam FROM Ucheniki WHERE Klass = '5АБ'"), QStringList{"Непонятный"});
    for (const char* table : {"Ucheniki", "Base", "Mess", "DZ"}) {
        const QString key = table == QByteArray("Ucheniki") ? "Schet" : "Ssil";
        for (qint64 g : graduates)
            QCOMPARE(
                m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(table, key),
                             {g})
                    ->toInt(),
                0);
    }
    QCOMPARE(column("SELECT Klass FROM Ras"), QStringList{"9А"}); // the timetable keeps its names
    const QString summary = maintenance::rolloverSummary(*plan, "/data/a.zip");
    QVERIFY(summary.startsWith(" Переход на следующий год выполнен"));
    QVERIFY(summary.contains("5АБ"));
    QVERIFY(summary.contains("/data/a.zip"));
}

void RolloverTest::failingLastStatementChangesNothing()
{
    addClasses({"11А", "9А", "1А"});
    addPupil("Школа 1", "11А", "Выпускник");
    addPupil("Школа 1", "9А", "Девятый");
    addPupil("Школа 1", "1А", "Первый");
    // The last statement, renaming the class row 1А, is refused by the engine.
    const QStringList trigger =
        m_store->isPostgres()
            ? QStringList{"CREATE FUNCTION refuse_2a() RETURNS trigger AS $$ BEGIN RAISE "
                          "EXCEPTION 'refused'; END $$ LANGUAGE plpgsql",
                          "CREATE TRIGGER refuse BEFORE UPDATE ON klass FOR EACH ROW WHEN "
                          "(NEW.klass = '2А') EXECUTE FUNCTION refuse_2a()"}
            : QStringList{"CREATE TRIGGER refuse BEFORE UPDATE ON Klass WHEN NEW.Klass = '2А' "
                          "BEGIN SELECT RAISE(ABORT, 'refused'); END"};
    QString error;
    QVERIFY2(m_store->rawExec(trigger, &error), qPrintable(error));
    const QStringList classes = column("SELECT Klass FROM Klass ORDER BY Schet");
    const QStringList pupils = column("SELECT Klass FROM Ucheniki ORDER BY Schet");
    const auto plan = maintenance::planRollover(*m_db, &error);
    QVERIFY(plan);
    QVERIFY(!maintenance::applyRollover(*m_db, *plan, &error));
    QCOMPARE(column("SELECT Klass FROM Klass ORDER BY Schet"), classes);
    QCOMPARE(column("SELECT Klass FROM Ucheniki ORDER BY Schet"), pupils);
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM Base")->toInt(), 3);
}

QTEST_GUILESS_MAIN(RolloverTest)
#include "tst_rollover.moc"
