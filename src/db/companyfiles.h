#pragma once

#include <QString>

namespace kesif {
class DbSettings;
}

namespace kesif::db {

// A new company database is a copy of the data folder's template
// Bos_Data/DATA.FDB. In a local folder that is a file copy. A Firebird
// server's folder cannot be reached as files, so there the copy is made by
// the server itself: a backup of the template restored under the new name.
// The backup passes through this process and leaves no file on the server.
// Throws DbError when the copy cannot be made; nothing is left behind then.
void copyCompanyTemplate(const DbSettings& settings, const QString& base);

// Backup of `source` restored into `target`, both paths as the server sees
// them, through the services manager of `host` ("" for the embedded engine of
// this process). The backup goes to the server's standard output, comes here
// and goes back as the restore's standard input: no backup file is made.
void copyDatabaseThroughServices(const QString& host, const QString& source, const QString& target,
                                 const QString& user, const QString& password);

} // namespace kesif::db
