#include "core/sms/transliteration.h"

#include <QtTest>

class TransliterationTest : public QObject
{
    Q_OBJECT

private slots:
    void letters_data();
    void letters();
};

void TransliterationTest::letters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("latin");
    QTest::newRow("shch and capital") << "Щука"
                                      << "Shchuka";
    QTest::newRow("yu, ya") << "Юля"
                            << "Yulya";
    QTest::newRow("yo in both cases") << "Ёлка ёж"
                                      << "Yolka yozh";
    QTest::newRow("soft and hard signs are quotes") << "объём, Ь Ъ"
                                                    << "ob\"yom, \" \"";
    QTest::newRow("every lower-case letter") << "абвгдеёжзийклмнопрстуфхцчшщьыъэюя"
                                             << "abvgdeyozhziyklmnoprstufkhtschshshch\"y\"eyuya";
    QTest::newRow("other characters kept") << "9А №5: ok\r§12 і"
                                           << "9A №5: ok\r§12 і";
    QTest::newRow("empty") << ""
                           << "";
}

void TransliterationTest::letters()
{
    QFETCH(QString, text);
    QTEST(tavrel::sms::transliterate(text), "latin");
}

QTEST_APPLESS_MAIN(TransliterationTest)
#include "tst_transliteration.moc"
