#include "sqlite_text_functions.h"

#include <QString>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace tavrel::db {
namespace {

QString argText(sqlite3_value* v)
{
    const auto* data = static_cast<const char16_t*>(sqlite3_value_text16(v));
    const int bytes = sqlite3_value_bytes16(v);
    return data ? QString::fromUtf16(data, bytes / 2) : QString();
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    sqlite3_result_text16(ctx, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
}

template <bool Upper> void changeCase(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = argText(argv[0]);
    resultText(ctx, Upper ? s.toUpper() : s.toLower());
}

void like(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    char16_t escape = 0;
    if (argc == 3) {
        const QString e = argText(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e.front().toCaseFolded().unicode();
    }
    const QString pattern = argText(argv[0]).toCaseFolded();
    const QString text = argText(argv[1]).toCaseFolded();
    sqlite3_result_int(
        ctx, likeMatch(reinterpret_cast<const char16_t*>(pattern.utf16()), pattern.size(),
                       reinterpret_cast<const char16_t*>(text.utf16()), text.size(), escape));
}

// Reads one code point of UTF-8 and advances; a broken sequence yields its first byte.
char32_t nextCodePoint(const unsigned char*& p, const unsigned char* end)
{
    const unsigned char b = *p++;
    if (b < 0x80)
        return b;
    const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    if (extra == 0 || end - p < extra)
        return b;
    char32_t c = b & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return b;
        c = (c << 6) | (p[i] & 0x3F);
    }
    p += extra;
    return c;
}

// Where a character stands in Russian alphabetical order, letter case ignored: Latin and
// everything before the Cyrillic block keep their lower-case code point, а…я follow with ё
// right after е, and the rest of the Cyrillic block and beyond come last.
quint32 alphabetWeight(char32_t c)
{
    if (c >= u'A' && c <= u'Z')
        return c + 0x20;
    if (c == 0x401 || c == 0x451) // Ё ё
        return 0x20000 + (0x435 - 0x430) * 2 + 1;
    if (c >= 0x410 && c <= 0x42F)
        c += 0x20;
    if (c >= 0x430 && c <= 0x44F)
        return 0x20000 + (c - 0x430) * 2;
    if (c < 0x430)
        return c < 0x80 ? c : QChar::toLower(c);
    return 0x30000 + QChar::toLower(c);
}

// The RU collation. It runs for every comparison of a sort, so it works on the stored UTF-8
// directly instead of building strings.
int russianCompare(void*, int len1, const void* s1, int len2, const void* s2)
{
    const auto* a = static_cast<const unsigned char*>(s1);
    const auto* b = static_cast<const unsigned char*>(s2);
    const unsigned char* aEnd = a + len1;
    const unsigned char* bEnd = b + len2;
    while (a < aEnd && b < bEnd) {
        const quint32 wa = alphabetWeight(nextCodePoint(a, aEnd));
        const quint32 wb = alphabetWeight(nextCodePoint(b, bEnd));
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    if (a < aEnd || b < bEnd)
        return a < aEnd ? 1 : -1;
    // Names equal but for letter case still get a fixed order, so a sort is the same every time.
    const int raw = std::memcmp(s1, s2, size_t(std::min(len1, len2)));
    return raw != 0 ? raw : len1 - len2;
}

} // namespace

bool likeMatch(const char16_t* p, long long pn, const char16_t* t, long long tn, char16_t escape)
{
    long long pi = 0, ti = 0;
    long long starP = -1, starT = 0; // where the last "%" was and how much it has swallowed
    while (ti < tn) {
        if (pi < pn && p[pi] == u'%') {
            starP = ++pi;
            starT = ti;
            continue;
        }
        if (pi < pn) {
            const bool escaped = escape && p[pi] == escape && pi + 1 < pn;
            const char16_t pc = escaped ? p[pi + 1] : p[pi];
            if ((!escaped && pc == u'_') || pc == t[ti]) {
                pi += escaped ? 2 : 1;
                ++ti;
                continue;
            }
        }
        if (starP < 0)
            return false;
        pi = starP;
        ti = ++starT;
    }
    while (pi < pn && p[pi] == u'%')
        ++pi;
    return pi == pn;
}

bool registerTextFunctions(sqlite3* db)
{
    constexpr int flags = SQLITE_UTF16 | SQLITE_DETERMINISTIC;
    return sqlite3_create_function_v2(db, "lower", 1, flags, nullptr, changeCase<false>, nullptr,
                                      nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(db, "upper", 1, flags, nullptr, changeCase<true>, nullptr,
                                      nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(db, "like", 2, flags, nullptr, like, nullptr, nullptr,
                                      nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(db, "like", 3, flags, nullptr, like, nullptr, nullptr,
                                      nullptr) == SQLITE_OK &&
           sqlite3_create_collation_v2(db, "RU", SQLITE_UTF8, nullptr, russianCompare, nullptr) ==
               SQLITE_OK;
}

} // namespace tavrel::db
