/*
 * Reads .xls workbooks through the FreeXL library into XlsSheet values. open gets a library
 * handle, the sheet count and every sheet name, and keeps the handle only when all of these
 * succeed. close releases the handle and clears the members, and the destructor calls it. sheet
 * selects a worksheet, reads its size and every cell row by row into a flat list, then checks the
 * result against the file's own records with walkWorksheet before returning it. Errors take the
 * form "path: message", with FreeXL codes turned into text by freexlMessage. readSheet runs open
 * and sheet on a temporary reader.
 */
#include "xls/xlsreader.h"

#include "xls/biffwalk.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTime>

#include <freexl.h>

namespace kesif::xls {

namespace {

// What the library's code means, in Turkish; the code itself follows on a
// line of its own, for "Ayrıntılar".
QString freexlMessage(int code)
{
    QString text;
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        text = QStringLiteral("dosya bulunamadı ya da okunamıyor");
        break;
    case FREEXL_INSUFFICIENT_MEMORY:
        text = QStringLiteral("bellek yetmedi");
        break;
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
        text = QStringLiteral("bir Excel 97-2003 çalışma kitabı değil");
        break;
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        text = QStringLiteral("dosyada çalışma kitabı yok");
        break;
    case FREEXL_BIFF_ILLEGAL_SHEET_INDEX:
        text = QStringLiteral("böyle bir çalışma sayfası yok");
        break;
    // Every code not listed here, including any the library adds, is reported as a damaged file.
    default:
        text = QStringLiteral("dosya bozuk");
        break;
    }
    // Every code gets its number on a second line, including codes that fell to the default case.
    return text + QStringLiteral("\nFreeXL hata kodu %1").arg(code);
}

// Always returns false so callers can write return fail(...); sheet() calls it only to fill
// *error.
bool fail(QString* error, const QString& path, const QString& message)
{
    if (error)
        *error = QStringLiteral("%1: %2").arg(path, message);
    return false;
}

bool fail(QString* error, const QString& path, int code)
{
    return fail(error, path, freexlMessage(code));
}

// A sheet the library read, held against the file's own records: a break in
// them means the library may have read part of the sheet, and the file is
// damaged.
bool holdsAgainstTheFile(const QString& path, int index, QString* error)
{
    // The whole file is read into memory for the record walk.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, path, QStringLiteral("dosya okunamıyor\n") + file.errorString());
    const std::optional<QString> problem = walkWorksheet(file.readAll(), index);
    // Only a non-empty problem text rejects the sheet; no value or an empty text passes.
    if (problem && !problem->isEmpty())
        return fail(error, path, QStringLiteral("dosya bozuk\n") + *problem);
    return true;
}

// Any cell type not listed leaves the cell Empty, with a null value.
XlsCell toCell(const FreeXL_CellValue& v)
{
    XlsCell cell;
    switch (v.type) {
    case FREEXL_CELL_INT:
        cell.type = XlsCell::Type::Number;
        cell.value = double(v.value.int_value);
        break;
    case FREEXL_CELL_DOUBLE:
        cell.type = XlsCell::Type::Number;
        cell.value = v.value.double_value;
        break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        cell.type = XlsCell::Type::Text;
        cell.value = QString::fromUtf8(v.value.text_value);
        break;
    case FREEXL_CELL_DATE:
        cell.type = XlsCell::Type::Date;
        // Date, date-time and time cells arrive as text and are parsed. A text that does not parse
        // keeps its type but holds an invalid value.
        cell.value = QDate::fromString(QString::fromLatin1(v.value.text_value), Qt::ISODate);
        break;
    case FREEXL_CELL_DATETIME:
        cell.type = XlsCell::Type::DateTime;
        cell.value = QDateTime::fromString(QString::fromLatin1(v.value.text_value),
                                           QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        break;
    case FREEXL_CELL_TIME:
        cell.type = XlsCell::Type::Time;
        cell.value = QTime::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("HH:mm:ss"));
        break;
    default:
        break;
    }
    return cell;
}

} // namespace

const XlsCell& XlsSheet::cell(int row, int col) const
{
    static const XlsCell empty;
    // Out-of-range cells return one shared static empty cell, so the returned reference stays
    // valid.
    if (row < 0 || row >= rowCount || col < 0 || col >= columnCount)
        return empty;
    // Row-major index: row 2, column 3 in a 10-column sheet gives 2 * 10 + 3 = 23. The qsizetype
    // cast keeps the product from overflowing int.
    return cells.at(qsizetype(row) * columnCount + col);
}

XlsReader::~XlsReader()
{
    close();
}

bool XlsReader::open(const QString& path, QString* error)
{
    // Closing first means reopening releases any handle held before.
    close();
    const void* handle = nullptr;
    int rc = freexl_open(QFile::encodeName(path).constData(), &handle);
    unsigned int sheets = 0;
    if (rc == FREEXL_OK)
        rc = freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets);
    QStringList names;
    // The loop stops at the first failing call. A name appended on that pass is thrown away,
    // because the members are not set.
    for (unsigned int i = 0; rc == FREEXL_OK && i < sheets; ++i) {
        const char* name = nullptr;
        rc = freexl_get_worksheet_name(handle, quint16(i), &name);
        names.append(QString::fromUtf8(name));
    }
    if (rc != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        return fail(error, path, rc);
    }
    // The members are set only after every call has succeeded.
    m_handle = handle;
    m_path = path;
    m_sheetNames = names;
    return true;
}

void XlsReader::close()
{
    if (m_handle)
        freexl_close(m_handle);
    m_handle = nullptr;
    m_path.clear();
    m_sheetNames.clear();
}

std::optional<XlsSheet> XlsReader::sheet(int index, QString* error) const
{
    // With no open workbook there is no path, so the message is set directly rather than through
    // fail.
    if (!m_handle) {
        if (error)
            *error = QStringLiteral("Açık çalışma kitabı yok");
        return std::nullopt;
    }
    // The index is checked against the cached names before the library is asked.
    if (index < 0 || index >= m_sheetNames.size()) {
        fail(error, m_path, FREEXL_BIFF_ILLEGAL_SHEET_INDEX);
        return std::nullopt;
    }
    unsigned int rows = 0;
    unsigned short columns = 0;
    int rc = freexl_select_active_worksheet(m_handle, quint16(index));
    if (rc == FREEXL_OK)
        rc = freexl_worksheet_dimensions(m_handle, &rows, &columns);
    if (rc != FREEXL_OK) {
        fail(error, m_path, rc);
        return std::nullopt;
    }

    XlsSheet sheet;
    sheet.name = m_sheetNames.at(index);
    sheet.rowCount = int(rows);
    sheet.columnCount = columns;
    // Reserves the whole sheet at once: 1000 rows by 20 columns reserves 20000 cells.
    sheet.cells.reserve(qsizetype(rows) * columns);
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            rc = freexl_get_cell_value(m_handle, r, c, &value);
            // A single unreadable cell rejects the whole sheet; no partial sheet is returned.
            if (rc != FREEXL_OK) {
                fail(error, m_path, rc);
                return std::nullopt;
            }
            sheet.cells.append(toCell(value));
        }
    }
    // Even when the library read every cell without error, the record walk can still reject the
    // sheet.
    if (!holdsAgainstTheFile(m_path, index, error))
        return std::nullopt;
    return sheet;
}

std::optional<XlsSheet> XlsReader::readSheet(const QString& path, int sheet, QString* error)
{
    XlsReader reader;
    if (!reader.open(path, error))
        return std::nullopt;
    // The temporary reader's destructor closes the handle when the function returns.
    return reader.sheet(sheet, error);
}

} // namespace kesif::xls
