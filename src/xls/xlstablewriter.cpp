/*
 * Lays out a table on top of XlsWriter. The constructor keeps at most MaxColumns captions, sizes
 * the per-column lists to match, notes the caption widths and opens the first sheet. addRow starts
 * a new sheet when the current one is full and sends each value through setValue, which picks the
 * writer call from the value's type and records how wide the value will show. Decimals are read
 * when each value is written, so setColumnDecimals only affects rows added after it. Widths are
 * applied only in save, so setColumnWidth may be called at any time before that.
 */
#include "xls/xlstablewriter.h"

#include "core/decimal.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace kesif::xls {

namespace {

// Bounds for automatic column widths. Content widths are also capped at the upper bound as they
// are noted.
constexpr int MinAutoWidth = 6;
constexpr int MaxAutoWidth = 60;

// Characters a number takes with thousands grouping and the given decimals.
int numberWidth(double value, int decimals)
{
    const double magnitude = std::fabs(value);
    // 12345.6 gives floor(log10) = 4, so 5 digits. Magnitudes below 1 count one digit, for the
    // leading zero.
    const int digits = magnitude >= 1 ? int(std::floor(std::log10(magnitude))) + 1 : 1;
    // 12345.6 with 2 decimals gives 5 + 4/3 + 3 = 9, which matches "12,345.60". -1234 with no
    // decimals gives 4 + 1 + 0 + 1 = 6, which matches "-1,234".
    return std::min(digits, 20) + (digits - 1) / 3 + (decimals > 0 ? decimals + 1 : 0) + (value < 0 ? 1 : 0);
}

} // namespace

// The per-column lists are sized from m_captions, which works because m_captions is declared
// before them.
XlsTableWriter::XlsTableWriter(const QStringList& captions)
    : m_captions(captions.mid(0, XlsWriter::MaxColumns)),
      m_decimals(m_captions.size(), -1),
      m_widths(m_captions.size(), -1),
      m_contentWidths(m_captions.size(), 0)
{
    for (int col = 0; col < m_captions.size(); ++col)
        noteWidth(col, int(m_captions.at(col).size()));
    // The first sheet and its caption row exist from the start, so a table with no rows still
    // saves one sheet with its captions.
    startSheet();
}

void XlsTableWriter::setColumnDecimals(int col, int decimals)
{
    if (col >= 0 && col < m_decimals.size())
        m_decimals[col] = decimals;
}

void XlsTableWriter::setColumnWidth(int col, int characters)
{
    if (col >= 0 && col < m_widths.size())
        m_widths[col] = characters;
}

void XlsTableWriter::startSheet()
{
    // The third sheet is asked for as "Sayfa3"; addSheet makes the name unique if it is already
    // taken.
    m_sheet = m_writer.addSheet(QStringLiteral("Sayfa%1").arg(m_writer.sheetCount() + 1));
    for (int col = 0; col < m_captions.size(); ++col)
        m_writer.setText(m_sheet, 0, col, m_captions.at(col), true);
    m_row = 1;
}

void XlsTableWriter::addRow(const QList<QVariant>& values)
{
    // Row 0 holds the captions and rows 1 to MaxRows - 1 hold data, so a sheet is full when m_row
    // reaches MaxRows.
    if (m_row == XlsWriter::MaxRows)
        startSheet();
    // Values past the last caption are dropped; a shorter list leaves the remaining cells empty.
    const int columns = int(std::min(values.size(), m_captions.size()));
    for (int col = 0; col < columns; ++col)
        setValue(col, values.at(col));
    ++m_row;
    ++m_rowCount;
}

void XlsTableWriter::setValue(int col, const QVariant& value)
{
    if (value.isNull())
        return;
    const int decimals = m_decimals.at(col);
    // Decimal has no fixed type id, so it is tested after this switch.
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: {
        const double number = value.toDouble();
        m_writer.setNumber(m_sheet, m_row, col, number, decimals);
        // With decimals at -1, numberWidth counts no decimal part, matching the general format.
        noteWidth(col, numberWidth(number, decimals));
        return;
    }
    case QMetaType::QDate:
        m_writer.setDate(m_sheet, m_row, col, value.toDate());
        noteWidth(col, 10);
        return;
    case QMetaType::QTime:
        m_writer.setTime(m_sheet, m_row, col, value.toTime());
        noteWidth(col, 8);
        return;
    case QMetaType::QDateTime:
        m_writer.setDateTime(m_sheet, m_row, col, value.toDateTime());
        noteWidth(col, 19);
        return;
    case QMetaType::Bool:
        m_writer.setBool(m_sheet, m_row, col, value.toBool());
        noteWidth(col, 5);
        return;
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<Decimal>()) {
        const Decimal d = value.value<Decimal>();
        // A column without set decimals shows a Decimal with its own scale.
        const int shown = decimals >= 0 ? decimals : d.scale();
        m_writer.setNumber(m_sheet, m_row, col, d.toDouble(), shown);
        noteWidth(col, numberWidth(d.toDouble(), shown));
        return;
    }
    // Any other type falls back to its text; types that give no text leave the cell empty and note
    // no width.
    const QString text = value.toString();
    if (text.isEmpty())
        return;
    m_writer.setText(m_sheet, m_row, col, text);
    noteWidth(col, int(text.size()));
}

void XlsTableWriter::noteWidth(int col, int characters)
{
    int& widest = m_contentWidths[col];
    widest = std::max(widest, std::min(characters, MaxAutoWidth));
}

bool XlsTableWriter::save(const QString& path, QString* error)
{
    for (int col = 0; col < m_captions.size(); ++col) {
        // An explicit width is used as given, and XlsWriter clamps it to 0-255. An automatic width
        // adds 2 and is clamped to 6-60, so a 2-character caption over short contents gives 6.
        const int width = m_widths.at(col) >= 0 ? m_widths.at(col)
                                                : std::clamp(m_contentWidths.at(col) + 2, MinAutoWidth, MaxAutoWidth);
        // The width is set on every sheet, so continuation sheets match the first one.
        for (int sheet = 0; sheet < m_writer.sheetCount(); ++sheet)
            m_writer.setColumnWidth(sheet, col, width);
    }
    return m_writer.save(path, error);
}

} // namespace kesif::xls
