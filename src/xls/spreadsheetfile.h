#pragma once

#include "xls/xlsreader.h"

#include <QString>

#include <atomic>
#include <optional>

namespace kesif::xls {

// Reads the first sheet of a spreadsheet (.xls, .xlsx or .csv, told apart by
// content) for the imports. The reading runs in a small separate program
// (kesifstok-sheetreader, beside this one) with bounded memory and time, so a
// damaged file that would bring a reader down ends only that process: the
// caller gets "Dosya okunamadı: ..." and the program goes on.
class SpreadsheetFile
{
public:
    static constexpr int TimeoutMs = 120'000;
    // What the program takes from the reader at most: a sheet at the
    // reader's own bounds in cells and bytes fits, anything beyond is refused
    // as it comes, never reserved up front.
    static constexpr qint64 MaxOutputBytes = 768LL * 1024 * 1024;

    // *error: "Dosya okunamadı: <path>" and the reason on the next line;
    // *details: what the reader found behind it (a library's code, the fault
    // in the file), when it said. Any thread may call it; setting *stop
    // (polled about ten times a second) ends the reader and gives nothing,
    // with "Dosyanın okunması durduruldu." as the reason.
    static std::optional<XlsSheet> readFirstSheet(const QString& path, QString* error = nullptr,
                                                  QString* details = nullptr,
                                                  const std::atomic<bool>* stop = nullptr);

    // The reader program; by default the one beside the running program (or
    // in ../bin for binaries built elsewhere in the build tree).
    static QString readerProgram();
    static void setReaderProgram(const QString& path);
};

} // namespace kesif::xls
