#pragma once
// A received SMS as the modem lists it: an SMS-DELIVER PDU in UCS-2 from a number, with a
// service-centre part, built here by hand so that the inbox tests do not lean on our encoder.

#include <QString>

namespace tavrel::test {

inline QString deliverPdu(const QString& number, const QString& text)
{
    const bool international = number.startsWith(u'+');
    QString digits = international ? number.mid(1) : number;
    const int count = int(digits.size());
    if (count % 2)
        digits += u'F';
    QString swapped;
    for (qsizetype i = 0; i + 1 < digits.size(); i += 2)
        swapped += QString(digits[i + 1]) + digits[i];
    QString data;
    for (QChar c : text)
        data += QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("07919730071111F1") // service centre +79037011111
           + QStringLiteral("04")             // SMS-DELIVER, no more messages to send
           + QStringLiteral("%1").arg(count, 2, 16, QLatin1Char('0')).toUpper() +
           (international ? QStringLiteral("91") : QStringLiteral("81")) + swapped +
           QStringLiteral("0008")             // TP-PID, TP-DCS UCS-2
           + QStringLiteral("62301291650021") // time stamp
           + QStringLiteral("%1").arg(text.size() * 2, 2, 16, QLatin1Char('0')).toUpper() + data;
}

} // namespace tavrel::test
