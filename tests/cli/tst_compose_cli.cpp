#include "cli_run.h"
#include "core/sms/outbox.h"
#include "core/sms/school_records.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavrel;

namespace {

using Run = test::CliRun;

QJsonObject json(const Run& r)
{
    return QJsonDocument::fromJson(r.out.toUtf8()).object();
}

} // namespace

class ComposeCliTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_db.reset(); }

    void composeThenOutbox();
    void wrongUsage_data();
    void wrongUsage();
    void failedRunKeepsTheList();

private:
    Run inFolder(const QStringList& args)
    {
        return test::runCliInProcess(QStringList{"--data", m_dir->path()} + args);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<db::Database> m_db;
    qint64 m_pupil = 0;
};

// A data folder with the sample report's format, settings and records.
void ComposeCliTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QString error;
    m_db = test::openExampleFolder(m_dir->path(), &error);
    QVERIFY2(m_db, qPrintable(error));
    m_pupil = test::exampleRecords(test::SchoolRecords(*m_db));
}

void ComposeCliTest::composeThenOutbox()
{
    const QStringList week{"compose", "--from", "10.05.2010", "--to", "16.05.2010"};
    Run r = inFolder(week);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, "Класс: 9А  Фамилия: Иванов  Имя: Петр  Телефон: 79001234567  СМС: 2  "
                    "Транслит: нет\n" +
                        QString(test::kExampleReport).replace('\r', '\n') +
                        "\n\nВсего: 1\n Всего СМС 2\n");

    r = inFolder(week + QStringList{"--school", "школа №5", "--class", "9а", "--json"});
    QCOMPARE(r.status, 0);
    QCOMPARE(json(r)["candidates"].toInt(), 1);
    QCOMPARE(json(r)["sms"].toInt(), 2);
    const QJsonObject row = json(r)["rows"][0].toObject();
    QCOMPARE(row["mess"].toString(), test::kExampleReport);
    QCOMPARE(row["col"].toInt(), 2);
    QCOMPARE(row["tel"].toString(), "79001234567");

    r = inFolder({"outbox", "--json"});
    QCOMPARE(r.status, 0);
    QCOMPARE(json(r)["rows"][0].toObject(), row);

    // One day without records, or another pupil: the list is emptied.
    r = inFolder({"compose", "--from", "10.05.2010", "--pupil", QString::number(m_pupil + 1)});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, "Всего: 0\n Всего СМС 0\n");
    QCOMPARE(inFolder({"outbox"}).out, "Всего строк: 0\n");
}

void ComposeCliTest::wrongUsage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("says");
    QTest::newRow("no start") << QStringList{"--to", "16.05.2010"} << "--from ДАТА";
    QTest::newRow("month first") << QStringList{"--from", "05.16.2010"} << "Неверная дата --from";
    QTest::newRow("bad end") << QStringList{"--from", "today", "--to", "завтра"}
                             << "Неверная дата --to";
    QTest::newRow("class alone") << QStringList{"--from", "today", "--class", "9А"}
                                 << "вместе со школой";
    QTest::newRow("school and pupil")
        << QStringList{"--from", "today", "--school", "Школа №5", "--pupil", "1"}
        << "либо --school, либо --pupil";
    QTest::newRow("pupil not a key")
        << QStringList{"--from", "today", "--pupil", "Иванов"} << "номером";
}

void ComposeCliTest::wrongUsage()
{
    QFETCH(QStringList, args);
    const Run r = inFolder(QStringList{"compose"} + args);
    QCOMPARE(r.status, 2);
    QFETCH(QString, says);
    QVERIFY2(r.err.contains(says), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
}

void ComposeCliTest::failedRunKeepsTheList()
{
    const QStringList week{"compose", "--from", "10.05.2010", "--to", "16.05.2010"};
    QCOMPARE(inFolder(week).status, 0);
    // A hundred SMS do not fit the list's count column.
    test::SchoolRecords(*m_db).message(m_pupil, QDate(2010, 5, 11), QString(7000, u'я'));
    const Run r = inFolder(week);
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.startsWith("Сообщения не сформированы, прежний список отправки сохранён."),
             qPrintable(r.err));
    QCOMPARE(sms::loadOutbox(*m_db).value().value(0).text, test::kExampleReport);
}

QTEST_GUILESS_MAIN(ComposeCliTest)
#include "tst_compose_cli.moc"
