#pragma once

#include <QByteArray>
#include <QString>

namespace kesif::xls {

// Writes a Compound File Binary container (version 3, 512-byte sectors) that
// holds one stream, as Excel 97-2003 workbooks are stored: a root storage
// with the stream "Workbook" under it. Streams shorter than 4096 bytes would
// belong in the mini stream; they are padded with zero bytes to 4096 instead,
// which keeps every stream in regular sectors. Large streams get as many FAT
// sectors as needed, with DIFAT sectors beyond the 109 FAT sectors the header
// can list.
//
// The file is replaced atomically. Returns false with a message in *error when
// it cannot be written.
bool writeCompoundFile(const QString& path, const QString& streamName, const QByteArray& stream,
                       QString* error = nullptr);

} // namespace kesif::xls
