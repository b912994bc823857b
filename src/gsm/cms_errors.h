#pragma once
// The modem's refusals ("+CMS ERROR: <n>", 3GPP TS 27.005 and the network causes of TS 24.011)
// told in the user's words.

#include <QString>

#include <optional>

namespace tavrel::gsm {

// What the number means, in Russian; empty for a number not in the table.
QString cmsErrorMeaning(int code);

// What a row shows for a refusal: "+CMS ERROR: 38 (сеть не работает)", the number alone when
// its meaning is not known, or the modem's own line when it gave no number.
QString refusalText(std::optional<int> code, const QString& modemLine);

} // namespace tavrel::gsm
