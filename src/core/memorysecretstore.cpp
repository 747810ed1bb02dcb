/*
 * Keeps secrets in a hash by key; write replaces an existing secret, and every write and remove
 * reports success, even for a missing key.
 */
#include "core/memorysecretstore.h"

namespace kesif {

bool MemorySecretStore::write(const QString& key, const QString& secret)
{
    m_secrets.insert(key, secret);
    return true;
}

std::optional<QString> MemorySecretStore::read(const QString& key)
{
    const auto it = m_secrets.constFind(key);
    if (it == m_secrets.constEnd())
        return std::nullopt;
    return *it;
}

bool MemorySecretStore::remove(const QString& key)
{
    m_secrets.remove(key);
    return true;
}

} // namespace kesif
