#pragma once

#include "core/dbsettings.h"

#include <QString>

namespace kesif {
class SecretStore;
}

namespace kesif::admin {

// The tool's commands on the registry and the data folder. Each prints what it
// made on standard output and throws AdminError when it cannot finish; what a
// failed command created is removed again.
class AdminTool
{
public:
    // programFolder holds Ayarlar/Db_Ayar.ini.
    // secrets keeps a server password where the desktop offers a store.
    explicit AdminTool(QString programFolder, SecretStore* secrets = nullptr);

    // A new data folder: registry, template and the first administrator; then
    // points Db_Ayar.ini at it.
    void init(const QString& dataFolder, const QString& userName);
    // Points Db_Ayar.ini at a data folder that already holds a registry (a
    // local folder or "host:/folder" on a server); the registry must open.
    // A server asks for the password of serverUser (SYSDBA when empty), kept
    // out of Db_Ayar.ini (see DbSettings).
    void use(const QString& dataFolder, const QString& serverUser = {});
    // A non-administrator server user with the program's rights (see db::addServerUser).
    void addServerUser(const QString& name);
    // A new company database copied from the template, and its registry row.
    void addCompany(const QString& code, const QString& title);
    // A user with all rights (admin) or none; companyCode limits him to one company.
    void addUser(const QString& name, bool admin, const QString& companyCode);

private:
    DbSettings configuredSettings() const;

    QString m_programFolder;
    SecretStore* m_secrets;
};

} // namespace kesif::admin
