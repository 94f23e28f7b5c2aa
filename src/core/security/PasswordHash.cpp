/*
 * Wraps libsodium's Argon2id string hashing: hash produces a self-describing hash string, and
 * verify checks a typed password against it, falling back to a plain comparison for stored values
 * without the hash prefix.
 */
#include "PasswordHash.h"

#include <sodium.h>

#include <QByteArray>

namespace PasswordHash {

static bool sodiumReady()
{
    // The function-local static runs sodium_init once, even across threads.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

QString hash(const QString &password)
{
    if (!sodiumReady())
        return QString();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // Interactive limits: a login stays quick on a till.
    if (crypto_pwhash_str(out,
                          utf8.constData(),
                          quint64(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return QString();
    // The hash string is plain ASCII; an empty result means libsodium did not start or hashing
    // failed.
    return QString::fromLatin1(out);
}

bool isHash(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2id$"));
}

bool verify(const QString &stored, const QString &typed)
{
    if (stored.isEmpty())
        return typed.isEmpty();
    if (!isHash(stored))
        return stored == typed;
    if (!sodiumReady())
        return false;
    const QByteArray s = stored.toLatin1();
    const QByteArray t = typed.toUtf8();
    return crypto_pwhash_str_verify(s.constData(), t.constData(), quint64(t.size())) == 0;
}

} // namespace PasswordHash
