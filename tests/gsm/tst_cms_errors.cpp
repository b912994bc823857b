// The modem's refusals as a row and the CLI show them: the number and what it means.

#include "gsm/cms_errors.h"

#include <QtTest>

using namespace tavrel::gsm;

class CmsErrorsTest : public QObject
{
    Q_OBJECT

private slots:
    void refusalText_data();
    void refusalText();
};

void CmsErrorsTest::refusalText_data()
{
    QTest::addColumn<int>("code"); // -1: the modem gave no number
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("text");
    const QList<std::pair<int, QString>> known = {
        {21, "сеть отклонила сообщение"},
        {27, "абонент недоступен"},
        {28, "абонент не опознан"},
        {29, "сеть отклонила услугу"},
        {38, "сеть не работает"},
        {42, "сеть перегружена"},
        {50, "услуга не подключена"},
        {69, "услуга не поддерживается сетью"},
        {96, "в сообщении нет обязательных данных"},
        {111, "ошибка протокола"},
        {300, "сбой модема"},
        {301, "служба СМС модема занята"},
        {302, "операция не разрешена"},
        {303, "операция не поддерживается"},
        {304, "неверный параметр PDU"},
        {305, "неверный параметр текстового режима"},
        {310, "SIM-карта не вставлена"},
        {311, "нужен PIN-код SIM-карты"},
        {313, "сбой SIM-карты"},
        {314, "SIM-карта занята"},
        {315, "SIM-карта не подходит"},
        {320, "сбой памяти"},
        {321, "неверный номер ячейки памяти"},
        {322, "память заполнена"},
        {330, "неизвестен номер СМС-центра"},
        {331, "нет сети"},
        {332, "сеть не ответила вовремя"},
        {500, "неизвестная ошибка"},
    };
    for (const auto& [code, meaning] : known)
        QTest::addRow("%d", code) << code << QString("+CMS ERROR: %1").arg(code)
                                  << QString("+CMS ERROR: %1 (%2)").arg(code).arg(meaning);
    QTest::newRow("a number we do not know") << 199 << "+CMS ERROR: 199"
                                             << "+CMS ERROR: 199";
    QTest::newRow("no number") << -1 << "ERROR"
                               << "ERROR";
    QTest::newRow("nothing said") << -1 << ""
                                  << "Модем отказал в отправке";
}

void CmsErrorsTest::refusalText()
{
    QFETCH(int, code);
    QFETCH(QString, line);
    QFETCH(QString, text);
    QCOMPARE(tavrel::gsm::refusalText(code < 0 ? std::nullopt : std::optional<int>(code), line),
             text);
}

QTEST_GUILESS_MAIN(CmsErrorsTest)
#include "tst_cms_errors.moc"
