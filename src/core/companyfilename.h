#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

namespace kesif {

// Base name of a new company database file: the year, then the time of day as
// hours, minutes and seconds ("2024_09_07_05"). When a file of that name is
// already taken the name gets "_2", "_3", ... so no existing file is ever
// overwritten. The file itself is "<base>.Fdb" in the data folder.
QString newCompanyFileBase(const QDateTime& now, const std::function<bool(const QString& base)>& taken);

// True when the local data folder holds "<base>.Fdb" in any letter case
// (".FDB", ".fdb", ...), the names that would clash on a case-insensitive disk.
bool companyFileExists(const QString& dataFolder, const QString& base);

} // namespace kesif
