#pragma once
// Users' passwords are kept as salted Argon2id hashes; older stores hold them as typed.

#include <QString>

namespace tavrel::security {

// A new salted hash of the password, in libsodium's self-describing text form.
QString hashPassword(const QString& password);

// True when the stored value is one of our hashes rather than a password kept as typed.
bool isPasswordHash(const QString& stored);

enum class PasswordCheck { Wrong, Right, RightButStoredAsTyped };

// Compares a typed password with the stored value. A value kept as typed by an older store
// still matches (NULL counts as empty) and is reported so that the caller replaces it.
PasswordCheck checkPassword(const QString& stored, const QString& typed);

} // namespace tavrel::security
