#pragma once
// Russian letters to Latin ones, so that a report fits SMS parts of 160 characters.

#include <QString>

namespace tavrel::sms {

// Each Russian letter becomes its Latin string (a capital letter's
// string starts with a capital), the soft and hard signs a double quote; every other character
// is kept (TranslitRus2Lat).
QString transliterate(const QString& text);

} // namespace tavrel::sms
