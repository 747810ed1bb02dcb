#pragma once

#include "xls/xlsreader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace kesif::xls {

// The spreadsheet files the imports read, told apart by their first bytes,
// not by their names: .xls (a compound file), .xlsx (a zip) and anything
// else as .csv text.
enum class SheetFormat { Xls, Xlsx, Csv };
SheetFormat detectFormat(QByteArrayView head);

// Bounds on what one file may make the reader hold.
constexpr qint64 MaxSheetCells = 20'000'000;         // rows × columns of the used range
constexpr qint64 MaxXlsxPartBytes = 256 * 1024 * 1024; // one unpacked part of an .xlsx
constexpr qint64 MaxCsvBytes = 256 * 1024 * 1024;

// The first worksheet of an .xlsx workbook: shared and inline texts, numbers,
// yes/no values as 1 and 0, and numbers in a date or time format as dates and
// times, as XlsReader gives them for .xls.
std::optional<XlsSheet> readXlsx(const QString& path, QString* error = nullptr);

// A .csv file as one sheet of texts: ";" or "," between fields (the one the
// first line uses more), fields in double quotes may hold separators, quotes
// ("") and line breaks; UTF-8 (with or without a byte order mark) or, when
// the bytes are no valid UTF-8, Windows-1254.
std::optional<XlsSheet> readCsv(const QString& path, QString* error = nullptr);

// The first sheet of any of the three, in this process. The program itself
// reads through SpreadsheetFile, which runs this in a separate process.
std::optional<XlsSheet> readFirstSheetHere(const QString& path, QString* error = nullptr);

// A sheet as bytes between the reader process and the program.
QByteArray serializeSheet(const XlsSheet& sheet);
std::optional<XlsSheet> deserializeSheet(const QByteArray& bytes);

} // namespace kesif::xls
