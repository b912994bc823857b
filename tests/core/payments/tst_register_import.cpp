// Payment registers of both payment systems applied to a real store: the worked example, the
// reading rules of each kind, and the whole-or-nothing rule.

#include "core/db/database.h"
#include "core/db/row_writer.h"
#include "core/payments/register_import.h"
#include "core/settings/settings.h"
#include "core/text/cp1251.h"
#include "support/scripted_asker.h"
#include "support/test_store.h"

#include <QFile>
#include <QSqlQuery>
#include <QtTest>

using namespace tavrel;
using payments::LineVerdict;
using payments::RegisterKind;

namespace {

const QDate kToday(2026, 5, 20);

struct PupilPeriod
{
    QDate from;
    QDate to;
    QString note;
    QString amount;
};

} // namespace

class RegisterImportTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void fieldSplitting_data();
    void fieldSplitting();
    void freeKassaWorkedExample();
    void cyberPlatExtendsAndKeepsTheAmount();
    void linesAreReadByKind_data();
    void linesAreReadByKind();
    void unreadableFreeKassaLineAppliesNothing();
    void emptyFileChangesNothing();
    void samePupilTwiceInOneRegister();
    void secondImportOfTheSameFileIsAsked();
    void feeTooSmallRefusesTheRegister();

private:
    QString writeRegister(const QString& text);
    PupilPeriod periodOf(qint64 key) const;
    payments::ImportOutcome import(RegisterKind kind, const QString& text);

    std::unique_ptr<test::TestStore> m_store;
    std::unique_ptr<db::Database> m_db;
    std::unique_ptr<settings::Settings> m_settings;
    test::ScriptedAsker m_asker;
    qint64 m_new = 0;       // ID 1234, no period
    qint64 m_paying = 0;    // ID 5678, paid 01.01.2010 to 01.03.2010, summa 40
    qint64 m_startOnly = 0; // ID AB-9, a start and no end
    int m_files = 0;
};

void RegisterImportTest::init()
{
    m_db.reset();
    m_store = std::make_unique<test::TestStore>();
    TAVREL_OPEN_TEST_STORE(*m_store, m_db);
    m_settings = std::make_unique<settings::Settings>(m_store->folder());
    m_asker = {};
    db::RowWriter w(*m_db, "Ucheniki", {"Klass", "Fam", "Pass", "s", "po", "summa", "prim"});
    QVERIFY(w.append({"9А", "Новиков", "1234", QDate(), QDate(), QVariant(), QVariant()}));
    m_new = w.lastKey();
    QVERIFY(w.append({"9А", "Платонов", "5678", QDate(2010, 1, 1), QDate(2010, 3, 1), "40", "—"}));
    m_paying = w.lastKey();
    QVERIFY(w.append({"9А", "Начатов", "AB-9", QDate(2010, 1, 1), QDate(), "40", "—"}));
    m_startOnly = w.lastKey();
    QVERIFY(w.append({"9А", "Двойник", "5678", QDate(2011, 1, 1), QDate(2011, 3, 1), "40", "—"}));
}

QString RegisterImportTest::writeRegister(const QString& text)
{
    const QString path = m_store->folder() + QStringLiteral("/register%1.txt").arg(++m_files);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(text::toCp1251(text));
    return path;
}

PupilPeriod RegisterImportTest::periodOf(qint64 key) const
{
    QSqlQuery q = m_db->run("SELECT s, po, prim, summa FROM Ucheniki WHERE Schet = ?", {key});
    if (!q.next())
        return {};
    return {db::Dialect::readDate(q.value(0)), db::Dialect::readDate(q.value(1)),
            q.value(2).toString(), q.value(3).toString()};
}

payments::ImportOutcome RegisterImportTest::import(RegisterKind kind, const QString& text)
{
    return payments::importRegisterFile(*m_db, *m_settings, kind, writeRegister(text), m_asker,
                                        kToday);
}

void RegisterImportTest::fieldSplitting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("field");
    QTest::newRow("first") << "a\tb\tc" << 1 << "a";
    QTest::newRow("middle") << "a\tb\tc" << 2 << "b";
    QTest::newRow("last runs to the end") << "a\tb\tc d" << 3 << "c d";
    QTest::newRow("beyond the fields") << "a\tb\tc" << 4 << "";
    QTest::newRow("empty field") << "a\t\tc" << 2 << "";
    QTest::newRow("empty text") << "" << 1 << "";
    QTest::newRow("a separator after the 255th character")
        << QString(300, u'x') + "\tпоздно\tещё" << 2 << "поздно";
}

void RegisterImportTest::fieldSplitting()
{
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, field);
    QCOMPARE(payments::fieldAt(text, u'\t', n), field);
}

// 05/03/2010, ID 1234, 150.00р at 100 a month: 50 days from 5 March.
void RegisterImportTest::freeKassaWorkedExample()
{
    const payments::ImportOutcome outcome =
        import(RegisterKind::FreeKassa, "17\t05/03/2010 10:15\t1234\t150.00р\tТерминал 3\r\n");
    QVERIFY2(outcome.applied, qPrintable(outcome.message));
    QCOMPARE(outcome.message, QStringLiteral("Выполнено!\nВнесено оплат: 1."));
    const PupilPeriod p = periodOf(m_new);
    QCOMPARE(p.from, QDate(2010, 3, 5));
    QCOMPARE(p.to, QDate(2010, 4, 24));
    QCOMPARE(p.note, QStringLiteral("Дата оплаты:05.03.2010 сумма:150"));
    QCOMPARE(p.amount, QStringLiteral("150"));
    QVERIFY(m_asker.questions.isEmpty());
}

// 300,00 at 100 a month buys 100 days after the current end; summa stays; the ID may carry
// blanks.
void RegisterImportTest::cyberPlatExtendsAndKeepsTheAmount()
{
    const payments::ImportOutcome outcome =
        import(RegisterKind::CyberPlat, "1\t 5678 \t300,00\t07.03.2010 12:00\tок\n");
    QVERIFY2(outcome.applied, qPrintable(outcome.message));
    const PupilPeriod p = periodOf(m_paying);
    QCOMPARE(p.from, QDate(2010, 1, 1));
    QCOMPARE(p.to, QDate(2010, 3, 1).addDays(100));
    QCOMPARE(p.note, QStringLiteral("Сумма оплаты:300"));
    QCOMPARE(p.amount, QStringLiteral("40"));
    // The second pupil with the same ID is not touched: the first entered is the one paid for.
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM Ucheniki WHERE prim = ?", {p.note})->toInt(), 1);
}

void RegisterImportTest::linesAreReadByKind_data()
{
    QTest::addColumn<RegisterKind>("kind");
    QTest::addColumn<QString>("line");
    QTest::addColumn<LineVerdict>("verdict");
    QTest::addColumn<qint64>("days");
    const auto kassa = RegisterKind::FreeKassa;
    const auto cyber = RegisterKind::CyberPlat;
    QTest::newRow("kassa: blanks around the ID do not find the pupil")
        << kassa << "1\t05/03/2010\t 1234 \t150.00р" << LineVerdict::UnknownId << qint64(50);
    QTest::newRow("kassa: unknown ID")
        << kassa << "1\t05/03/2010\t9999\t150.00р" << LineVerdict::UnknownId << qint64(50);
    QTest::newRow("kassa: ID in other letter case")
        << kassa << "1\t05/03/2010\tab-9\t30.00р" << LineVerdict::Applied << qint64(10);
    QTest::newRow("kassa: amount without its last character, not read as 15")
        << kassa << "1\t05/03/2010\t1234\t150.00" << LineVerdict::Refused << qint64(0);
    QTest::newRow("kassa: amount with a comma")
        << kassa << "1\t05/03/2010\t1234\t151,50р" << LineVerdict::Applied << qint64(50);
    QTest::newRow("kassa: no date")
        << kassa << "1\t\t1234\t150.00р" << LineVerdict::Refused << qint64(0);
    QTest::newRow("cyber: unknown ID")
        << cyber << "1\t9999\t300\t05.03.2010" << LineVerdict::UnknownId << qint64(100);
    QTest::newRow("cyber: amount with kopecks")
        << cyber << "1\t1234\t31,99\t05.03.2010" << LineVerdict::Applied << qint64(10);
    QTest::newRow("cyber: bad amount is skipped")
        << cyber << "1\t1234\tсто\t05.03.2010" << LineVerdict::Unreadable << qint64(0);
    QTest::newRow("cyber: bad date is skipped")
        << cyber << "1\t1234\t300\t2010-03-05" << LineVerdict::Unreadable << qint64(0);
    QTest::newRow("blank line") << cyber << "  " << LineVerdict::Blank << qint64(0);
}

void RegisterImportTest::linesAreReadByKind()
{
    QFETCH(RegisterKind, kind);
    QFETCH(QString, line);
    QFETCH(LineVerdict, verdict);
    QFETCH(qint64, days);
    const payments::RegisterPlan plan =
        payments::planRegister(*m_db, *m_settings, kind, text::toCp1251(line));
    QCOMPARE(plan.lines.size(), 1);
    QCOMPARE(plan.lines[0].verdict, verdict);
    QCOMPARE(plan.lines[0].days, days);
    QCOMPARE(plan.canApply(), verdict != LineVerdict::Refused);
    QCOMPARE(plan.lines[0].reason.isEmpty(), verdict == LineVerdict::Applied);
}

// The good line before the bad one is not applied either, and the message names the bad line.
void RegisterImportTest::unreadableFreeKassaLineAppliesNothing()
{
    const payments::ImportOutcome outcome =
        import(RegisterKind::FreeKassa, "1\t05/03/2010\t1234\t150.00р\r\n"
                                        "2\t31/02/2010\t5678\t150.00р\r\n"
                                        "3\t06/03/2010\t5678\t90.00р\r\n");
    QVERIFY(!outcome.applied);
    QVERIFY2(outcome.message.contains(QStringLiteral("Строка 2")), qPrintable(outcome.message));
    QVERIFY(outcome.message.contains(QStringLiteral("«2\t31/02/2010\t5678\t150.00р»")));
    QVERIFY(outcome.message.contains(QStringLiteral("ни одна оплата не внесена")));
    QVERIFY(!periodOf(m_new).from.isValid());
    QCOMPARE(periodOf(m_paying).to, QDate(2010, 3, 1));
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM tavrel_imported_registers")->toInt(), 0);
}

void RegisterImportTest::emptyFileChangesNothing()
{
    const payments::ImportOutcome outcome = import(RegisterKind::FreeKassa, QString());
    QVERIFY(outcome.applied);
    QCOMPARE(outcome.message, QStringLiteral("Выполнено!\nВнесено оплат: 0."));
    QVERIFY(!periodOf(m_new).from.isValid());
    // Nothing to remember: the next empty file is not asked about.
    QVERIFY(import(RegisterKind::FreeKassa, QString()).applied);
    QVERIFY(m_asker.questions.isEmpty());
}

// Each line moves the end on from where the previous one left it; a start without an end keeps
// the end empty. Skipped lines are counted in the final message.
void RegisterImportTest::samePupilTwiceInOneRegister()
{
    const payments::ImportOutcome outcome =
        import(RegisterKind::CyberPlat, "1\t1234\t30\t01.02.2010\n"
                                        "2\t1234\t60\t03.02.2010\n"
                                        "3\tAB-9\t90\t03.02.2010\n"
                                        "4\t0000\t90\t03.02.2010\n"
                                        "5\t1234\tмного\t03.02.2010\n");
    QVERIFY2(outcome.applied, qPrintable(outcome.message));
    QCOMPARE(outcome.message,
             QStringLiteral("Выполнено!\nВнесено оплат: 3.\n"
                            "Пропущено строк: 2 (ID не найден: 1, не прочитано: 1)."));
    QCOMPARE(periodOf(m_new).from, QDate(2010, 2, 1));
    QCOMPARE(periodOf(m_new).to, QDate(2010, 2, 1).addDays(30));
    QCOMPARE(periodOf(m_new).note, QStringLiteral("Сумма оплаты:60"));
    QCOMPARE(periodOf(m_startOnly).from, QDate(2010, 1, 1));
    QVERIFY(!periodOf(m_startOnly).to.isValid());
}

// The periods are extended twice when the user says so, and not at all when not.
void RegisterImportTest::secondImportOfTheSameFileIsAsked()
{
    const QString text = QStringLiteral("1\t05/03/2010\t1234\t150.00р\r\n");
    QVERIFY(import(RegisterKind::FreeKassa, text).applied);
    QCOMPARE(periodOf(m_new).to, QDate(2010, 4, 24));

    m_asker.confirmAnswers.enqueue(false);
    payments::ImportOutcome outcome = import(RegisterKind::FreeKassa, text);
    QVERIFY(!outcome.applied);
    QCOMPARE(outcome.message, QString());
    QCOMPARE(m_asker.questions, QStringList{QStringLiteral(
                                    "Этот реестр уже загружен 20.05.2026. Загрузить ещё раз?")});
    QCOMPARE(periodOf(m_new).to, QDate(2010, 4, 24));

    m_asker.confirmAnswers.enqueue(true);
    outcome = import(RegisterKind::FreeKassa, text);
    QVERIFY(outcome.applied);
    QCOMPARE(periodOf(m_new).to, QDate(2010, 4, 24).addDays(50));
    QSqlQuery q = m_db->run("SELECT kind, lines, loaded FROM tavrel_imported_registers");
    int records = 0;
    while (q.next()) {
        ++records;
        QCOMPARE(q.value(0).toString(), QStringLiteral("kassa"));
        QCOMPARE(q.value(1).toInt(), 1);
        QCOMPARE(db::Dialect::readDate(q.value(2)), kToday);
    }
    QCOMPARE(records, 2);
}

void RegisterImportTest::feeTooSmallRefusesTheRegister()
{
    QVERIFY(m_settings->setValue("Opl", "Month", "29"));
    const payments::ImportOutcome outcome =
        import(RegisterKind::CyberPlat, "1\t1234\t300\t05.03.2010\n");
    QVERIFY(!outcome.applied);
    QVERIFY2(outcome.message.startsWith(QStringLiteral("Абонентская плата слишком мала")),
             qPrintable(outcome.message));
    QVERIFY(!periodOf(m_new).from.isValid());
}

QTEST_GUILESS_MAIN(RegisterImportTest)
#include "tst_register_import.moc"
