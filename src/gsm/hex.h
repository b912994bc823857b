#pragma once
// Octets as PDU texts carry them: two upper-case hexadecimal digits each.

#include <QByteArray>
#include <QString>

namespace tavrel::gsm {

// One byte as two upper-case hexadecimal digits (HexB).
QString hexByte(quint8 byte);

// Every octet as two upper-case hexadecimal digits.
QString toHex(QByteArrayView octets);

// toHex written to `out`, which holds two characters an octet; returns the end of them.
QChar* writeHex(QByteArrayView octets, QChar* out);

// The octets of a hexadecimal text, read pair by pair up to the first pair that is not two
// hexadecimal digits (either case). `complete` tells whether the whole text was read.
QByteArray fromHex(QStringView text, bool* complete = nullptr);

} // namespace tavrel::gsm
