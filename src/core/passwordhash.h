#pragma once

#include <QString>

namespace kesif {

// User passwords as Argon2id hashes in libsodium's string form ("$argon2id$...").
class PasswordHash
{
public:
    struct Check
    {
        bool ok = false;
        // The stored value should be replaced by hash(typed): it was plain text
        // left by an older registry, or a hash made with weaker parameters.
        bool needsUpgrade = false;
    };

    // Hashes the UTF-8 bytes of the password. Returns an empty string only when
    // libsodium cannot work (no memory for the hash); never store that.
    static QString hash(const QString& password);

    static bool isHash(const QString& stored);

    // A hash is verified; any other non-empty value is an old plain-text password
    // and is compared exactly. An empty stored value matches nothing.
    static Check verify(const QString& stored, const QString& typed);
};

} // namespace kesif
