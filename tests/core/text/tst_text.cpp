#include "core/text/cp1251.h"
#include "core/text/dates.h"
#include "core/text/numbers.h"

#include <QStringDecoder>
#include <QtTest>

using namespace tavrel::text;

class TextTest : public QObject
{
    Q_OBJECT

private slots:
    void cp1251MatchesIcu();
    void cp1251KnownBytes_data();
    void cp1251KnownBytes();
    void cp1251Unmappable();
    void dateForms_data();
    void dateForms();
    void week_data();
    void week();
    void wholeNumbers_data();
    void wholeNumbers();
};

// Every byte decodes as the system's own converter does and encodes back to itself.
void TextTest::cp1251MatchesIcu()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        if (b != 0x98)
            all.append(char(b));
    QStringDecoder icu("windows-1251");
    if (icu.isValid())
        QCOMPARE(fromCp1251(all), QString(icu.decode(all)));
    QCOMPARE(toCp1251(fromCp1251(all)), all);
}

void TextTest::cp1251KnownBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("alphabet ends")
        << QStringLiteral("АЯаяЁё") << QByteArray("\xC0\xDF\xE0\xFF\xA8\xB8");
    QTest::newRow("number sign and quotes") << QStringLiteral("№«»") << QByteArray("\xB9\xAB\xBB");
    QTest::newRow("latin and digits") << QStringLiteral("Tavrel 4.1") << QByteArray("Tavrel 4.1");
}

void TextTest::cp1251KnownBytes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(toCp1251(text), bytes);
    QCOMPARE(fromCp1251(bytes), text);
    QVERIFY(fitsCp1251(text));
}

void TextTest::cp1251Unmappable()
{
    const QString text = QStringLiteral("Ок ✓ 中");
    QVERIFY(!fitsCp1251(text));
    QCOMPARE(toCp1251(text), QByteArray("\xCE\xEA ? ?"));
}

void TextTest::dateForms_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("full");
    QTest::addColumn<QString>("shortYear");
    QTest::addColumn<QString>("dayMonth");
    QTest::newRow("single digits") << QDate(2010, 3, 5) << "05.03.2010"
                                   << "05.03.10"
                                   << "05.03";
    QTest::newRow("year end") << QDate(2009, 12, 31) << "31.12.2009"
                              << "31.12.09"
                              << "31.12";
    QTest::newRow("invalid") << QDate() << ""
                             << ""
                             << "";
}

void TextTest::dateForms()
{
    QFETCH(QDate, date);
    QFETCH(QString, full);
    QCOMPARE(fullDate(date), full);
    QTEST(shortYearDate(date), "shortYear");
    QTEST(dayMonth(date), "dayMonth");
    if (date.isValid())
        QCOMPARE(parseFullDate(full), date);
}

void TextTest::week_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QDate>("monday");
    QTest::newRow("monday itself") << QDate(2026, 12, 7) << QDate(2026, 12, 7);
    QTest::newRow("sunday") << QDate(2026, 12, 13) << QDate(2026, 12, 7);
    QTest::newRow("across a year") << QDate(2027, 1, 1) << QDate(2026, 12, 28);
}

void TextTest::week()
{
    QFETCH(QDate, day);
    QFETCH(QDate, monday);
    const WeekRange w = weekOf(day);
    QCOMPARE(w.monday, monday);
    QCOMPARE(w.sunday, monday.addDays(6));
    QCOMPARE(w.sunday.dayOfWeek(), 7);
    const WeekRange now = currentWeek();
    QVERIFY(now.monday <= QDate::currentDate() && QDate::currentDate() <= now.sunday);
}

void TextTest::wholeNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "100" << 100;
    QTest::newRow("blanks") << " 5 " << 5;
    QTest::newRow("negative") << "-3" << -3;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("letters") << "12абв" << -1;
    QTest::newRow("fraction") << "1.5" << -1;
    QTest::newRow("overflow") << "99999999999" << -1;
}

void TextTest::wholeNumbers()
{
    QFETCH(QString, text);
    QTEST(toIntOr(text, -1), "value");
}

QTEST_GUILESS_MAIN(TextTest)
#include "tst_text.moc"
