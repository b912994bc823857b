#pragma once
// Windows-1251: the code page of the settings file, mail bodies and imported text files.

#include <QByteArray>
#include <QString>

namespace tavrel::text {

// Decodes Windows-1251 bytes; the one unassigned byte 0x98 becomes U+FFFD.
QString fromCp1251(QByteArrayView bytes);

// Encodes to Windows-1251; a character the code page lacks becomes '?'.
QByteArray toCp1251(QStringView text);

// True when every character of the text has a Windows-1251 byte.
bool fitsCp1251(QStringView text);

} // namespace tavrel::text
