#pragma once

#include <functional>

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace kesif {
class DbSettings;
}

namespace kesif::db {

// Setting up a data folder, shared by the admin tool and the program's
// first-run set-up. Failures throw DbError whose message is one line saying
// what failed (with the first line of the client's text); what a failed step
// created is removed again.

// A new data folder: the registry FIRMA.FDB, the template Bos_Data/DATA.FDB
// and the first administrator (every right "True") with an already hashed
// password. Refuses a folder that already holds either database.
// progress, when given, hears what is being done before each step.
void createDataFolder(const DbSettings& settings, const QString& adminName, const QString& passwordHash,
                      const std::function<void(const QString&)>& progress = {});

// A new company: a copy of the template named after the year and the time of
// day (suffixed when taken) and its registry row. Refuses an empty code and a
// code that exists. Returns the database's base name (DATA_YOL).
QString addCompany(const DbSettings& settings, const QString& code, const QString& title, const QDateTime& now);

// A user with every right (administrator) or none; a non-null companyId binds
// him to that company. Refuses an empty or existing name.
void addUser(const DbSettings& settings, const QString& name, const QString& passwordHash, bool admin,
             const QVariant& companyId);

// The ID of the company with exactly this code, or null.
QVariant findCompany(const DbSettings& settings, const QString& code);
// Whether a user of exactly this name exists.
bool userExists(const DbSettings& settings, const QString& name);

} // namespace kesif::db

namespace kesif::db {

// A Firebird user for the program's connections to a server, so that not
// every PC needs the server's SYSDBA password: CREATE USER (as the configured
// user, who must be allowed to manage users), then in the registry, the
// template and every company database the rights the program needs: SELECT,
// INSERT, UPDATE, DELETE and REFERENCES on every table and view, USAGE on every
// generator, EXECUTE on every procedure. An existing user keeps his password
// when `password` is empty and gets the rights again. New companies are copied
// from the template by a backup and restore, which only the template's owner
// or an administrator may run: keep such a user for adding companies.
// Returns the databases that got the rights.
QStringList addServerUser(const DbSettings& settings, const QString& name, const QString& password);

} // namespace kesif::db
