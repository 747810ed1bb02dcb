/*
 * Turns .xlsx and .csv files into the same dense XlsSheet the .xls reader gives, and carries a
 * sheet across a process boundary as bytes. readFirstSheetHere picks a reader by the file's first
 * bytes: .xls goes to XlsReader; .xlsx is unpacked part by part with libzip and read with
 * QXmlStreamReader, first shared strings and date styles, then the sheet's cells into a map by
 * position; anything else is decoded as text and split into records. Both readers stop at
 * MaxSheetCells and the byte bounds. serializeSheet and deserializeSheet must keep the same field
 * order and stream version.
 */
#include "xls/sheetreaders.h"

#include "core/codepage1254.h"

#include <QDataStream>

#include <algorithm>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTime>
#include <QXmlStreamReader>

#include <zip.h>

#include <map>
#include <memory>

namespace kesif::xls {

namespace {

// Returns nullopt so a reader can end with return fail(...); error may be null.
std::nullopt_t fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return std::nullopt;
}

// ---------------------------------------------------------------- .xlsx

struct ZipCloser
{
    void operator()(zip_t* z) const { zip_close(z); }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;

// One part of the package, unpacked; nothing when it is missing. A part
// larger than the bound is an error (a zip bomb reads no further).
std::optional<QByteArray> readPart(zip_t* zip, const QString& name, QString* error, bool* tooLarge)
{
    *tooLarge = false;
    const QByteArray entry = name.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    // nullopt with tooLarge false and no message means the part is missing, which callers accept
    // for optional parts; with tooLarge true a message is already in *error and the caller must
    // stop. Names match without regard to case.
    if (zip_stat(zip, entry.constData(), ZIP_FL_NOCASE, &st) != 0)
        return std::nullopt;
    if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(MaxXlsxPartBytes)) {
        *tooLarge = true;
        fail(error, QStringLiteral("%1 çok büyük").arg(name));
        return std::nullopt;
    }
    zip_file_t* file = zip_fopen(zip, entry.constData(), ZIP_FL_NOCASE);
    if (!file)
        return std::nullopt;
    QByteArray data;
    char buffer[65536];
    for (;;) {
        const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
        if (n < 0) {
            zip_fclose(file);
            *tooLarge = true;  // damaged: stop like a bound
            fail(error, QStringLiteral("%1 açılamadı").arg(name));
            return std::nullopt;
        }
        if (n == 0)
            break;
        // The stated size may lie; the bound holds for what comes out.
        if (data.size() + n > MaxXlsxPartBytes) {
            zip_fclose(file);
            *tooLarge = true;
            fail(error, QStringLiteral("%1 çok büyük").arg(name));
            return std::nullopt;
        }
        data.append(buffer, qsizetype(n));
    }
    zip_fclose(file);
    return data;
}

// "B12" -> row 11, column 1.
bool cellPosition(QStringView ref, int* row, int* col)
{
    // Letters are read as bijective base 26, then digits as the row: "AB7" gives 1·26+2 = 28, so
    // column 27, row 6. A reference without letters, with a bad row, or past 16384 columns or
    // 1048576 rows is refused.
    qint64 c = 0;
    qsizetype i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i) {
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (c > 16384)
            return false;
    }
    bool ok = false;
    const qint64 r = ref.mid(i).toLongLong(&ok);
    if (i == 0 || !ok || r < 1 || r > 1048576)
        return false;
    *row = int(r - 1);
    *col = int(c - 1);
    return true;
}

// Built-in number formats that show dates or times.
bool isDateFormatId(int id)
{
    return (id >= 14 && id <= 22) || (id >= 45 && id <= 47) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58);
}

bool isDateFormatCode(QString code)
{
    // Quoted texts and bracketed parts ([Red], [$-41F]) say nothing of dates.
    static const QRegularExpression noise(QStringLiteral(R"x("[^"]*"|\[[^\]]*\]|\\.)x"));
    // For example [Red]0.00"d" leaves 0.00, with no date letter, while dd.mm.yyyy keeps its d, m
    // and y.
    code.remove(noise);
    return code.contains(QRegularExpression(QStringLiteral("[dmyhsDMYHS]")));
}

QVariant serialToDate(double serial, XlsCell::Type* type)
{
    // Excel's day 0 is 30.12.1899 (with the 1900 leap-year slip before March 1900).
    const qint64 days = qint64(serial);
    const double fraction = serial - double(days);
    const QDate date = QDate(1899, 12, 30).addDays(days);
    const QTime time = QTime(0, 0).addMSecs(qint64(fraction * 86400000.0 + 0.5));
    if (days == 0 && fraction > 0) {
        *type = XlsCell::Type::Time;
        return time;
    }
    if (fraction == 0) {
        *type = XlsCell::Type::Date;
        return date;
    }
    *type = XlsCell::Type::DateTime;
    return QDateTime(date, time);
}

QString attr(const QXmlStreamReader& xml, const char* name)
{
    // An absent attribute gives an empty string.
    return xml.attributes().value(QLatin1String(name)).toString();
}

QStringList sharedStrings(const QByteArray& data)
{
    QStringList strings;
    QXmlStreamReader xml(data);
    QString current;
    bool inItem = false;
    // Each si adds exactly one entry, empty when it has no t, so list positions stay the indexes
    // cells refer to; rich text runs are joined.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("si")) {
                inItem = true;
                current.clear();
            } else if (inItem && xml.name() == QLatin1String("t")) {
                current += xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (inItem && xml.name() == QLatin1String("rPh")) {
                xml.skipCurrentElement();  // phonetic hints are not the text
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("si")) {
            strings << current;
            inItem = false;
        }
    }
    return strings;
}

// For each cell style index: whether it shows a date or time.
QList<bool> dateStyles(const QByteArray& data)
{
    QHash<int, bool> customDate;
    QList<bool> styles;
    QXmlStreamReader xml(data);
    bool inCellXfs = false;
    // Only xf elements inside cellXfs count, so a list position equals a cell's s attribute. A
    // custom numFmt affects an xf only if read before it; otherwise the built-in id table decides.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("numFmt"))
                customDate.insert(attr(xml, "numFmtId").toInt(), isDateFormatCode(attr(xml, "formatCode")));
            else if (xml.name() == QLatin1String("cellXfs"))
                inCellXfs = true;
            else if (inCellXfs && xml.name() == QLatin1String("xf")) {
                const int id = attr(xml, "numFmtId").toInt();
                styles << (customDate.contains(id) ? customDate.value(id) : isDateFormatId(id));
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    return styles;
}

// The first sheet's part, through the workbook and its relations.
QString firstSheetPart(const QByteArray& workbook, const QByteArray& rels)
{
    QString rid;
    QXmlStreamReader wb(workbook);
    // Stops after the first sheet element with an attribute named id in any namespace, such as
    // r:id.
    while (!wb.atEnd() && rid.isEmpty()) {
        wb.readNext();
        if (wb.isStartElement() && wb.name() == QLatin1String("sheet")) {
            for (const QXmlStreamAttribute& a : wb.attributes()) {
                if (a.name() == QLatin1String("id"))
                    rid = a.value().toString();
            }
        }
    }
    QXmlStreamReader rx(rels);
    while (!rx.atEnd()) {
        rx.readNext();
        if (rx.isStartElement() && rx.name() == QLatin1String("Relationship") && attr(rx, "Id") == rid) {
            QString target = attr(rx, "Target");
            // An absolute target drops its slash; a relative one is taken from the xl folder, so
            // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
            if (target.startsWith(u'/'))
                return target.mid(1);
            return QStringLiteral("xl/") + target;
        }
    }
    // Used when the relations are missing or lack the id.
    return QStringLiteral("xl/worksheets/sheet1.xml");
}

// A part's name with the "./" and "../" pieces sheet names may carry
// resolved; empty when it climbs above the package (no part is found then).
QString normalisedPart(const QString& part)
{
    QStringList out;
    // "xl/worksheets/../worksheets/./s.xml" becomes "xl/worksheets/s.xml"; "xl/../../s.xml" gives
    // an empty name, which readPart then does not find.
    for (const QString& piece : part.split(u'/', Qt::SkipEmptyParts)) {
        if (piece == QLatin1String("..")) {
            if (out.isEmpty())
                return {};
            out.removeLast();
        } else if (piece != QLatin1String(".")) {
            out << piece;
        }
    }
    return out.join(u'/');
}

// ---------------------------------------------------------------- .csv

QString decodeText(const QByteArray& bytes)
{
    QByteArrayView view(bytes);
    // The byte order mark is dropped before decoding; one invalid UTF-8 sequence anywhere sends
    // the whole file to the Windows-1254 decoder.
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(view);
    if (!utf8.hasError())
        return text;
    return cp1254::decode(view);
}

QChar separatorOf(QStringView text)
{
    int semicolons = 0;
    int commas = 0;
    bool quoted = false;
    // Only the first line is counted, skipping separators inside quotes: "a;b,c,d" gives ','. A
    // tie, including no separator at all, gives ';'.
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'\n' || c == u'\r'))
            break;
        else if (!quoted && c == u';')
            ++semicolons;
        else if (!quoted && c == u',')
            ++commas;
    }
    return commas > semicolons ? QChar(u',') : QChar(u';');
}

} // namespace

SheetFormat detectFormat(QByteArrayView head)
{
    // Anything else, including an empty head, is read as Csv.
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return SheetFormat::Xls;
    if (head.startsWith("PK\x03\x04"))
        return SheetFormat::Xlsx;
    return SheetFormat::Csv;
}

std::optional<XlsSheet> readXlsx(const QString& path, QString* error)
{
    int code = 0;
    Zip zip(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code));
    if (!zip)
        return fail(error, QStringLiteral("bir Excel çalışma kitabı (.xlsx) değil"));
    bool tooLarge = false;
    // Workbook and sheet must exist. Rels, shared strings and styles may be missing, but a part
    // that is too large or unreadable stops the read with the message readPart set.
    const auto workbook = readPart(zip.get(), QStringLiteral("xl/workbook.xml"), error, &tooLarge);
    if (!workbook)
        return tooLarge ? std::nullopt : fail(error, QStringLiteral("çalışma kitabı bulunamadı"));
    const auto rels = readPart(zip.get(), QStringLiteral("xl/_rels/workbook.xml.rels"), error, &tooLarge);
    if (tooLarge)
        return std::nullopt;
    const QString sheetPart = normalisedPart(firstSheetPart(*workbook, rels.value_or(QByteArray())));
    const auto strings = readPart(zip.get(), QStringLiteral("xl/sharedStrings.xml"), error, &tooLarge);
    if (tooLarge)
        return std::nullopt;
    const auto styles = readPart(zip.get(), QStringLiteral("xl/styles.xml"), error, &tooLarge);
    if (tooLarge)
        return std::nullopt;
    const auto sheetXml = readPart(zip.get(), sheetPart, error, &tooLarge);
    if (!sheetXml)
        return tooLarge ? std::nullopt : fail(error, QStringLiteral("çalışma sayfası bulunamadı"));

    const QStringList shared = strings ? sharedStrings(*strings) : QStringList();
    const QList<bool> dateStyle = styles ? dateStyles(*styles) : QList<bool>();

    // Cells by position first: a sheet lists only the cells it uses.
    std::map<std::pair<int, int>, XlsCell> found;
    int rows = 0;
    int columns = 0;
    QXmlStreamReader xml(*sheetXml);
    // Cells without an r attribute take the place after the previous cell, and a row's r sets the
    // row: in <row r="3"><c/><c r="E3"/><c/> the cells fall at columns 0, 4 and 5 of row 2.
    int nextRow = 0;
    int nextCol = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("row")) {
            const int r = attr(xml, "r").toInt();
            if (r > 0)
                nextRow = r - 1;
            nextCol = 0;
            continue;
        }
        if (xml.name() != QLatin1String("c"))
            continue;
        int row = nextRow;
        int col = nextCol;
        const QString ref = attr(xml, "r");
        if (!ref.isEmpty() && !cellPosition(ref, &row, &col))
            return fail(error, QStringLiteral("hücre adresi bozuk: %1").arg(ref));
        nextRow = row;
        nextCol = col + 1;
        const QString type = attr(xml, "t");
        const int style = attr(xml, "s").toInt();
        QString value;
        QString inlineText;
        // Reads to this cell's end: the last v wins, and each t, as in inline strings with rich
        // runs, is appended.
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement() && xml.name() == QLatin1String("c"))
                break;
            if (xml.isStartElement() && xml.name() == QLatin1String("v"))
                value = xml.readElementText();
            else if (xml.isStartElement() && xml.name() == QLatin1String("t"))
                inlineText += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        }
        XlsCell cell;
        // A shared-string index outside the list leaves the cell empty, so it is skipped below.
        if (type == QLatin1String("s")) {
            bool ok = false;
            const int i = value.toInt(&ok);
            if (ok && i >= 0 && i < shared.size()) {
                cell.type = XlsCell::Type::Text;
                cell.value = shared.at(i);
            }
        } else if (type == QLatin1String("inlineStr")) {
            cell.type = XlsCell::Type::Text;
            cell.value = inlineText;
        } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
            cell.type = XlsCell::Type::Text;
            cell.value = value;
        } else if (!value.isEmpty()) {
            bool ok = false;
            const double number = value.toDouble(&ok);
            // A value becomes a date only with a date style and a serial from 0 up to below
            // 2958466; other numbers stay numbers, and text that does not parse as a number stays
            // text.
            if (ok && type == QLatin1String("b")) {
                cell.type = XlsCell::Type::Number;
                cell.value = number != 0 ? 1.0 : 0.0;
            } else if (ok && style >= 0 && style < dateStyle.size() && dateStyle.at(style) && number >= 0
                       && number < 2958466) {
                cell.value = serialToDate(number, &cell.type);
            } else if (ok) {
                cell.type = XlsCell::Type::Number;
                cell.value = number;
            } else {
                cell.type = XlsCell::Type::Text;
                cell.value = value;
            }
        }
        // Empty cells and empty texts do not widen the used range.
        if (cell.isEmpty() || (cell.type == XlsCell::Type::Text && cell.value.toString().isEmpty()))
            continue;
        rows = qMax(rows, row + 1);
        columns = qMax(columns, col + 1);
        // Checked before storing, on the range and not on the count, so one far cell is enough to
        // refuse: a cell at XFD1048576 makes 1048576 × 16384 cells.
        if (qint64(rows) * columns > MaxSheetCells)
            return fail(error, QStringLiteral("sayfa çok büyük"));
        // A second cell at the same position replaces the first.
        found[{row, col}] = cell;
    }
    // An XML error ends the loop above too, so it is reported here instead of returning the cells
    // read so far.
    if (xml.hasError())
        return fail(error, QStringLiteral("çalışma sayfası bozuk (%1)").arg(xml.errorString()));

    XlsSheet sheet;
    sheet.rowCount = rows;
    sheet.columnCount = columns;
    // Row-major: the cell at (row, col) sits at row × columns + col, and positions never seen stay
    // empty cells.
    sheet.cells.resize(qsizetype(rows) * columns);
    for (const auto& [pos, cell] : found)
        sheet.cells[qsizetype(pos.first) * columns + pos.second] = cell;
    return sheet;
}

std::optional<XlsSheet> readCsv(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, file.errorString());
    // Checked before readAll, so an oversize file is never loaded.
    if (file.size() > MaxCsvBytes)
        return fail(error, QStringLiteral("dosya çok büyük"));
    const QString text = decodeText(file.readAll());
    const QChar separator = separatorOf(text);

    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    int columns = 0;
    // endField always appends, so a separator at the end of a line yields a last empty field.
    auto endField = [&] {
        record << field;
        field.clear();
        fieldStarted = false;
    };
    auto endRecord = [&] {
        endField();
        columns = qMax(columns, int(record.size()));
        records << record;
        record.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A quote opens a quoted field only as its first character; elsewhere it is kept as text,
        // and characters after a closing quote join the same field.
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == u'"' && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (c == separator) {
            endField();
        } else if (c == u'\r' || c == u'\n') {
            // CRLF counts as one break, as does a lone CR or LF; an empty line becomes a record
            // with one empty field.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            endRecord();
        } else {
            field += c;
            fieldStarted = true;
        }
        // Counts the record and field in progress too, so the bound holds before they are stored.
        if (qint64(records.size() + 1) * qMax(columns, int(record.size()) + 1) > MaxSheetCells)
            return fail(error, QStringLiteral("dosya çok büyük"));
    }
    // Closes a last line that has no break; after a final break nothing is pending, so no empty
    // record is added.
    if (fieldStarted || !field.isEmpty() || !record.isEmpty())
        endRecord();

    XlsSheet sheet;
    sheet.rowCount = int(records.size());
    sheet.columnCount = columns;
    sheet.cells.resize(qsizetype(sheet.rowCount) * columns);
    // Short records leave their missing cells empty, and empty fields are not stored as texts.
    for (int r = 0; r < sheet.rowCount; ++r) {
        for (int c = 0; c < records[r].size(); ++c) {
            if (records[r][c].isEmpty())
                continue;
            XlsCell& cell = sheet.cells[qsizetype(r) * columns + c];
            cell.type = XlsCell::Type::Text;
            cell.value = records[r][c];
        }
    }
    return sheet;
}

std::optional<XlsSheet> readFirstSheetHere(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, file.errorString());
    // Only the signature bytes are read, and the file is closed before a reader opens the path
    // again.
    const QByteArray head = file.read(8);
    file.close();
    switch (detectFormat(head)) {
    case SheetFormat::Xls:
        return XlsReader::readSheet(path, 0, error);
    case SheetFormat::Xlsx:
        return readXlsx(path, error);
    case SheetFormat::Csv:
        break;
    }
    return readCsv(path, error);
}

QByteArray serializeSheet(const XlsSheet& sheet)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Both sides fix the stream version, and deserializeSheet checks the first number; the cell
    // count is not written but follows from rows × columns.
    out.setVersion(QDataStream::Qt_6_4);
    out << quint32(0x4B534854) << sheet.name << qint32(sheet.rowCount) << qint32(sheet.columnCount);
    for (const XlsCell& cell : sheet.cells)
        out << quint8(cell.type) << cell.value;
    return bytes;
}

namespace {

// Whether the value the stream holds next is one a cell may hold (a text,
// a number, a date or time, a yes/no, nothing), looked at without reading it.
bool plainValueFollows(QDataStream& in)
{
    // A streamed QVariant begins with its type number; that is read, and the position is put back
    // so the caller then reads the whole value.
    QIODevice* device = in.device();
    const qint64 at = device->pos();
    quint32 type = 0;
    in >> type;
    const bool plain = in.status() == QDataStream::Ok
        && (type == QMetaType::UnknownType || type == QMetaType::QString || type == QMetaType::Double
            || type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Bool
            || type == QMetaType::QDate || type == QMetaType::QTime || type == QMetaType::QDateTime);
    device->seek(at);
    return plain;
}

} // namespace

std::optional<XlsSheet> deserializeSheet(const QByteArray& bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    qint32 rows = 0;
    qint32 columns = 0;
    XlsSheet sheet;
    in >> magic >> sheet.name >> rows >> columns;
    // A wrong first number, a negative size or a range over MaxSheetCells gives nullopt before any
    // cell is read.
    if (in.status() != QDataStream::Ok || magic != 0x4B534854 || rows < 0 || columns < 0
        || qint64(rows) * columns > MaxSheetCells)
        return std::nullopt;
    sheet.rowCount = rows;
    sheet.columnCount = columns;
    // Read as they come: a cell takes at least a few bytes, so what the
    // header claims reserves no more than the bytes could hold.
    const qint64 cells = qint64(rows) * columns;
    sheet.cells.reserve(qsizetype(std::min<qint64>(cells, bytes.size() / 4)));
    for (qint64 i = 0; i < cells; ++i) {
        quint8 type = 0;
        XlsCell cell;
        in >> type;
        // Only the values a cell holds: a container would be sized by
        // whatever count the bytes claim before they are read.
        if (!plainValueFollows(in))
            return std::nullopt;
        in >> cell.value;
        // A short read or a type number above Time ends the whole read with nullopt; bytes after
        // the last cell are not looked at.
        if (in.status() != QDataStream::Ok || type > quint8(XlsCell::Type::Time))
            return std::nullopt;
        cell.type = XlsCell::Type(type);
        sheet.cells.append(std::move(cell));
    }
    return sheet;
}

} // namespace kesif::xls
