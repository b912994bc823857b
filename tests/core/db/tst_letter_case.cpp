// Names and texts typed in another letter case are the same name everywhere the store compares
// them: the register's filters, the look-ups, and the deletes that act on what the filters show.

#include "core/db/database.h"
#include "core/db/row_writer.h"
#include "core/homework/homework.h"
#include "core/messages/message_store.h"
#include "core/pupils/register_query.h"
#include "core/refs/removal.h"
#include "core/sms/composition_data.h"
#include "support/test_store.h"

#include <QtTest>

#include <functional>

using namespace tavrel;

namespace {

using Probe = std::function<QStringList(db::Database&)>;

// Every grade, message and homework row carries this day. The homework probe removes on it and
// must leave the row dated one day later, and the composition probe loads exactly this one day.
const QDate kDay(2011, 3, 9);

// Runs a one-column query with bound values and returns the texts sorted, so a probe's result does
// not depend on the order the backend returns rows in.
QStringList column(const db::Database& db, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q = db.run(sql, values);
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    out.sort();
    return out;
}

QStringList surnames(const db::Database& db)
{
    return column(db, "SELECT Fam FROM Ucheniki");
}

// Runs the register's own statement for the filter and collects surnames. It then runs the
// statement's count query with the same values and appends a marker line when the count fails or
// differs, so a count that compares case differently from the list breaks the expected list.
QStringList listed(const db::Database& db, const pupils::RegisterFilter& filter)
{
    const pupils::Statement st = pupils::registerStatement(db.dialect(), filter);
    QSqlQuery q = db.run(st.sql, st.values);
    QStringList out;
    while (q.next())
        out << q.value(3).toString(); // Schet, Scho, Klass, Fam
    out.sort();
    const auto count = db.scalar(st.countSql, st.values);
    if (!count || count->toInt() != out.size())
        out << QStringLiteral("(the count differs)");
    return out;
}

// Returns the first value of the query as an integer, or 0 when the query yields nothing.
qint64 keyOf(const db::Database& db, const QString& sql)
{
    return db.scalar(sql).value_or(0).toLongLong();
}

} // namespace

// Registration lets a Probe be stored in a QTest data column.
Q_DECLARE_METATYPE(Probe)

class LetterCaseTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void comparisonsIgnoreLetterCase_data();
    void comparisonsIgnoreLetterCase();

private:
    std::unique_ptr<test::TestStore> m_store;
    std::unique_ptr<db::Database> m_db;
};

// Class "1А" and school "Школа №1" in the lists; Иванова was typed into "1а" of "школа №1".
void LetterCaseTest::init()
{
    m_store = std::make_unique<test::TestStore>();
    TAVREL_OPEN_TEST_STORE(*m_store, m_db);
    // Writes rows through RowWriter, and a refused row fails the test with the writer's error
    // text.
    const auto append = [this](const QString& table, const QStringList& columns,
                               const QList<QVariantList>& rows) {
        db::RowWriter w(*m_db, table, columns);
        for (const QVariantList& r : rows)
            QVERIFY2(w.append(r), qPrintable(w.error()));
    };
    append("Klass", {"Klass"}, {{"1А"}, {"2Б"}});
    append("Scho", {"Scho"}, {{"Школа №1"}});
    // Pupils 1 to 3 spell the school in three letter cases, and pupil 1's class "1а" differs only
    // in case from the listed "1А". The Ssil values of the later tables refer to these keys.
    append("Ucheniki", {"Schet", "Scho", "Klass", "Fam"},
           {{1, "школа №1", "1а", "Иванова"},
            {2, "Школа №1", "1А", "Петров"},
            {3, "ШКОЛА №1", "2Б", "Сидоров"}});
    append("Base", {"Ssil", "Data", "Predmet", "Ocenka"},
           {{1, kDay, "Алгебра", "5"}, {2, kDay, "Алгебра", "4"}, {3, kDay, "Алгебра", "3"}});
    // Pupils 2 and 3 share one text in different case and pupil 1 has another, so removing in
    // lower case should take exactly two rows.
    append("Mess", {"Ssil", "Data", "Mess"},
           {{1, kDay, "Другое"}, {2, kDay, "Собрание в 18:00"}, {3, kDay, "СОБРАНИЕ В 18:00"}});
    // Pupils 1 and 2 share the text on kDay in different case, while pupil 3's copy is a day later
    // and must survive.
    append("DZ", {"Ssil", "Data", "PrKn", "DZ"},
           {{1, kDay, "Алг", "Упр. 5"},
            {2, kDay, "Алг", "упр. 5"},
            {3, kDay.addDays(1), "Алг", "упр. 5"}});
    // One timetable row for class "1А", with dn 4, subject "Алгебра" and short name "Алг". The
    // composition probe below passes the same 4.
    append("Ras", {"Scho", "Klass", "dn", "por", "predmet", "prkn"},
           {{"Школа №1", "1А", 4, 1, "Алгебра", "Алг"}});
}

void LetterCaseTest::cleanup()
{
    m_db.reset();
    m_store.reset();
}

void LetterCaseTest::comparisonsIgnoreLetterCase_data()
{
    QTest::addColumn<Probe>("probe");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("register: class 1А shows the pupil typed into 1а")
        << Probe([](db::Database& db) {
               return listed(db, {"1А", {}, false, {}});
           })
        << QStringList{"Иванова", "Петров"};
    QTest::newRow("register: class and school") << Probe([](db::Database& db) {
        return listed(db, {"1а", "Школа №1", false, {}});
    }) << QStringList{"Иванова", "Петров"};
    // A school typed in capitals matches all three stored spellings, so all three pupils are
    // listed.
    QTest::newRow("register: school in capitals") << Probe([](db::Database& db) {
        return listed(db, {{}, "ШКОЛА №1", false, {}});
    }) << QStringList{"Иванова", "Петров", "Сидоров"};
    // What the register shows under the class is exactly what deleting the class takes away.
    QTest::newRow("delete of class 1А takes what its filter shows") << Probe([](db::Database& db) {
        // The list is taken before the delete so it can be compared with what the delete removed.
        const QStringList shown = listed(db, {"1А", {}, false, {}});
        QString error;
        // The class key is found by its exact listed text "1А". The delete must also take pupil 1
        // of "1а" and both pupils' grades, leaving only Сидоров and his "3".
        if (!refs::deleteClass(db, keyOf(db, "SELECT Schet FROM Klass WHERE Klass = '1А'"), &error))
            return QStringList{error};
        return QStringList{shown.join(u','), surnames(db).join(u','),
                           column(db, "SELECT Ocenka FROM Base").join(u',')};
    }) << QStringList{"Иванова,Петров", "Сидоров", "3"};
    QTest::newRow("message deleted for everyone in any letter case") << Probe([](db::Database& db) {
        // The lower-case text matches both "Собрание в 18:00" and "СОБРАНИЕ В 18:00", so the count
        // is 2 and only "Другое" is left.
        const auto removed = messages::removeSameText(db, "собрание в 18:00");
        return QStringList{QString::number(removed.value_or(-1))} +
               column(db, "SELECT Mess FROM Mess");
    }) << QStringList{"2", "Другое"};
    QTest::newRow("homework deleted for everyone in any letter case, that day only")
        << Probe([](db::Database& db) {
               if (!homework::removeEverywhere(db, "УПР. 5", kDay))
                   return QStringList{"failed"};
               return column(db, "SELECT Ssil FROM DZ");
           })
        << QStringList{"3"};
    QTest::newRow("tomorrow's lessons of 1а include the subject typed in capitals")
        << Probe([](db::Database& db) {
               sms::CompositionData data;
               QString error;
               // The period runs from kDay to kDay and kDay is also the reference day. The 4
               // matches the dn of the single Ras row.
               if (!data.load(db, {{kDay, kDay, false}, {}, kDay}, 4, &error))
                   return QStringList{error};
               QStringList answers;
               // Pupil 1 is in "1а", yet both case forms of "Алг" match the "1А" timetable row,
               // while "Физ" has no row at all.
               for (const char* subject : {"АЛГ", "алг", "Физ"})
                   answers << (data.inTomorrowsTimetable(*data.pupil(1), QString(subject)) ? "да"
                                                                                           : "нет");
               return answers;
           })
        << QStringList{"да", "да", "нет"};
}

void LetterCaseTest::comparisonsIgnoreLetterCase()
{
    QFETCH(Probe, probe);
    // The probe runs on the store that init filled, and its list is compared with the row's
    // expected column.
    QTEST(probe(*m_db), "expected");
}

QTEST_GUILESS_MAIN(LetterCaseTest)
#include "tst_letter_case.moc"
