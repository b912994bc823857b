// The month sheet and the grades entered in it: what a sheet lists and how it merges, the keys,
// the cell texts, the stored and deleted rows, and two workstations building sheets at once.

#include "core/db/database.h"
#include "core/db/row_writer.h"
#include "core/journal/grade_sheet.h"
#include "core/journal/journal_entry.h"
#include "support/test_store.h"

#include <QSqlQuery>
#include <QtTest>

#include <latch>
#include <mutex>
#include <thread>

using namespace tavrel;
using journal::SheetRequest;
using journal::SheetRow;

namespace {

const QString kSchool = QStringLiteral("Школа 1");
const QString kAlgebra = QStringLiteral("Алгебра");
const QString kPhysics = QStringLiteral("Физика");

struct Pupil
{
    QString klass;
    QString surname;
    QString firstName;
    QDate paidUntil;
};

qint64 addPupil(db::Database& db, const Pupil& p)
{
    db::RowWriter w(db, "Ucheniki", {"Scho", "Klass", "Fam", "Ima", "Otch", "po"});
    w.append({kSchool, p.klass, p.surname, p.firstName, QStringLiteral("Отч"),
              p.paidUntil.isValid() ? QVariant(db.date(p.paidUntil)) : QVariant()});
    return w.lastKey();
}

void addGrade(db::Database& db, qint64 pupil, const QString& klass, const QDate& day,
              const QString& subject, const QString& grade)
{
    db::RowWriter w(db, "Base", {"Ssil", "Klass", "Scho", "Data", "Predmet", "Ocenka"});
    QVERIFY2(w.append({pupil, klass, kSchool, db.date(day), subject, grade}),
             qPrintable(w.error()));
}

QStringList surnames(const QList<SheetRow>& rows)
{
    QStringList out;
    for (const SheetRow& r : rows)
        out << r.surname;
    return out;
}

} // namespace

class JournalTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup()
    {
        m_db.reset();
        m_store.reset();
    }

    void sheetListsPupilsByChoice_data();
    void sheetListsPupilsByChoice();
    void gradesMergeInOrderOfEntry();
    void missingPupilIsListedWithEmptyNames();
    void unpaidPupilsAreLeftOut();
    void allSubjectsGiveOneLinePerSubject();
    void rejectsMonthThatDoesNotExist();

    void keysGiveGrades_data();
    void keysGiveGrades();
    void cellTexts_data();
    void cellTexts();
    void enteredGradeIsStored();
    void overlongGradeIsRefused();
    void lastGradeOfDayIsTheOneEnteredLast();

    void twoConnectionsBuildTheirOwnSheets();

private:
    std::unique_ptr<test::TestStore> m_store;
    std::unique_ptr<db::Database> m_db;
    qint64 m_ivanov = 0, m_petrov = 0, m_sidorov = 0, m_other = 0;
};

void JournalTest::init()
{
    m_store = std::make_unique<test::TestStore>();
    TAVREL_OPEN_TEST_STORE(*m_store, m_db);
    // Entered out of name order: the sheet sorts them.
    m_sidorov = addPupil(*m_db, {QStringLiteral("5А"), QStringLiteral("Сидоров"),
                                 QStringLiteral("Иван"), QDate(2011, 3, 1)});
    m_ivanov = addPupil(*m_db, {QStringLiteral("5А"), QStringLiteral("Иванов"),
                                QStringLiteral("Пётр"), QDate(2011, 2, 27)});
    m_petrov = addPupil(
        *m_db, {QStringLiteral("5А"), QStringLiteral("петров"), QStringLiteral("Олег"), QDate()});
    m_other = addPupil(*m_db, {QStringLiteral("6Б"), QStringLiteral("Абрамов"),
                               QStringLiteral("Юрий"), QDate(2011, 12, 31)});
    addGrade(*m_db, m_sidorov, QStringLiteral("5А"), QDate(2011, 2, 3), kAlgebra,
             QStringLiteral("5"));
    addGrade(*m_db, m_other, QStringLiteral("6Б"), QDate(2011, 2, 3), kAlgebra,
             QStringLiteral("4"));
    // Another month and another subject stay out of the February algebra sheet.
    addGrade(*m_db, m_ivanov, QStringLiteral("5А"), QDate(2011, 3, 1), kAlgebra,
             QStringLiteral("3"));
    addGrade(*m_db, m_ivanov, QStringLiteral("5А"), QDate(2011, 2, 4), kPhysics,
             QStringLiteral("2"));
}

void JournalTest::sheetListsPupilsByChoice_data()
{
    QTest::addColumn<QString>("school");
    QTest::addColumn<QString>("klass");
    QTest::addColumn<QStringList>("expected");
    const QString all = journal::kAll;
    QTest::newRow("all and all: graded pupils only")
        << all << all << QStringList{"Абрамов", "Сидоров"};
    QTest::newRow("a class of every school: graded pupils only")
        << all << "5А" << QStringList{"Сидоров"};
    QTest::newRow("every class of a school: graded pupils only")
        << kSchool << all << QStringList{"Абрамов", "Сидоров"};
    QTest::newRow("a named class and school: every pupil, by name")
        << kSchool << "5А" << QStringList{"Иванов", "петров", "Сидоров"};
    QTest::newRow("letter case of the choice does not matter")
        << QStringLiteral("ШКОЛА 1") << "5а" << QStringList{"Иванов", "петров", "Сидоров"};
}

void JournalTest::sheetListsPupilsByChoice()
{
    QFETCH(QString, school);
    QFETCH(QString, klass);
    QFETCH(QStringList, expected);
    QString error;
    const auto rows = journal::buildSheet(*m_db, {2011, 2, school, klass, kAlgebra}, &error);
    QVERIFY2(rows, qPrintable(error));
    QCOMPARE(surnames(*rows), expected);
    for (const SheetRow& r : *rows) {
        const bool graded = r.pupilKey == m_sidorov || r.pupilKey == m_other;
        QCOMPARE(r.days[2].isEmpty(), !graded);
        for (int day = 0; day < journal::kMaxDays; ++day)
            if (day != 2)
                QVERIFY(r.days[day].isEmpty());
    }
}

void JournalTest::gradesMergeInOrderOfEntry()
{
    addGrade(*m_db, m_sidorov, QStringLiteral("5А"), QDate(2011, 2, 3), kAlgebra,
             QStringLiteral("4-"));
    addGrade(*m_db, m_sidorov, QStringLiteral("5А"), QDate(2011, 2, 3), kAlgebra,
             QStringLiteral(" H "));
    addGrade(*m_db, m_sidorov, QStringLiteral("5А"), QDate(2011, 2, 28), kAlgebra,
             QStringLiteral("12"));
    const auto rows =
        journal::buildSheet(*m_db, {2011, 2, kSchool, QStringLiteral("5А"), kAlgebra});
    QVERIFY(rows);
    const SheetRow& sidorov = rows->at(2);
    QCOMPARE(sidorov.pupilKey, m_sidorov);
    QCOMPARE(sidorov.days[2], QStringLiteral("5,4-,H"));
    QCOMPARE(sidorov.days[27], QStringLiteral("12"));
    QCOMPARE(sidorov.klass, QStringLiteral("5А"));
    QCOMPARE(sidorov.paidUntil, QDate(2011, 3, 1));
}

void JournalTest::missingPupilIsListedWithEmptyNames()
{
    QVERIFY(m_db->run("DELETE FROM Ucheniki WHERE Schet = ?", {m_sidorov}).isActive());
    const auto rows =
        journal::buildSheet(*m_db, {2011, 2, journal::kAll, QStringLiteral("5А"), kAlgebra});
    QVERIFY(rows);
    QCOMPARE(rows->size(), 1);
    const SheetRow& gone = rows->front();
    QCOMPARE(gone.pupilKey, m_sidorov);
    QVERIFY(gone.surname.isEmpty() && gone.firstName.isEmpty() && gone.patronymic.isEmpty());
    QCOMPARE(gone.klass, QStringLiteral("5А"));
    QCOMPARE(gone.school, kSchool);
    QCOMPARE(gone.days[2], QStringLiteral("5"));
}

void JournalTest::unpaidPupilsAreLeftOut()
{
    const auto rows =
        journal::buildSheet(*m_db, {2011, 2, kSchool, QStringLiteral("5А"), kAlgebra});
    QVERIFY(rows);
    // Paid until yesterday and never paid are left out; until today stays.
    QCOMPARE(surnames(journal::paidRows(*rows, QDate(2011, 2, 28))), QStringList{"Сидоров"});
    QCOMPARE(surnames(journal::paidRows(*rows, QDate(2011, 2, 27))),
             (QStringList{"Иванов", "Сидоров"}));
}

void JournalTest::allSubjectsGiveOneLinePerSubject()
{
    addGrade(*m_db, m_sidorov, QStringLiteral("5А"), QDate(2011, 2, 28), kPhysics,
             QStringLiteral("3"));
    // A subject the list does not hold is not copied.
    addGrade(*m_db, m_sidorov, QStringLiteral("5А"), QDate(2011, 2, 5), QStringLiteral("Пение"),
             QStringLiteral("5"));
    QString error;
    const auto rows = journal::buildAllSubjectsSheet(
        *m_db, {2011, 2, kSchool, QStringLiteral("5А"), QString()}, {kPhysics, kAlgebra}, &error);
    QVERIFY2(rows, qPrintable(error));
    QStringList lines;
    for (const SheetRow& r : *rows)
        lines << r.surname + u'|' + r.subject + u'|' + r.days[2] + u'|' + r.days[3] + u'|' +
                     r.days[27];
    QCOMPARE(lines, (QStringList{"Иванов|Физика||2|", "петров||||", "Сидоров|Физика|||3",
                                 "Сидоров|Алгебра|5||"}));
}

void JournalTest::rejectsMonthThatDoesNotExist()
{
    QString error;
    QVERIFY(
        !journal::buildSheet(*m_db, {2011, 13, journal::kAll, journal::kAll, kAlgebra}, &error));
    QVERIFY(!error.isEmpty());
}

void JournalTest::keysGiveGrades_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<QString>("grade"); // empty: no grade
    QTest::newRow("1") << int(Qt::Key_1) << false << "1";
    QTest::newRow("pad 9") << int(Qt::Key_9) << true << "9";
    QTest::newRow("main 0") << int(Qt::Key_0) << false << "10";
    QTest::newRow("pad 0") << int(Qt::Key_0) << true << "H";
    QTest::newRow("minus") << int(Qt::Key_Minus) << false << "11";
    QTest::newRow("pad minus") << int(Qt::Key_Minus) << true << "";
    QTest::newRow("equals") << int(Qt::Key_Equal) << false << "12";
    QTest::newRow("Y") << int(Qt::Key_Y) << false << "H";
    QTest::newRow("Н on the Russian layout") << 0x041D << false << "H";
    QTest::newRow("A") << int(Qt::Key_A) << false << QStringLiteral("HФ");
    QTest::newRow("Ф on the Russian layout") << 0x0424 << false << QStringLiteral("HФ");
    QTest::newRow("other letter") << int(Qt::Key_B) << false << "";
    QTest::newRow("Latin H itself") << int(Qt::Key_H) << false << "";
}

void JournalTest::keysGiveGrades()
{
    QFETCH(int, key);
    QFETCH(bool, keypad);
    QFETCH(QString, grade);
    QCOMPARE(journal::gradeForKey(key, keypad).value_or(QString()), grade);
}

void JournalTest::cellTexts_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("appended");
    QTest::addColumn<QString>("dropped");
    QTest::newRow("empty") << ""
                           << "7"
                           << "";
    QTest::newRow("single") << "4/3"
                            << "4/3,7"
                            << "";
    QTest::newRow("two") << "5,12"
                         << "5,12,7"
                         << "5";
    QTest::newRow("three") << "5,4-,H"
                           << "5,4-,H,7"
                           << "5,4-";
}

void JournalTest::cellTexts()
{
    QFETCH(QString, cell);
    QFETCH(QString, appended);
    QFETCH(QString, dropped);
    QCOMPARE(journal::appendGrade(cell, QStringLiteral("7")), appended);
    QCOMPARE(journal::dropLastGrade(cell), dropped);
}

void JournalTest::enteredGradeIsStored()
{
    const QDate day(2011, 2, 10);
    QString error;
    QVERIFY2(journal::enterGrade(
                 *m_db, {m_ivanov, "5А", kSchool, day, kAlgebra, "10", journal::kNoNote}, &error),
             qPrintable(error));
    QVERIFY(
        journal::enterGrade(*m_db, {m_ivanov, "5А", kSchool, day, kAlgebra, "H", "Контрольная"}));
    QSqlQuery q = m_db->run("SELECT Ocenka, Prim, Klass, Scho, Predmet, Otp FROM Base WHERE "
                            "Ssil = ? AND Data = ? ORDER BY Schet",
                            {m_ivanov, m_db->date(day)});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("10"));
    QVERIFY(q.value(1).isNull());
    QCOMPARE(q.value(2).toString(), QStringLiteral("5А"));
    QCOMPARE(q.value(3).toString(), kSchool);
    QCOMPARE(q.value(4).toString(), kAlgebra);
    QVERIFY(!q.value(5).toBool());
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("H"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("Контрольная"));
}

void JournalTest::overlongGradeIsRefused()
{
    QString error;
    QVERIFY(!journal::enterGrade(
        *m_db, {m_ivanov, "5А", kSchool, QDate(2011, 2, 1), kAlgebra, "5-/4-", journal::kNoNote},
        &error));
    QVERIFY(error.contains(QStringLiteral("5-/4-")));
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM Base WHERE Ssil = ?", {m_ivanov})->toInt(), 2);
}

void JournalTest::lastGradeOfDayIsTheOneEnteredLast()
{
    const QDate day(2011, 2, 3);
    const auto first = journal::enterGrade(
        *m_db, {m_sidorov, "5А", kSchool, day, kAlgebra, "12", journal::kNoNote});
    QVERIFY(first);
    std::optional<qint64> key;
    QVERIFY(journal::lastGradeOfDay(*m_db, {m_sidorov, day, kAlgebra, "5А", journal::kAll}, &key));
    QCOMPARE(key, first);
    // Another class, subject or day has nothing to delete.
    QVERIFY(journal::lastGradeOfDay(*m_db, {m_sidorov, day, kAlgebra, "6Б", journal::kAll}, &key));
    QVERIFY(!key);
    QVERIFY(
        journal::lastGradeOfDay(*m_db, {m_sidorov, day, kPhysics, journal::kAll, kSchool}, &key));
    QVERIFY(!key);
    QVERIFY(journal::lastGradeOfDay(*m_db, {m_sidorov, day.addDays(1), kAlgebra, "", ""}, &key));
    QVERIFY(!key);
}

// Each workstation has its own connection; both build at the same moment, each its own sheet.
void JournalTest::twoConnectionsBuildTheirOwnSheets()
{
    for (int i = 0; i < 200; ++i)
        addGrade(*m_db, m_ivanov, QStringLiteral("5А"), QDate(2011, 2, 1 + i % 28), kPhysics,
                 QStringLiteral("4"));
    struct Result
    {
        QStringList names;
        int cells = 0;
        QString error;
    };
    std::mutex opening;
    std::latch bothOpen(2);
    auto build = [&](const SheetRequest& request, Result* out) {
        QString error;
        std::unique_ptr<db::Database> own;
        {
            // A connection belongs to the thread that opens it; opening brings the store up to
            // date, which one thread at a time does.
            const std::lock_guard lock(opening);
            own = db::Database::open(m_store->folder(),
                                     m_store->isPostgres() ? m_store->url() : QString(), &error);
        }
        bothOpen.count_down();
        if (!own) {
            out->error = error;
            return;
        }
        bothOpen.wait();
        for (int round = 0; round < 20 && out->error.isEmpty(); ++round) {
            const auto rows = journal::buildSheet(*own, request, &out->error);
            if (!rows)
                return;
            out->names = surnames(*rows);
            out->cells = 0;
            for (const SheetRow& r : *rows)
                for (const QString& d : r.days)
                    out->cells += d.isEmpty() ? 0 : int(d.count(u',')) + 1;
        }
    };
    Result physics, algebra;
    std::thread a(build, SheetRequest{2011, 2, kSchool, QStringLiteral("5А"), kPhysics}, &physics);
    std::thread b(build, SheetRequest{2011, 2, journal::kAll, journal::kAll, kAlgebra}, &algebra);
    a.join();
    b.join();
    QVERIFY2(physics.error.isEmpty(), qPrintable(physics.error));
    QVERIFY2(algebra.error.isEmpty(), qPrintable(algebra.error));
    QCOMPARE(physics.names, (QStringList{"Иванов", "петров", "Сидоров"}));
    QCOMPARE(physics.cells, 201);
    QCOMPARE(algebra.names, (QStringList{"Абрамов", "Сидоров"}));
    QCOMPARE(algebra.cells, 2);
}

QTEST_GUILESS_MAIN(JournalTest)
#include "tst_journal.moc"
