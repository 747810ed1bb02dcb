#pragma once

#include <QString>

#include <optional>

namespace kesif {

// A place for secrets that should not sit in a settings file.
class SecretStore
{
public:
    virtual ~SecretStore() = default;

    virtual bool write(const QString& key, const QString& secret) = 0;
    // nullopt when there is no such secret or the store cannot be read.
    virtual std::optional<QString> read(const QString& key) = 0;
    // Removing a secret that is not there succeeds.
    virtual bool remove(const QString& key) = 0;
};

} // namespace kesif
