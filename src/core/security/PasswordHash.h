#pragma once

#include <QString>

// Passwords are kept as Argon2id hashes. A stored value that is not a hash is a password left
// in clear by an older database: it still matches once, and the caller replaces it.
namespace PasswordHash {

QString hash(const QString &password);
bool isHash(const QString &stored);
// True when the typed password matches the stored value (hash or legacy clear text).
// An empty stored value matches only an empty entry.
bool verify(const QString &stored, const QString &typed);

} // namespace PasswordHash
