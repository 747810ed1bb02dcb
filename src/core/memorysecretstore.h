#pragma once

#include "core/secretstore.h"

#include <QHash>

namespace kesif {

// Keeps secrets in memory only, for tests and where no desktop store exists.
class MemorySecretStore : public SecretStore
{
public:
    bool write(const QString& key, const QString& secret) override;
    std::optional<QString> read(const QString& key) override;
    bool remove(const QString& key) override;

private:
    QHash<QString, QString> m_secrets;
};

} // namespace kesif
