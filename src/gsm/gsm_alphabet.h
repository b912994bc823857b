#pragma once
// The GSM 7-bit default alphabet with its extension table, and the packing of septets into octets.

#include <QByteArray>
#include <QString>

namespace tavrel::gsm {

// The code that makes the next septet a code of the extension table.
inline constexpr quint8 kEscape = 0x1B;

// One septet a byte: each character its code, a character of the extension table the escape
// and its code, any other character '?'.
QByteArray toSeptets(QStringView text);

// How many septets toSeptets would give.
qsizetype septetCount(QStringView text);

// The text of septets (codes 0-127). An escape followed by a code the extension table lacks
// reads as that code of the main table, and a trailing escape reads as nothing, as a receiving
// telephone shows them.
QString fromSeptets(QByteArrayView septets);

// Packs septets into octets, the low bits of each septet first, after `fillBits` zero bits
// (0-6: the alignment that follows a user-data header).
QByteArray packSeptets(QByteArrayView septets, int fillBits = 0);

// The octets packSeptets gives for `count` septets after `fillBits`.
constexpr qsizetype packedSize(qsizetype count, int fillBits)
{
    return (fillBits + count * 7 + 7) / 8;
}

// packSeptets written to `out`, which holds packedSize octets; returns the end of them.
quint8* packSeptetsInto(QByteArrayView septets, int fillBits, quint8* out);

// `count` septets read from the octets starting at bit `firstBit`; the caller makes sure that
// the octets hold them.
QByteArray unpackSeptets(QByteArrayView octets, qsizetype firstBit, qsizetype count);

} // namespace tavrel::gsm
