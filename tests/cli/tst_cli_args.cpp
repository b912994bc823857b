#include "cli/cli.h"

#include <QtTest>

class CliArgsTest : public QObject
{
    Q_OBJECT

private slots:
    void dates_data();
    void dates();
};

void CliArgsTest::dates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::newRow("day first") << "05.03.2010" << QDate(2010, 3, 5);
    QTest::newRow("today") << "today" << QDate(2026, 12, 31);
    QTest::newRow("tomorrow across a year") << "Tomorrow" << QDate(2027, 1, 1);
    QTest::newRow("month first is not a date") << "12.31.2026" << QDate();
    QTest::newRow("ISO is not taken") << "2026-12-31" << QDate();
    QTest::newRow("garbage") << "вчера" << QDate();
}

void CliArgsTest::dates()
{
    QFETCH(QString, text);
    QTEST(tavrel::cli::parseDateArgument(text, QDate(2026, 12, 31)), "date");
}

QTEST_GUILESS_MAIN(CliArgsTest)
#include "tst_cli_args.moc"
