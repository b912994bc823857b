// tavrel-cli payments: the lists, a payment, the extension, the total and both register imports,
// run as the command line runs them, on a data folder of its own.

#include "cli_run.h"

#include "core/db/database.h"
#include "core/db/row_writer.h"
#include "core/security/user_store.h"
#include "core/settings/settings.h"
#include "core/text/cp1251.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavrel;
using Run = test::CliRun;

class PaymentsCliTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_db.reset(); }

    void payComputesOrTakesTheEnd();
    void payRefusals_data();
    void payRefusals();
    void listsTotalAndExtension();
    void importPrintsEveryLine();
    void unreadableRegisterIsRefusedWhole();
    void rightsOfTheJournalApply();

private:
    Run inFolder(const QStringList& args)
    {
        return test::runCliInProcess(QStringList{"--data", m_dir->path()} + args);
    }
    QString registerFile(const QString& text)
    {
        const QString path = m_dir->filePath(QStringLiteral("реестр%1.txt").arg(++m_files));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(text::toCp1251(text));
        return path;
    }
    QDate endOf(qint64 key) const
    {
        return db::Dialect::readDate(
            *m_db->scalar("SELECT po FROM Ucheniki WHERE Schet = ?", {key}));
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<db::Database> m_db;
    qint64 m_ivanov = 0;  // 9А, ID 1234, no period
    qint64 m_petrov = 0;  // 9А, ID 5678, paid until yesterday
    qint64 m_sidorov = 0; // 10Б, ID 9012, paid for a year from today
    int m_files = 0;
};

void PaymentsCliTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QString error;
    m_db = db::Database::open(m_dir->path(), {}, &error);
    QVERIFY2(m_db, qPrintable(error));
    const QDate today = QDate::currentDate();
    db::RowWriter w(*m_db, "Ucheniki",
                    {"Scho", "Klass", "Fam", "Ima", "Nomer", "Pass", "s", "po", "summa"});
    QVERIFY(w.append(
        {"Школа №5", "9А", "Иванов", "Пётр", "79001110001", "1234", QDate(), QDate(), QVariant()}));
    m_ivanov = w.lastKey();
    QVERIFY(w.append({"Школа №5", "9А", "Петров", "Иван", "79001110002", "5678", today.addDays(-31),
                      today.addDays(-1), "100"}));
    m_petrov = w.lastKey();
    QVERIFY(w.append({"Школа №5", "10Б", "Сидоров", "Олег", "79001110003", "9012", today,
                      today.addDays(365), "1200"}));
    m_sidorov = w.lastKey();
}

void PaymentsCliTest::payComputesOrTakesTheEnd()
{
    Run r = inFolder({"payments", "pay", "--pupil", QString::number(m_ivanov), "--from",
                      "01.03.2010", "--amount", "100"});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, "Оплата внесена: Иванов Пётр, с 01.03.2010 по 01.04.2010, сумма 100\n");

    r = inFolder({"payments", "pay", "--pupil", QString::number(m_ivanov), "--from", "01.09.2010",
                  "--to", "31.05.2011", "--amount", "", "--note", "льгота"});
    QCOMPARE(r.status, 0);
    QSqlQuery q = m_db->run("SELECT s, po, summa, prim FROM Ucheniki WHERE Schet = ?", {m_ivanov});
    QVERIFY(q.next());
    QCOMPARE(db::Dialect::readDate(q.value(0)), QDate(2010, 9, 1));
    QCOMPARE(db::Dialect::readDate(q.value(1)), QDate(2011, 5, 31));
    QVERIFY(q.value(2).isNull());
    QCOMPARE(q.value(3).toString(), QStringLiteral("льгота"));
}

void PaymentsCliTest::payRefusals_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("says");
    QTest::newRow("no such pupil")
        << "" << QStringList{"--pupil", "999", "--from", "today", "--amount", "100"} << 1
        << "Ученик с номером 999 не найден.";
    QTest::newRow("fee too small")
        << "Month=20" << QStringList{"--pupil", "1", "--from", "today", "--amount", "100"} << 1
        << "Абонентская плата слишком мала для расчёта: укажите --to "
           "ДАТА.";
    QTest::newRow("computation off")
        << "Schit=0" << QStringList{"--pupil", "1", "--from", "today", "--amount", "100"} << 1
        << "Расчёт срока по сумме выключен (флажок «Считать:» в настройке журнала оплаты): "
           "укажите --to ДАТА.";
    QTest::newRow("bad date") << ""
                              << QStringList{"--pupil", "1", "--from", "1 марта", "--amount", "100"}
                              << 2
                              << "Неверная дата --from: 1 марта. Пишите дд.мм.гггг, today "
                                 "или tomorrow.";
}

void PaymentsCliTest::payRefusals()
{
    QFETCH(QString, ini);
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, says);
    if (!ini.isEmpty())
        QVERIFY(settings::Settings(m_dir->path())
                    .setValue("Opl", ini.section(u'=', 0, 0), ini.section(u'=', 1)));
    const Run r = inFolder(QStringList{"payments", "pay"} + args);
    QCOMPARE(r.status, status);
    QCOMPARE(r.err.trimmed(), says);
    QVERIFY(!endOf(m_ivanov).isValid());
}

void PaymentsCliTest::listsTotalAndExtension()
{
    const QDate today = QDate::currentDate();
    Run r = inFolder({"payments", "list", "expired", "--json"});
    QCOMPARE(r.status, 0);
    const QJsonObject doc = QJsonDocument::fromJson(r.out.toUtf8()).object();
    QCOMPARE(doc["list"].toString(), QStringLiteral("Срок истёк"));
    QCOMPARE(doc["rows"].toArray().size(), 1);
    QCOMPARE(doc["rows"][0]["fam"].toString(), QStringLiteral("Петров"));
    QCOMPARE(doc["rows"][0]["po"].toString(), today.addDays(-1).toString("dd.MM.yyyy"));

    r = inFolder({"payments", "list", "paid"});
    QCOMPARE(r.status, 0);
    QVERIFY2(r.out.startsWith("Оплачено\n10Б\tСидоров\tОлег\t\t79001110003\t"), qPrintable(r.out));
    QVERIFY(r.out.endsWith("Всего: 1\n"));
    QCOMPARE(inFolder({"payments", "list", "soon"}).status, 2);

    QCOMPARE(inFolder({"payments", "total"}).out, "Итого: 1300\n");
    QCOMPARE(inFolder({"payments", "total", "--class", "9а"}).out, "Итого: 100\n");

    r = inFolder({"payments", "extend", "--days", "30", "--class", "9А"});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, "Продлено сроков оплаты: 1 из 2\n");
    QCOMPARE(endOf(m_petrov), today.addDays(29));
    QVERIFY(!endOf(m_ivanov).isValid());
    QCOMPARE(endOf(m_sidorov), today.addDays(365));
    r = inFolder({"payments", "extend", "--days", "месяц"});
    QCOMPARE(r.status, 2);
    QVERIFY(
        r.err.startsWith("Введите, пожалуйста, количество дней на которое хотите продлить оплату"));
}

void PaymentsCliTest::importPrintsEveryLine()
{
    const QString kassa = registerFile("1\t05/03/2010 10:15\t1234\t150.00р\r\n"
                                       "2\t05/03/2010 10:16\t0000\t90.00р\r\n");
    Run r = inFolder({"payments", "import", "--kassa", kassa, "--dry-run"});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, "Строка 1: внесена — ID 1234, 150 руб., 50 дн., с 05.03.2010 по 24.04.2010\n"
                    "Строка 2: пропущена (нет ученика с ID «0000»)\n"
                    "Проверка окончена, реестр не загружен (--dry-run).\n");
    QVERIFY(!endOf(m_ivanov).isValid());

    r = inFolder({"payments", "import", "--kassa", kassa});
    QCOMPARE(r.status, 0);
    QVERIFY2(
        r.out.endsWith("Выполнено!\nВнесено оплат: 1.\nПропущено строк: 1 (ID не найден: 1).\n"),
        qPrintable(r.out));
    QCOMPARE(endOf(m_ivanov), QDate(2010, 4, 24));

    r = inFolder({"payments", "import", "--kassa", kassa});
    QCOMPARE(r.status, 1);
    QCOMPARE(r.err.trimmed(), QStringLiteral("Этот реестр уже загружен %1. Чтобы загрузить его "
                                             "ещё раз, добавьте --again.")
                                  .arg(QDate::currentDate().toString("dd.MM.yyyy")));
    QCOMPARE(endOf(m_ivanov), QDate(2010, 4, 24));
    QCOMPARE(inFolder({"payments", "import", "--kassa", kassa, "--again"}).status, 0);
    QCOMPARE(endOf(m_ivanov), QDate(2010, 6, 13));

    const QString cyber = registerFile("1\t 5678 \t300,00\t05.03.2010\n2\t5678\tсто\t05.03.2010\n");
    r = inFolder({"payments", "import", "--cyberplat", cyber});
    QCOMPARE(r.status, 0);
    QVERIFY2(r.out.contains("Строка 2: пропущена (неверная сумма)\n"), qPrintable(r.out));
    QCOMPARE(endOf(m_petrov), QDate::currentDate().addDays(99));

    QCOMPARE(inFolder({"payments", "import", "--kassa", kassa, "--cyberplat", cyber}).status, 2);
    QCOMPARE(inFolder({"payments", "import"}).status, 2);
    QCOMPARE(inFolder({"payments", "import", "--kassa", m_dir->filePath("нет.txt")}).status, 1);
}

void PaymentsCliTest::unreadableRegisterIsRefusedWhole()
{
    const QString kassa = registerFile("1\t05/03/2010\t1234\t150.00р\r\n"
                                       "2\tвчера\t5678\t150.00р\r\n");
    const Run r = inFolder({"payments", "import", "--kassa", kassa});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.out.startsWith("Строка 1: не внесена (реестр отклонён)"), qPrintable(r.out));
    QVERIFY(r.out.contains("Строка 2: не прочитана, реестр отклонён (неверная дата оплаты)"));
    QVERIFY2(r.err.startsWith("Строка 2 реестра не прочитана (неверная дата оплаты): "
                              "«2\tвчера\t5678\t150.00р»."),
             qPrintable(r.err));
    QVERIFY(!endOf(m_ivanov).isValid());
}

// The entry needs the journal's right and the button's; the lists need none.
void PaymentsCliTest::rightsOfTheJournalApply()
{
    {
        security::UserStore users(*m_db);
        users.add("Кассир");
        users.setRights(users.find("Кассир")->key, {{"gp", true}});
        m_db->run("UPDATE Prav SET Pass = ? WHERE Login = ?", {"1", "Кассир"});
        settings::Settings(m_dir->path()).setValue("Pass", "Zap", "1");
    }
    qputenv("TAVREL_PASSWORD", "1");
    const QStringList pay = {
        "--user", "Кассир", "payments", "pay", "--pupil", QString::number(m_ivanov),
        "--from", "today",  "--amount", "100"};
    Run r = inFolder(pay);
    QCOMPARE(r.status, 1);
    QCOMPARE(r.err.trimmed(), "Нет доступа: у пользователя Кассир нет права «Ввести оплату».");
    QCOMPARE(inFolder({"--user", "Кассир", "payments", "total"}).status, 0);
    QCOMPARE(inFolder({"--user", "Кассир", "payments", "list", "today"}).status, 0);

    security::UserStore(*m_db).setRights(security::UserStore(*m_db).find("Кассир")->key,
                                         {{"gp1", true}});
    r = inFolder(pay);
    QCOMPARE(r.status, 1);
    QCOMPARE(r.err.trimmed(), "Нет доступа: у пользователя Кассир нет права «Журнал оплаты».");
    security::UserStore(*m_db).setRights(security::UserStore(*m_db).find("Кассир")->key,
                                         {{"gp", true}, {"gp1", true}});
    QCOMPARE(inFolder(pay).status, 0);
    qunsetenv("TAVREL_PASSWORD");
}

QTEST_GUILESS_MAIN(PaymentsCliTest)
#include "tst_payments_cli.moc"
