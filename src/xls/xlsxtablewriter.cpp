/*
 * Streams a table into an .xlsx workbook through libxlsxwriter. The constructor opens the workbook
 * in constant-memory mode, creates the bold, date, time and date-time formats and starts the first
 * sheet. addRow writes one row per call and starts a new sheet with the captions again once the
 * row index passes RowsPerSheet. finish closes the workbook and reports the library's error. All
 * library handles live in Impl, and number formats are made once per decimal count and then
 * reused; if the workbook could not be opened, addRow does nothing and finish returns the stored
 * failure.
 */
#include "xls/xlsxtablewriter.h"

#include "core/decimal.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QTime>

#include <xlsxwriter.h>

namespace kesif::xls {

// Holds every libxlsxwriter handle; the formats belong to the workbook and are freed with it when
// it is closed.
struct XlsxTableWriter::Impl
{
    lxw_workbook* workbook = nullptr;
    lxw_worksheet* sheet = nullptr;
    int sheets = 0;
    lxw_format* bold = nullptr;
    lxw_format* date = nullptr;
    lxw_format* time = nullptr;
    lxw_format* dateTime = nullptr;
    // Filled by addRow the first time a column with that many decimals gets a number, so two
    // columns with 2 decimals share one format.
    QHash<int, lxw_format*> numberFormats;  // by decimals
    QString failure;
    QList<QByteArray> keep;  // texts handed to the library stay alive until it is done
};

namespace {

// Builds a libxlsxwriter date-time; an invalid date leaves year, month and day at zero, which is
// how a time-only value reaches the library.
lxw_datetime toLxw(const QDate& d, const QTime& t)
{
    lxw_datetime v{};
    if (d.isValid()) {
        v.year = d.year();
        v.month = d.month();
        v.day = d.day();
    }
    v.hour = t.hour();
    v.min = t.minute();
    // Milliseconds become a fraction of a second: 12:30:05.250 gives sec 5.25.
    v.sec = t.second() + t.msec() / 1000.0;
    return v;
}

} // namespace

// m_decimals starts at -1 for every caption, so numbers use the general format until
// setColumnDecimals says otherwise.
XlsxTableWriter::XlsxTableWriter(const QString& path, const QStringList& captions)
    : m_impl(std::make_unique<Impl>()), m_captions(captions), m_decimals(captions.size(), -1)
{
    lxw_workbook_options options{};
    // In constant-memory mode the library flushes a row once a later row is written, so rows must
    // come in increasing order; m_row only ever grows within a sheet, which keeps that.
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE;
    // The path is passed in the local file-name encoding, since the C library opens the file
    // itself.
    const QByteArray name = QFile::encodeName(path);
    m_impl->workbook = workbook_new_opt(name.constData(), &options);
    // A null workbook marks the failure; addRow then skips every row and finish returns this text.
    if (!m_impl->workbook) {
        m_impl->failure = QStringLiteral("%1 yazılamadı.").arg(path);
        return;
    }
    m_impl->bold = workbook_add_format(m_impl->workbook);
    format_set_bold(m_impl->bold);
    m_impl->date = workbook_add_format(m_impl->workbook);
    format_set_num_format(m_impl->date, "dd.mm.yyyy");
    m_impl->time = workbook_add_format(m_impl->workbook);
    format_set_num_format(m_impl->time, "hh:mm:ss");
    m_impl->dateTime = workbook_add_format(m_impl->workbook);
    format_set_num_format(m_impl->dateTime, "dd.mm.yyyy hh:mm:ss");
    startSheet();
}

// Closes the workbook only if finish did not, because finish sets the pointer to null after
// closing it.
XlsxTableWriter::~XlsxTableWriter()
{
    if (m_impl->workbook)
        workbook_close(m_impl->workbook);
}

// Sheets are named Sayfa1, Sayfa2, ... in order. Each caption goes bold into row 0 and its column
// is made caption length + 4 characters wide, kept within 8..60: "Tutar" gives 9, a 70-character
// caption gives 60.
void XlsxTableWriter::startSheet()
{
    ++m_impl->sheets;
    const QByteArray name = QStringLiteral("Sayfa%1").arg(m_impl->sheets).toUtf8();
    m_impl->sheet = workbook_add_worksheet(m_impl->workbook, name.constData());
    for (int c = 0; c < m_captions.size(); ++c) {
        const QByteArray text = m_captions[c].toUtf8();
        worksheet_write_string(m_impl->sheet, 0, lxw_col_t(c), text.constData(), m_impl->bold);
        worksheet_set_column(m_impl->sheet, lxw_col_t(c), lxw_col_t(c), qBound(8, int(m_captions[c].size()) + 4, 60),
                             nullptr);
    }
    // Freezes the caption row so it stays visible while scrolling; data then starts at row 1.
    worksheet_freeze_panes(m_impl->sheet, 1, 0);
    m_row = 1;
}

// Columns outside the captions are ignored; a negative count means the general format.
void XlsxTableWriter::setColumnDecimals(int col, int decimals)
{
    if (col >= 0 && col < m_decimals.size())
        m_decimals[col] = decimals;
}

void XlsxTableWriter::addRow(const QList<QVariant>& values)
{
    if (!m_impl->workbook)
        return;
    // RowsPerSheet is the last zero-based row Excel allows, so rows 1..1048575 fill a sheet and
    // the row that would be 1048576 opens the next sheet.
    if (m_row > RowsPerSheet)
        startSheet();
    lxw_worksheet* sheet = m_impl->sheet;
    const auto row = lxw_row_t(m_row);
    // Values past the last caption are dropped, and a shorter list leaves the remaining cells
    // empty.
    for (int c = 0; c < values.size() && c < m_captions.size(); ++c) {
        const QVariant& v = values[c];
        const auto col = lxw_col_t(c);
        if (!v.isValid() || v.isNull())
            continue;
        if (v.metaType() == QMetaType::fromType<Decimal>() || v.typeId() == QMetaType::Double
            || v.typeId() == QMetaType::Float || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong
            || v.typeId() == QMetaType::UInt || v.typeId() == QMetaType::ULongLong) {
            const double number =
                v.metaType() == QMetaType::fromType<Decimal>() ? v.value<Decimal>().toDouble() : v.toDouble();
            lxw_format* format = nullptr;
            if (const int decimals = m_decimals[c]; decimals >= 0) {
                format = m_impl->numberFormats.value(decimals);
                if (!format) {
                    format = workbook_add_format(m_impl->workbook);
                    // Two decimals give "#,##0.00"; zero gives "#,##0" with no decimal point.
                    const QByteArray pattern =
                        decimals > 0 ? "#,##0." + QByteArray(decimals, '0') : QByteArray("#,##0");
                    format_set_num_format(format, pattern.constData());
                    m_impl->numberFormats.insert(decimals, format);
                }
            }
            worksheet_write_number(sheet, row, col, number, format);
        } else if (v.typeId() == QMetaType::QDate) {
            // A date is written as that day at midnight.
            lxw_datetime dt = toLxw(v.toDate(), QTime(0, 0));
            worksheet_write_datetime(sheet, row, col, &dt, m_impl->date);
        } else if (v.typeId() == QMetaType::QTime) {
            lxw_datetime dt = toLxw(QDate(), v.toTime());
            worksheet_write_datetime(sheet, row, col, &dt, m_impl->time);
        } else if (v.typeId() == QMetaType::QDateTime) {
            const QDateTime t = v.toDateTime();
            lxw_datetime dt = toLxw(t.date(), t.time());
            worksheet_write_datetime(sheet, row, col, &dt, m_impl->dateTime);
        } else if (v.typeId() == QMetaType::Bool) {
            worksheet_write_boolean(sheet, row, col, v.toBool() ? 1 : 0, nullptr);
        } else {
            // Any other type goes through toString; a value whose text is empty is left as an
            // empty cell.
            const QString text = v.toString();
            if (text.isEmpty())
                continue;
            const QByteArray utf8 = text.toUtf8();
            worksheet_write_string(sheet, row, col, utf8.constData(), nullptr);
        }
    }
    // m_row restarts at 1 on each new sheet, while m_rowCount counts the data rows of all sheets.
    ++m_row;
    ++m_rowCount;
}

bool XlsxTableWriter::finish(QString* error)
{
    if (!m_impl->workbook) {
        if (error)
            *error = m_impl->failure;
        return false;
    }
    // Closing is what writes the file; the pointer is cleared even on failure, so the destructor
    // does not close it a second time.
    const lxw_error rc = workbook_close(m_impl->workbook);
    m_impl->workbook = nullptr;
    if (rc != LXW_NO_ERROR) {
        if (error)
            *error = QStringLiteral("Dosya yazılamadı: %1").arg(QString::fromUtf8(lxw_strerror(rc)));
        return false;
    }
    return true;
}

} // namespace kesif::xls
