#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QAbstractItemModel;

namespace LimeReport {
class ReportEngine;
}

namespace kesif::reportexport {

// The preview's exports besides the engine's own PDF: the pages as pictures,
// and a list report's data as a table.
enum class Format { Png, Jpeg, Bmp, Tiff, Csv, Xls };

struct FormatInfo
{
    Format format;
    QString caption;   // the menu item
    QString suffix;    // without the dot
    QString filter;    // the save dialog's filter
    bool pageImages;   // true: the pages; false: the main data
};

const QList<FormatInfo>& formats();
const FormatInfo& info(Format format);

// Called after each page; false stops the work.
using Progress = std::function<bool(int done, int total)>;

// Where the pages of a report go: one page to the chosen file, several to
// <name>_1.<suffix>, <name>_2.<suffix>, ... beside it.
QStringList pageImageFiles(const QString& path, int pageCount);

// Builds the loaded report's pages and writes each as a picture at 150 dots
// per inch, white behind. Returns the files written; on a failure or a stop
// an empty list (files already written stay) and, on a failure, the reason.
QStringList writePageImages(LimeReport::ReportEngine* report, const QString& path, Format format,
                            const Progress& progress = {}, QString* error = nullptr);

// The rows of a model as a table, a caption row of its column names first:
// the list's data, not the printed page, without the internal keys (ID and
// columns ending in _ID).
// CSV: ";" between fields, UTF-8 with a byte order mark, numbers with a
// decimal comma and no grouping, dates as dd.MM.yyyy, fields holding ";",
// quotes or line breaks quoted.
bool writeCsv(const QAbstractItemModel& model, const QString& path, QString* error = nullptr);
// .xls through the program's own writer, values typed.
bool writeXls(const QAbstractItemModel& model, const QString& path, QString* error = nullptr);

} // namespace kesif::reportexport
