/*
 * Turns a built report into page images, and a table model into CSV or XLS files. writePageImages
 * asks the engine for a preview scene, takes the scene's top-level items as pages ordered from top
 * to bottom, and renders each into a white image at 150 dots per inch, naming the files through
 * pageImageFiles. writeCsv and writeXls first pull every row from a model that fetches in parts,
 * pick the columns by header name, and write a caption row followed by one line per model row.
 * Failures put their reason into an optional string through setError, and the static format list
 * supplies the captions, suffixes and filters the callers show.
 */
#include "reports/reportexport.h"

#include "core/displaypattern.h"
#include "xls/xlstablewriter.h"

#include <LimeReport>

#include <QAbstractItemModel>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QImage>
#include <QImageWriter>
#include <QLocale>
#include <QPainter>
#include <QSaveFile>
#include <QTime>

#include <algorithm>
#include <memory>

namespace kesif::reportexport {

namespace {

// Report geometry is in tenths of a millimetre.
constexpr double kDotsPerInch = 150.0;
// 254 tenths of a millimetre make an inch, so the scale is 150 / 254 ≈ 0.59 pixels per report
// unit: an A4 page of 2100 × 2970 units becomes about 1240 × 1754 pixels.
constexpr double kUnitsPerInch = 254.0;

// Gives the Qt image-writer name for a picture format; CSV and XLS give an empty array, which
// writePageImages rejects as not writable.
QByteArray imageFormatName(Format format)
{
    switch (format) {
    case Format::Png:
        return "PNG";
    case Format::Jpeg:
        return "JPEG";
    case Format::Bmp:
        return "BMP";
    case Format::Tiff:
        return "TIFF";
    default:
        return {};
    }
}

// The error pointer is optional; with null the text is simply dropped.
void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Null and invalid values become empty fields; only floating types, dates, times and timestamps
// get their own formatting here.
QString csvText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // The C locale with FloatingPointShortest gives no group separators and only the digits
        // needed, and the point is then swapped: 1234.5 becomes "1234,5".
        return QLocale::c().toString(value.toDouble(), 'f', QLocale::FloatingPointShortest).replace(u'.', u',');
    case QMetaType::QDate:
        // Dates follow the program's display pattern; a timestamp is that date, a space and the
        // 24-hour time.
        return DisplayPattern::formatDate(value.toDate());
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return DisplayPattern::formatDate(dt.date()) + u' ' + dt.time().toString(QStringLiteral("HH:mm:ss"));
    }
    default:
        // Whole numbers, texts and every other type use QVariant's own string conversion.
        return value.toString();
    }
}

QString csvField(const QString& text)
{
    // A field is quoted only when it holds the separator, a quote or a line break, and inner
    // quotes are doubled: a"b;c becomes "a""b;c".
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// The columns a table export writes: every column but the internal keys
// (ID and the ..._ID references), which mean nothing outside the database.
QList<int> exportedColumns(const QAbstractItemModel& model)
{
    QList<int> columns;
    for (int c = 0; c < model.columnCount(); ++c) {
        // Compared in upper case, so "id", "Id" and "GRUP_ID" are all dropped while a name such as
        // "IDENT" is kept.
        const QString name = model.headerData(c, Qt::Horizontal).toString().toUpper();
        if (name != QLatin1String("ID") && !name.endsWith(QLatin1String("_ID")))
            columns << c;
    }
    return columns;
}

QStringList columnNames(const QAbstractItemModel& model, const QList<int>& columns)
{
    QStringList names;
    for (int c : columns)
        names << model.headerData(c, Qt::Horizontal).toString();
    return names;
}

// A list model may hand over its rows in parts.
void fetchEverything(const QAbstractItemModel& model)
{
    // canFetchMore and fetchMore are non-const, hence the cast; the loop runs until the model says
    // it has nothing left, so rowCount afterwards covers every row.
    auto& m = const_cast<QAbstractItemModel&>(model);
    while (m.canFetchMore({}))
        m.fetchMore({});
}

// The paper of a built page, without the frame the scene draws around it.
QRectF pageRect(QGraphicsItem* page)
{
    // A page item that is a QObject with a non-empty "geometry" property gives its paper size at
    // the item's scene position; otherwise the bounding rect is used, which takes in whatever the
    // item draws around the paper.
    if (const auto* object = dynamic_cast<QObject*>(page)) {
        const QRectF geometry = object->property("geometry").toRectF();
        if (!geometry.isEmpty())
            return QRectF(page->scenePos(), geometry.size());
    }
    return page->sceneBoundingRect();
}

} // namespace

const QList<FormatInfo>& formats()
{
    // Built on the first call and kept for the program's life; info() searches this list.
    static const QList<FormatInfo> list{
        {Format::Png, QStringLiteral("Resim (PNG)..."), QStringLiteral("png"), QStringLiteral("PNG Resmi (*.png)"),
         true},
        {Format::Jpeg, QStringLiteral("Resim (JPEG)..."), QStringLiteral("jpg"),
         QStringLiteral("JPEG Resmi (*.jpg *.jpeg)"), true},
        {Format::Bmp, QStringLiteral("Resim (BMP)..."), QStringLiteral("bmp"), QStringLiteral("BMP Resmi (*.bmp)"),
         true},
        {Format::Tiff, QStringLiteral("Resim (TIFF)..."), QStringLiteral("tif"),
         QStringLiteral("TIFF Resmi (*.tif *.tiff)"), true},
        {Format::Csv, QStringLiteral("Veriyi Dışa Aktar: CSV (;)..."), QStringLiteral("csv"),
         QStringLiteral("CSV Dosyası (*.csv)"), false},
        {Format::Xls, QStringLiteral("Veriyi Dışa Aktar: Excel (XLS)..."), QStringLiteral("xls"),
         QStringLiteral("Microsoft Excel Belgesi (*.xls)"), false},
    };
    return list;
}

const FormatInfo& info(Format format)
{
    const auto& list = formats();
    // Each of the six Format values has an entry in the list, so the search always finds one.
    return *std::find_if(list.begin(), list.end(), [format](const FormatInfo& i) { return i.format == format; });
}

QStringList pageImageFiles(const QString& path, int pageCount)
{
    // One page, or none, keeps the chosen path as it is.
    if (pageCount <= 1)
        return {path};
    const QFileInfo fi(path);
    // completeBaseName drops only the last suffix: "out/a.b.png" with three pages gives
    // out/a.b_1.png, out/a.b_2.png and out/a.b_3.png; a path without a suffix gives names without
    // one.
    const QString suffix = fi.suffix().isEmpty() ? QString() : u'.' + fi.suffix();
    const QString stem = fi.path() + u'/' + fi.completeBaseName();
    QStringList files;
    for (int i = 1; i <= pageCount; ++i)
        files << stem + u'_' + QString::number(i) + suffix;
    return files;
}

QStringList writePageImages(LimeReport::ReportEngine* report, const QString& path, Format format,
                            const Progress& progress, QString* error)
{
    const QByteArray imageFormat = imageFormatName(format);
    // The names Qt reports are compared in lower case; a format this Qt build cannot write fails
    // here, before any page is built.
    if (imageFormat.isEmpty() || !QImageWriter::supportedImageFormats().contains(imageFormat.toLower())) {
        setError(error, QStringLiteral("Bu resim biçimi bu bilgisayarda yazılamıyor: %1")
                            .arg(QString::fromLatin1(imageFormat)));
        return {};
    }
    // The scene holds the built pages one under another, as the preview lays them.
    std::unique_ptr<QGraphicsScene> scene(report->createPreviewScene());
    // The scene belongs to the unique_ptr, so it is deleted on every return below.
    if (!scene) {
        setError(error, QStringLiteral("Rapor sayfaları hazırlanamadı."));
        return {};
    }
    QList<QGraphicsItem*> pages;
    for (QGraphicsItem* item : scene->items()) {
        // Only parentless items count as pages; their children are the page contents drawn with
        // them.
        if (!item->parentItem())
            pages << item;
    }
    // Sorting by the top edge puts the pages in reading order whatever order items() returns them
    // in.
    std::sort(pages.begin(), pages.end(),
              [](QGraphicsItem* a, QGraphicsItem* b) { return a->sceneBoundingRect().top() < b->sceneBoundingRect().top(); });
    if (pages.isEmpty()) {
        setError(error, QStringLiteral("Raporda yazılacak sayfa yok."));
        return {};
    }

    const QStringList files = pageImageFiles(path, int(pages.size()));
    const double scale = kDotsPerInch / kUnitsPerInch;
    for (int i = 0; i < pages.size(); ++i) {
        const QRectF source = pageRect(pages[i]);
        // qMax keeps the image at least 1 × 1 pixel even for a page rect of zero size.
        QImage image(qMax(1, qRound(source.width() * scale)), qMax(1, qRound(source.height() * scale)),
                     QImage::Format_RGB32);
        // 150 / 0.0254 ≈ 5906 dots per metre is stored so the picture keeps the page's physical
        // size when opened.
        image.setDotsPerMeterX(qRound(kDotsPerInch / 0.0254));
        image.setDotsPerMeterY(qRound(kDotsPerInch / 0.0254));
        // The fresh image holds no defined pixels, so it is painted white before the scene draws
        // the page over it.
        image.fill(Qt::white);
        {
            // The painter lives in its own block so it has finished painting before the image is
            // handed to the writer.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            // The page's scene rect is stretched onto the whole image, which is where the 150 dpi
            // scale takes effect.
            scene->render(&painter, QRectF(image.rect()), source);
        }
        QImageWriter writer(files[i], imageFormat);
        if (format == Format::Jpeg)
            writer.setQuality(95);
        // A page is mostly white: LZW makes it a fraction of its 6 MB.
        if (format == Format::Tiff)
            writer.setCompression(1);
        // TIFF pages are stored as 24-bit RGB instead of the 32-bit format they were drawn in.
        if (!writer.write(format == Format::Tiff ? image.convertToFormat(QImage::Format_RGB888) : image)) {
            // The first failing page stops the export; files written before it stay on disk.
            setError(error, QStringLiteral("%1 yazılamadı: %2").arg(files[i], writer.errorString()));
            return {};
        }
        // Progress gets pages done and the total, e.g. 2 of 5; a false answer stops with an empty
        // list and no error text.
        if (progress && !progress(i + 1, int(pages.size())))
            return {};
    }
    return files;
}

bool writeCsv(const QAbstractItemModel& model, const QString& path, QString* error)
{
    fetchEverything(model);
    // QSaveFile writes aside and replaces the target only on commit, so a failed export leaves an
    // existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, QStringLiteral("%1 yazılamadı: %2").arg(path, file.errorString()));
        return false;
    }
    // Each line quotes its fields as needed, joins them with ";" and ends with CR LF.
    auto line = [&file](const QStringList& fields) {
        QStringList quoted;
        for (const QString& f : fields)
            quoted << csvField(f);
        file.write(quoted.join(u';').toUtf8() + "\r\n");
    };
    // The UTF-8 byte order mark goes first, before the caption row.
    file.write("\xEF\xBB\xBF");
    const QList<int> columns = exportedColumns(model);
    line(columnNames(model, columns));
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList fields;
        for (int c : columns)
            fields << csvText(model.data(model.index(r, c)));
        line(fields);
    }
    // A commit failure is reported like an open failure, with the path and the file's error text.
    if (!file.commit()) {
        setError(error, QStringLiteral("%1 yazılamadı: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

bool writeXls(const QAbstractItemModel& model, const QString& path, QString* error)
{
    fetchEverything(model);
    const QList<int> columns = exportedColumns(model);
    // The values go to the writer as they are, so it can keep their types; caption and rows share
    // the same column list.
    xls::XlsTableWriter writer(columnNames(model, columns));
    for (int r = 0; r < model.rowCount(); ++r) {
        QList<QVariant> values;
        for (int c : columns)
            values << model.data(model.index(r, c));
        writer.addRow(values);
    }
    return writer.save(path, error);
}

} // namespace kesif::reportexport
