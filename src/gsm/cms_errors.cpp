#include "cms_errors.h"

#include <QHash>

namespace tavrel::gsm {

QString cmsErrorMeaning(int code)
{
    static const QHash<int, QString> kMeanings = {
        {1, QStringLiteral("номер не существует")},
        {8, QStringLiteral("отправка запрещена оператором")},
        {10, QStringLiteral("исходящие сообщения запрещены")},
        {21, QStringLiteral("сеть отклонила сообщение")},
        {27, QStringLiteral("абонент недоступен")},
        {28, QStringLiteral("абонент не опознан")},
        {29, QStringLiteral("сеть отклонила услугу")},
        {30, QStringLiteral("абонент неизвестен сети")},
        {38, QStringLiteral("сеть не работает")},
        {41, QStringLiteral("временный сбой сети")},
        {42, QStringLiteral("сеть перегружена")},
        {47, QStringLiteral("ресурсы сети недоступны")},
        {50, QStringLiteral("услуга не подключена")},
        {69, QStringLiteral("услуга не поддерживается сетью")},
        {81, QStringLiteral("неверная ссылка сообщения")},
        {95, QStringLiteral("неверное сообщение")},
        {96, QStringLiteral("в сообщении нет обязательных данных")},
        {97, QStringLiteral("неизвестный тип сообщения")},
        {111, QStringLiteral("ошибка протокола")},
        {127, QStringLiteral("ошибка взаимодействия сетей")},
        {300, QStringLiteral("сбой модема")},
        {301, QStringLiteral("служба СМС модема занята")},
        {302, QStringLiteral("операция не разрешена")},
        {303, QStringLiteral("операция не поддерживается")},
        {304, QStringLiteral("неверный параметр PDU")},
        {305, QStringLiteral("неверный параметр текстового режима")},
        {310, QStringLiteral("SIM-карта не вставлена")},
        {311, QStringLiteral("нужен PIN-код SIM-карты")},
        {312, QStringLiteral("нужен PIN-код телефона")},
        {313, QStringLiteral("сбой SIM-карты")},
        {314, QStringLiteral("SIM-карта занята")},
        {315, QStringLiteral("SIM-карта не подходит")},
        {316, QStringLiteral("нужен PUK-код SIM-карты")},
        {317, QStringLiteral("нужен PIN2-код SIM-карты")},
        {318, QStringLiteral("нужен PUK2-код SIM-карты")},
        {320, QStringLiteral("сбой памяти")},
        {321, QStringLiteral("неверный номер ячейки памяти")},
        {322, QStringLiteral("память заполнена")},
        {330, QStringLiteral("неизвестен номер СМС-центра")},
        {331, QStringLiteral("нет сети")},
        {332, QStringLiteral("сеть не ответила вовремя")},
        {340, QStringLiteral("подтверждение +CNMA не ожидалось")},
        {500, QStringLiteral("неизвестная ошибка")},
    };
    return kMeanings.value(code);
}

QString refusalText(std::optional<int> code, const QString& modemLine)
{
    if (!code)
        return modemLine.isEmpty() ? QStringLiteral("Модем отказал в отправке") : modemLine;
    const QString meaning = cmsErrorMeaning(*code);
    const QString number = QStringLiteral("+CMS ERROR: %1").arg(*code);
    return meaning.isEmpty() ? number : QStringLiteral("%1 (%2)").arg(number, meaning);
}

} // namespace tavrel::gsm
