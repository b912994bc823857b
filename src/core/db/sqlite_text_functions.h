#pragma once
// Text functions that SQLite lacks for Cyrillic: lower(), upper() and LIKE that fold every
// letter, and the RU collation that sorts names in Russian alphabetical order.

struct sqlite3;

namespace tavrel::db {

bool registerTextFunctions(sqlite3* db);

// The matcher behind LIKE: "%" any run, "_" one character, `escape` makes the next one literal.
// Both texts are compared case-folded.
bool likeMatch(const char16_t* pattern, long long patternLength, const char16_t* text,
               long long textLength, char16_t escape);

} // namespace tavrel::db
