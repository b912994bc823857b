#pragma once
// Users' passwords are kept as salted Argon2id hashes; older stores hold them as typed.

#include <QString>

namespace tavrel::security {

// A new salted hash of the password, in libsodium's self-describing text form. An empty text
// when hashing cannot run (the library does not start, memory runs out); *error says why.
QString hashPassword(const QString& password, QString* error = nullptr);

// True when the stored value is one of our hashes rather than a password kept as typed.
bool isPasswordHash(const QString& stored);

enum class PasswordCheck { Wrong, Right, RightButStoredAsTyped, Failed };

// Compares a typed password with the stored value. A value kept as typed by an older store
// still matches (NULL counts as empty) and is reported so that the caller replaces it. Failed,
// with *error saying why, when a hash cannot be checked because the library does not start.
PasswordCheck checkPassword(const QString& stored, const QString& typed, QString* error = nullptr);

} // namespace tavrel::security
