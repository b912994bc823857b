#include "sqlite_text_functions.h"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <sqlite3.h>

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

int russianCompare(void*, int len1, const void* s1, int len2, const void* s2)
{
    static thread_local const QCollator collator = [] {
        QCollator c{QLocale(QLocale::Russian, QLocale::Russia)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    const QStringView a(static_cast<const char16_t*>(s1), len1 / 2);
    const QStringView b(static_cast<const char16_t*>(s2), len2 / 2);
    const int r = collator.compare(a, b);
    // Names equal to the collator still get a fixed order, so sorting is stable between runs.
    return r != 0 ? r : a.compare(b);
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
           sqlite3_create_collation_v2(db, "RU", SQLITE_UTF16, nullptr, russianCompare, nullptr) ==
               SQLITE_OK;
}

} // namespace tavrel::db
