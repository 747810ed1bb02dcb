#pragma once

#include "core/secretstore.h"

#include <chrono>

namespace kesif {

// The desktop's secret store (Secret Service, KWallet, Windows Credential
// Manager, macOS Keychain) through QtKeychain, under the service "KesifStok".
//
// Each call waits for its job in a local event loop, at most `timeout`; a
// QCoreApplication must exist. Without one, and on any error of the store, write
// and remove return false and read returns nullopt.
class KeychainSecretStore : public SecretStore
{
public:
    explicit KeychainSecretStore(std::chrono::milliseconds timeout = std::chrono::seconds(5));

    bool write(const QString& key, const QString& secret) override;
    std::optional<QString> read(const QString& key) override;
    bool remove(const QString& key) override;

private:
    std::chrono::milliseconds m_timeout;
};

} // namespace kesif
