#include "transliteration.h"

#include <array>

namespace tavrel::sms {
namespace {

// The order of the alphabet the program has always used: ь ы ъ at the end.
constexpr char16_t kLower[] = u"абвгдеёжзийклмнопрстуфхцчшщьыъэюя";
constexpr char16_t kUpper[] = u"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЬЫЪЭЮЯ";
constexpr const char* kLatin[] = {
    "a", "b", "v", "g", "d", "e",  "yo", "zh", "z",  "i",    "y",  "k", "l",  "m", "n",  "o", "p",
    "r", "s", "t", "u", "f", "kh", "ts", "ch", "sh", "shch", "\"", "y", "\"", "e", "yu", "ya"};
static_assert(std::size(kLatin) == std::size(kLower) - 1);
static_assert(std::size(kUpper) == std::size(kLower));

// Each letter of the Cyrillic block by its code point: its place in the alphabets and its case.
struct Letter
{
    int index = -1;
    bool capital = false;
};

constexpr char16_t kBlock = 0x400;

constexpr auto kLetters = [] {
    std::array<Letter, 0x60> table;
    for (Letter& l : table)
        l = Letter{-1, false};
    for (int i = 0; kLower[i]; ++i) {
        table[kLower[i] - kBlock] = {i, false};
        table[kUpper[i] - kBlock] = {i, true};
    }
    return table;
}();

Letter letterOf(QChar c)
{
    const char16_t u = c.unicode();
    return u >= kBlock && u < kBlock + kLetters.size() ? kLetters[u - kBlock] : Letter{};
}

} // namespace

QString transliterate(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 4);
    for (const QChar c : text) {
        const Letter letter = letterOf(c);
        if (letter.index < 0) {
            out += c;
            continue;
        }
        const QLatin1String latin(kLatin[letter.index]);
        if (letter.capital) {
            out += QChar(latin.front()).toUpper();
            out += latin.mid(1);
        } else {
            out += latin;
        }
    }
    return out;
}

} // namespace tavrel::sms
