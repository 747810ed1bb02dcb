/*
 * Makes and checks Argon2id password strings with libsodium at its interactive cost limits,
 * initializing the library once before first use. verify also accepts old plain-text values and
 * reports when a stored value should be hashed again.
 */
#include "core/passwordhash.h"

#include <sodium.h>

namespace kesif {

namespace {

constexpr unsigned long long OpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t MemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

bool sodiumReady()
{
    // sodium_init() is safe to call more than once; the static runs it once.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

QString PasswordHash::hash(const QString& password)
{
    if (!sodiumReady())
        return {};
    const QByteArray bytes = password.toUtf8();
    // crypto_pwhash_str writes a NUL-terminated ASCII string here, which fromLatin1 reads up to
    // the terminator.
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          OpsLimit, MemLimit) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool PasswordHash::isHash(const QString& stored)
{
    return stored.startsWith(QLatin1String("$argon2id$"));
}

PasswordHash::Check PasswordHash::verify(const QString& stored, const QString& typed)
{
    if (stored.isEmpty())
        return {};
    if (!isHash(stored)) {
        const bool equal = stored == typed;
        // A matching plain-text password is always flagged for upgrade; a mismatch gives {false,
        // false}.
        return {equal, equal};
    }
    if (!sodiumReady())
        return {};
    const QByteArray hashText = stored.toLatin1();
    const QByteArray bytes = typed.toUtf8();
    if (crypto_pwhash_str_verify(hashText.constData(), bytes.constData(),
                                 static_cast<unsigned long long>(bytes.size())) != 0)
        return {};
    // Any nonzero needs_rehash result, such as for a hash made with other limits, asks for an
    // upgrade.
    return {true, crypto_pwhash_str_needs_rehash(hashText.constData(), OpsLimit, MemLimit) != 0};
}

} // namespace kesif
