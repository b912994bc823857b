#pragma once
// Russian letters to Latin ones, so that a report fits SMS parts of 160 characters.

#include <QString>

namespace tavrel::sms {

// TForm44.TranslitRus2Lat: each Russian letter becomes its Latin string (a capital letter's
// string starts with a capital), the soft and hard signs a double quote; every other character
// is kept.
QString TranslitRus2Lat(const QString& text);

} // namespace tavrel::sms
