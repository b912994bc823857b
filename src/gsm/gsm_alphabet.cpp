#include "gsm_alphabet.h"

#include <array>

namespace tavrel::gsm {
namespace {

// The default alphabet: the character of each code 0-127. The escape (0x1B) standing alone shows
// as a space, as TS 23.038 asks of a receiver.
constexpr std::array<char16_t, 128> kDefault = {
    u'@',      u'\u00A3', u'$',      u'\u00A5', u'\u00E8', u'\u00E9', u'\u00F9', u'\u00EC',
    u'\u00F2', u'\u00C7', u'\n',     u'\u00D8', u'\u00F8', u'\r',     u'\u00C5', u'\u00E5',
    u'\u0394', u'_',      u'\u03A6', u'\u0393', u'\u039B', u'\u03A9', u'\u03A0', u'\u03A8',
    u'\u03A3', u'\u0398', u'\u039E', u' ',      u'\u00C6', u'\u00E6', u'\u00DF', u'\u00C9',
    u' ',      u'!',      u'"',      u'#',      u'\u00A4', u'%',      u'&',      u'\'',
    u'(',      u')',      u'*',      u'+',      u',',      u'-',      u'.',      u'/',
    u'0',      u'1',      u'2',      u'3',      u'4',      u'5',      u'6',      u'7',
    u'8',      u'9',      u':',      u';',      u'<',      u'=',      u'>',      u'?',
    u'\u00A1', u'A',      u'B',      u'C',      u'D',      u'E',      u'F',      u'G',
    u'H',      u'I',      u'J',      u'K',      u'L',      u'M',      u'N',      u'O',
    u'P',      u'Q',      u'R',      u'S',      u'T',      u'U',      u'V',      u'W',
    u'X',      u'Y',      u'Z',      u'\u00C4', u'\u00D6', u'\u00D1', u'\u00DC', u'\u00A7',
    u'\u00BF', u'a',      u'b',      u'c',      u'd',      u'e',      u'f',      u'g',
    u'h',      u'i',      u'j',      u'k',      u'l',      u'm',      u'n',      u'o',
    u'p',      u'q',      u'r',      u's',      u't',      u'u',      u'v',      u'w',
    u'x',      u'y',      u'z',      u'\u00E4', u'\u00F6', u'\u00F1', u'\u00FC', u'\u00E0',
};

struct Extension
{
    quint8 code;
    char16_t character;
};

constexpr Extension kExtension[] = {
    {0x0A, u'\f'}, {0x14, u'^'}, {0x28, u'{'}, {0x29, u'}'}, {0x2F, u'\\'},
    {0x3C, u'['},  {0x3D, u'~'}, {0x3E, u']'}, {0x40, u'|'}, {0x65, u'\u20AC'},
};

// A character's septets: the code, or the escape in the high byte and the extension code.
constexpr quint16 kEscaped = kEscape << 8;
constexpr quint16 kQuestionMark = 0x3F;

// The septets of every character below U+0400, where all of the alphabet but the euro sign
// lies: one look-up a character instead of a hash probe.
constexpr char16_t kTableEnd = 0x400;

constexpr std::array<quint16, kTableEnd> kEncoding = [] {
    std::array<quint16, kTableEnd> t{};
    t.fill(kQuestionMark);
    for (quint16 code = 0; code < kDefault.size(); ++code)
        if (code != kEscape && kDefault[code] < kTableEnd)
            t[kDefault[code]] = code;
    for (const Extension& e : kExtension)
        if (e.character < kTableEnd)
            t[e.character] = kEscaped | e.code;
    return t;
}();

constexpr quint16 septetsBeyondTable(char16_t c)
{
    for (const Extension& e : kExtension)
        if (e.character == c)
            return kEscaped | e.code;
    return kQuestionMark;
}

inline quint16 septetsOf(QChar c)
{
    const char16_t u = c.unicode();
    return u < kTableEnd ? kEncoding[u] : septetsBeyondTable(u);
}

char16_t extensionCharacter(quint8 code)
{
    for (const Extension& e : kExtension)
        if (e.code == code)
            return e.character;
    return kDefault[code & 0x7F];
}

} // namespace

QByteArray toSeptets(QStringView text)
{
    // At most two septets a character; the few escapes leave some room unused.
    QByteArray septets(text.size() * 2, Qt::Uninitialized);
    char* out = septets.data();
    for (const QChar c : text) {
        const quint16 s = septetsOf(c);
        if (s & kEscaped)
            *out++ = static_cast<char>(kEscape);
        *out++ = static_cast<char>(s & 0x7F);
    }
    septets.truncate(out - septets.constData());
    return septets;
}

qsizetype septetCount(QStringView text)
{
    qsizetype n = 0;
    for (const QChar c : text)
        n += (septetsOf(c) & kEscaped) ? 2 : 1;
    return n;
}

QString fromSeptets(QByteArrayView septets)
{
    QString text;
    text.reserve(septets.size());
    for (qsizetype i = 0; i < septets.size(); ++i) {
        const auto code = static_cast<quint8>(septets[i] & 0x7F);
        if (code != kEscape)
            text.append(QChar(kDefault[code]));
        else if (++i < septets.size())
            text.append(QChar(extensionCharacter(static_cast<quint8>(septets[i]))));
    }
    return text;
}

quint8* packSeptetsInto(QByteArrayView septets, int fillBits, quint8* out)
{
    quint64 pending = 0;
    int pendingBits = fillBits;
    for (const char s : septets) {
        pending |= quint64(static_cast<quint8>(s) & 0x7F) << pendingBits;
        pendingBits += 7;
        if (pendingBits >= 8) {
            *out++ = static_cast<quint8>(pending);
            pending >>= 8;
            pendingBits -= 8;
        }
    }
    if (pendingBits > 0)
        *out++ = static_cast<quint8>(pending);
    return out;
}

QByteArray packSeptets(QByteArrayView septets, int fillBits)
{
    QByteArray octets(packedSize(septets.size(), fillBits), Qt::Uninitialized);
    packSeptetsInto(septets, fillBits, reinterpret_cast<quint8*>(octets.data()));
    return octets;
}

QByteArray unpackSeptets(QByteArrayView octets, qsizetype firstBit, qsizetype count)
{
    QByteArray septets(count, Qt::Uninitialized);
    for (qsizetype k = 0; k < count; ++k) {
        const qsizetype bit = firstBit + k * 7;
        const qsizetype at = bit / 8;
        const int shift = bit % 8;
        quint32 bits = static_cast<quint8>(octets[at]) >> shift;
        if (shift > 1)
            bits |= quint32(static_cast<quint8>(octets[at + 1])) << (8 - shift);
        septets[k] = static_cast<char>(bits & 0x7F);
    }
    return septets;
}

} // namespace tavrel::gsm
