#pragma once

#include <QDateTime>
#include <QString>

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
void createDataFolder(const DbSettings& settings, const QString& adminName, const QString& passwordHash);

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
