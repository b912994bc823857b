// tavrel-cli journal: the month sheet printed aligned and as JSON, both workbooks, and a grade
// entered as a key of the sheet enters it, on a data folder of its own.

#include "cli_run.h"

#include "core/db/database.h"
#include "core/db/row_writer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavrel;
using Run = test::CliRun;

class JournalCliTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_db.reset(); }

    void printsAlignedColumns();
    void printsJson();
    void exportsBothWorkbooks();
    void gradeIsEnteredAndChecked_data();
    void gradeIsEnteredAndChecked();
    void wrongUsage_data();
    void wrongUsage();

private:
    Run inFolder(const QStringList& args)
    {
        return test::runCliInProcess(QStringList{"--data", m_dir->path()} + args);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<db::Database> m_db;
    qint64 m_ivanov = 0;
};

void JournalCliTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QString error;
    m_db = db::Database::open(m_dir->path(), {}, &error);
    QVERIFY2(m_db, qPrintable(error));
    db::RowWriter pupils(*m_db, "Ucheniki", {"Scho", "Klass", "Fam", "Ima", "Otch"});
    QVERIFY(pupils.append({"Школа 1", "5А", "Иванов", "Пётр", "Ильич"}));
    m_ivanov = pupils.lastKey();
    QVERIFY(pupils.append({"Школа 1", "5А", "Ли", "Ян", QVariant()}));
    db::RowWriter subjects(*m_db, "Predmets", {"Predmet"});
    QVERIFY(subjects.append({"Алгебра"}));
    QVERIFY(subjects.append({"Физика"}));
    db::RowWriter grades(*m_db, "Base", {"Ssil", "Klass", "Scho", "Data", "Predmet", "Ocenka"});
    QVERIFY(grades.append({m_ivanov, "5А", "Школа 1", QDate(2011, 2, 3), "Алгебра", "5"}));
    QVERIFY(grades.append({m_ivanov, "5А", "Школа 1", QDate(2011, 2, 3), "Алгебра", "4-"}));
    QVERIFY(grades.append({m_ivanov, "5А", "Школа 1", QDate(2011, 2, 28), "Физика", "3"}));
}

void JournalCliTest::printsAlignedColumns()
{
    const Run r =
        inFolder({"journal", "--year", "2011", "--month", "2", "--school", "Школа 1", "--class",
                  "5А", "--subject", "Алгебра", "--from-day", "2", "--to-day", "4"});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QStringLiteral("Фамилия Имя  Отчество 2 3    4\n"
                                   "Иванов  Пётр Ильич      5,4-\n"
                                   "Ли      Ян\n"));
}

void JournalCliTest::printsJson()
{
    const Run r =
        inFolder({"journal", "--year", "2011", "--month", "2", "--subject", "Физика", "--json"});
    QCOMPARE(r.status, 0);
    const QJsonObject doc = QJsonDocument::fromJson(r.out.toUtf8()).object();
    const QJsonArray rows = doc[u"rows"].toArray();
    // "Все"/"Все": only the graded pupil.
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][u"fam"].toString(), QStringLiteral("Иванов"));
    QCOMPARE(rows[0][u"days"][u"28"].toString(), QStringLiteral("3"));
}

void JournalCliTest::exportsBothWorkbooks()
{
    const QString one = m_dir->filePath("one.xlsx");
    const QString all = m_dir->filePath("all.xlsx");
    Run r = inFolder(
        {"journal", "export", "--year", "2011", "--month", "2", "--subject", "Алгебра", one});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    r = inFolder({"journal", "export", "--year", "2011", "--month", "2", "--school", "Школа 1",
                  "--class", "5А", "--all-subjects", all});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    // Ivanov twice, Li once without subject.
    QVERIFY(r.out.contains(QStringLiteral("Записано строк: 3")));
    QVERIFY(QFile::exists(one) && QFile::exists(all));
}

void JournalCliTest::gradeIsEnteredAndChecked_data()
{
    QTest::addColumn<QString>("grade");
    QTest::addColumn<int>("status");
    QTest::newRow("ten") << "10" << 0;
    QTest::newRow("absence with Ф") << QStringLiteral("HФ") << 0;
    QTest::newRow("no key gives it") << "5-/4-" << 2;
    QTest::newRow("thirteen") << "13" << 2;
}

void JournalCliTest::gradeIsEnteredAndChecked()
{
    QFETCH(QString, grade);
    QFETCH(int, status);
    const Run r =
        inFolder({"journal", "grade", "--pupil", QString::number(m_ivanov), "--date", "10.02.2011",
                  "--subject", "Алгебра", "--grade", grade, "--note", "Нет"});
    QCOMPARE(r.status, status);
    const auto stored = m_db->scalar("SELECT COUNT(*) FROM Base WHERE Ocenka = ? AND Klass = ? "
                                     "AND Prim IS NULL",
                                     {grade, "5А"});
    QCOMPARE(stored->toInt(), status == 0 ? 1 : 0);
}

void JournalCliTest::wrongUsage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::newRow("no subject") << QStringList{"journal", "--year", "2011", "--month", "2"} << 2;
    QTest::newRow("month 13") << QStringList{"journal", "--year",    "2011",   "--month",
                                             "13",      "--subject", "Алгебра"}
                              << 2;
    QTest::newRow("day 29 of February")
        << QStringList{"journal",   "--year",  "2011",     "--month", "2",
                       "--subject", "Алгебра", "--to-day", "29"}
        << 2;
    QTest::newRow("both subject and all")
        << QStringList{"journal", "export",    "--year",  "2011",           "--month",
                       "2",       "--subject", "Алгебра", "--all-subjects", "x.xlsx"}
        << 2;
    QTest::newRow("missing pupil")
        << QStringList{"journal",    "grade",     "--pupil", "999",     "--date",
                       "01.02.2011", "--subject", "Алгебра", "--grade", "5"}
        << 1;
}

void JournalCliTest::wrongUsage()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    const Run r = inFolder(args);
    QCOMPARE(r.status, status);
    QVERIFY(!r.err.isEmpty());
}

QTEST_GUILESS_MAIN(JournalCliTest)
#include "tst_journal_cli.moc"
