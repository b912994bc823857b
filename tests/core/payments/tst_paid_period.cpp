// The payment entry's paid-until computation, section Opl, and what the journal shows for a
// period: its state against today, the status line, the extension's number of days.

#include "core/payments/paid_period.h"
#include "core/payments/payment_settings.h"
#include "core/text/cp1251.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavrel;
using payments::FeeMode;
using payments::FeeTerms;
using payments::PeriodState;

class PaidPeriodTest : public QObject
{
    Q_OBJECT

private slots:
    void computation_data();
    void computation();
    void termsComeFromSectionOpl_data();
    void termsComeFromSectionOpl();
    void settingsRoundTrip();
    void periodStateAgainstToday_data();
    void periodStateAgainstToday();
    void statusLine();
    void extensionDays_data();
    void extensionDays();
};

void PaidPeriodTest::computation_data()
{
    QTest::addColumn<FeeTerms>("terms");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QDate>("end"); // invalid: the picker keeps its date
    QTest::addColumn<QString>("problem");

    const FeeTerms monthly{true, FeeMode::Monthly, 100, 5};
    const FeeTerms daily{true, FeeMode::Daily, 100, 5};
    const QString tooSmall = payments::kFeeTooSmall;
    QTest::newRow("100 a month from 1 March: 1 April")
        << monthly << QDate(2010, 3, 1) << "100" << QDate(2010, 4, 1) << QString();
    QTest::newRow("5 a day: 20 days")
        << daily << QDate(2010, 3, 1) << "100" << QDate(2010, 3, 21) << QString();
    QTest::newRow("February of a non-leap year: 3 a day, 31 days")
        << monthly << QDate(2025, 2, 1) << "100" << QDate(2025, 3, 4) << QString();
    QTest::newRow("30-day month: 3 a day, 31 days")
        << monthly << QDate(2025, 4, 1) << "100" << QDate(2025, 5, 2) << QString();
    QTest::newRow("not a number counts as 0: two days before the start")
        << monthly << QDate(2010, 3, 10) << "сто" << QDate(2010, 3, 8) << QString();
    QTest::newRow("not a number, daily: the start itself")
        << daily << QDate(2010, 3, 10) << "12,5" << QDate(2010, 3, 10) << QString();
    QTest::newRow("blanks around the amount")
        << daily << QDate(2010, 3, 1) << " 10 " << QDate(2010, 3, 3) << QString();
    QTest::newRow("computation off (Schit 0)")
        << FeeTerms{false, FeeMode::Monthly, 100, 5} << QDate(2010, 3, 1) << "100" << QDate()
        << QString();
    QTest::newRow("monthly fee below the month's days")
        << FeeTerms{true, FeeMode::Monthly, 30, 5} << QDate(2010, 3, 1) << "100" << QDate()
        << tooSmall;
    QTest::newRow("monthly fee of 0") << FeeTerms{true, FeeMode::Monthly, 0, 5} << QDate(2010, 3, 1)
                                      << "100" << QDate() << tooSmall;
    QTest::newRow("daily fee of 0") << FeeTerms{true, FeeMode::Daily, 100, 0} << QDate(2010, 3, 1)
                                    << "100" << QDate() << tooSmall;
    QTest::newRow("an amount beyond the calendar")
        << daily << QDate(2010, 3, 1) << "9999999999" << QDate()
        << QStringLiteral("Сумма слишком велика для расчёта");
}

void PaidPeriodTest::computation()
{
    QFETCH(FeeTerms, terms);
    QFETCH(QDate, from);
    QFETCH(QString, amount);
    QFETCH(QDate, end);
    QFETCH(QString, problem);
    const payments::PaidUntil result = payments::computePaidUntil(terms, from, amount);
    QCOMPARE(result.end.value_or(QDate()), end);
    QCOMPARE(result.problem, problem);
}

void PaidPeriodTest::termsComeFromSectionOpl_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QDate>("end");
    QTest::newRow("no file: Schit 1, monthly 100") << QByteArray() << "100" << QDate(2010, 4, 1);
    QTest::newRow("Schit 0 leaves the date")
        << QByteArray("[Opl]\r\nSchit=0\r\n") << "100" << QDate();
    QTest::newRow("how=2 (any letter case), Day 4")
        << QByteArray("[opl]\r\nhow=2\r\nday=4\r\n") << "100" << QDate(2010, 3, 26);
    QTest::newRow("a fee that is not a number counts as 0")
        << QByteArray("[Opl]\r\nMonth=сто\r\n") << "100" << QDate();
}

void PaidPeriodTest::termsComeFromSectionOpl()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, amount);
    QFETCH(QDate, end);
    QTemporaryDir dir;
    if (!ini.isEmpty()) {
        QFile f(dir.filePath(settings::Settings::kFileName));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text::toCp1251(QString::fromUtf8(ini)));
    }
    const settings::Settings s(dir.path());
    const FeeTerms terms = payments::readFeeTerms(s);
    QCOMPARE(payments::computePaidUntil(terms, QDate(2010, 3, 1), amount).end.value_or(QDate()),
             end);
}

// The settings window shows Schit unchecked when the key is missing, writes every key, and the
// fee mode under `how`.
void PaidPeriodTest::settingsRoundTrip()
{
    QTemporaryDir dir;
    const settings::Settings s(dir.path());
    payments::PaymentSettings shown =
        payments::readPaymentSettings(s, settings::SchitReader::PaymentSettings);
    QCOMPARE(shown.computeEnd, false);
    QCOMPARE(shown.mode, FeeMode::Monthly);
    QCOMPARE(shown.monthlyFee, QStringLiteral("100"));
    QCOMPARE(shown.dailyFee, QStringLiteral("5"));
    QCOMPARE(shown.messagePrice, QStringLiteral("0"));
    QCOMPARE(shown.reminders.days, QStringLiteral("0"));
    QVERIFY(payments::readPaymentSettings(s, settings::SchitReader::PaymentEntry).computeEnd);

    shown.computeEnd = true;
    shown.mode = FeeMode::Daily;
    shown.dailyFee = QStringLiteral("7");
    shown.messagePrice = QStringLiteral("2");
    shown.reminders = {true, QStringLiteral("1,2"),   QStringLiteral("Оплатите услугу"), true,
                       true, QStringLiteral("Ваш ID")};
    QVERIFY(payments::writePaymentSettings(s, shown));

    QFile f(s.filePath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString file = text::fromCp1251(f.readAll());
    QVERIFY2(file.contains(QStringLiteral("how=2")), qPrintable(file));
    QVERIFY(file.contains(QStringLiteral("Schit=1")));
    QVERIFY(file.contains(QStringLiteral("Mess=Оплатите услугу")));

    const payments::PaymentSettings read =
        payments::readPaymentSettings(s, settings::SchitReader::PaymentSettings);
    QCOMPARE(read.mode, FeeMode::Daily);
    QCOMPARE(read.computeEnd, true);
    QCOMPARE(read.dailyFee, QStringLiteral("7"));
    QCOMPARE(read.messagePrice, QStringLiteral("2"));
    QCOMPARE(read.reminders.on, true);
    QCOMPARE(read.reminders.days, QStringLiteral("1,2"));
    QCOMPARE(read.reminders.text, QStringLiteral("Оплатите услугу"));
    QCOMPARE(read.reminders.withDate, true);
    QCOMPARE(read.reminders.withId, true);
    QCOMPARE(read.reminders.idLabel, QStringLiteral("Ваш ID"));
    QCOMPARE(payments::readFeeTerms(s).dailyFee, 7);
}

void PaidPeriodTest::periodStateAgainstToday_data()
{
    QTest::addColumn<QDate>("po");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<PeriodState>("state");
    const QDate day(2026, 5, 20);
    QTest::newRow("no period: white") << QDate() << day << PeriodState::None;
    QTest::newRow("ends today: yellow") << day << day << PeriodState::EndsToday;
    QTest::newRow("after midnight the same row: red")
        << day << day.addDays(1) << PeriodState::Expired;
    QTest::newRow("ends tomorrow: green") << day.addDays(1) << day << PeriodState::Paid;
}

void PaidPeriodTest::periodStateAgainstToday()
{
    QFETCH(QDate, po);
    QFETCH(QDate, today);
    QFETCH(PeriodState, state);
    QCOMPARE(payments::periodState(po, today), state);
}

void PaidPeriodTest::statusLine()
{
    const QDate today(2026, 5, 20);
    QCOMPARE(payments::rowStatusText(QDate(2026, 5, 30), "79001234567", today).value_or("?"),
             QStringLiteral(" Осталось дней: 10 тел. 79001234567"));
    QCOMPARE(payments::rowStatusText(QDate(2026, 5, 17), "79001234567", today).value_or("?"),
             QStringLiteral(" Осталось дней: -3 тел. 79001234567"));
    QVERIFY(!payments::rowStatusText(QDate(), "79001234567", today));
}

void PaidPeriodTest::extensionDays_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("days"); // -1: the dialog's message instead
    QTest::newRow("30") << "30" << 30;
    QTest::newRow("blanks around") << " 30 " << 30;
    QTest::newRow("negative shortens") << "-5" << -5;
    QTest::newRow("words") << "тридцать" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("beyond a whole number") << "99999999999" << -1;
}

void PaidPeriodTest::extensionDays()
{
    QFETCH(QString, text);
    QFETCH(int, days);
    QCOMPARE(payments::extensionDays(text).value_or(-1), days);
}

QTEST_GUILESS_MAIN(PaidPeriodTest)
#include "tst_paid_period.moc"
