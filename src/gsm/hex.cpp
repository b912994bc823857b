#include "hex.h"

namespace tavrel::gsm {
namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

int nibble(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

} // namespace

QString hexByte(quint8 byte)
{
    const QChar digits[2] = {QLatin1Char(kDigits[byte >> 4]), QLatin1Char(kDigits[byte & 0x0F])};
    return QString(digits, 2);
}

QChar* writeHex(QByteArrayView octets, QChar* out)
{
    for (const char c : octets) {
        const auto byte = static_cast<quint8>(c);
        *out++ = QLatin1Char(kDigits[byte >> 4]);
        *out++ = QLatin1Char(kDigits[byte & 0x0F]);
    }
    return out;
}

QString toHex(QByteArrayView octets)
{
    QString text(octets.size() * 2, Qt::Uninitialized);
    writeHex(octets, text.data());
    return text;
}

QByteArray fromHex(QStringView text, bool* complete)
{
    QByteArray octets;
    octets.reserve(text.size() / 2);
    qsizetype i = 0;
    for (; i + 1 < text.size(); i += 2) {
        const int high = nibble(text[i]);
        const int low = nibble(text[i + 1]);
        if (high < 0 || low < 0)
            break;
        octets.append(static_cast<char>(high << 4 | low));
    }
    if (complete)
        *complete = i == text.size();
    return octets;
}

} // namespace tavrel::gsm
