#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kesif::xls {

// A second, independent reading of an Excel 97-2003 workbook, only to tell a
// damaged file that the library would read in part from an intact one: the
// workbook stream is taken out of the compound file (regular or mini
// stream), and the records of one worksheet are walked from its BOF to its
// EOF.
//
// The walk judges only what it understands: a file it cannot place (not a
// compound file, no workbook stream, an older BIFF, a sheet that is not a
// worksheet) gives no verdict (nullopt). Otherwise the verdict is empty when
// the structure holds, or names its break: a chain of sectors that loops or
// leaves the file, a sheet whose BOF is not where the workbook says, a record
// that runs past the stream, a sheet without its EOF.
std::optional<QString> walkWorksheet(const QByteArray& file, int sheetIndex);

} // namespace kesif::xls
