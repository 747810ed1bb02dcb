#pragma once

#include "xls/xlswriter.h"

#include <QList>
#include <QStringList>
#include <QVariant>

namespace kesif::xls {

// Writes a table to an .xls workbook: a bold caption row, then one row per
// addRow(). A worksheet takes RowsPerSheet data rows under its caption row;
// further rows continue on the next sheet ("Sayfa1", "Sayfa2", ...), which
// repeats the captions, so no row is lost.
//
// Values by type: QString (and anything else convertible to text) -> text;
// double, float, integers and kesif::Decimal -> number; QDate -> date;
// QTime -> time; QDateTime -> date and time; bool -> yes/no value; a null
// QVariant or an empty text -> empty cell. Values past the last caption are
// left out. Numbers show the column's number
// of decimals with thousands grouping when setColumnDecimals() was called for
// the column; otherwise a Decimal shows its own number of decimals and other
// numbers Excel's general format.
class XlsTableWriter
{
public:
    static constexpr int RowsPerSheet = XlsWriter::MaxRows - 1;

    explicit XlsTableWriter(const QStringList& captions);

    void setColumnDecimals(int col, int decimals);
    // Width in characters; columns without one get a width from their captions
    // and contents.
    void setColumnWidth(int col, int characters);

    void addRow(const QList<QVariant>& values);

    qint64 rowCount() const { return m_rowCount; }
    int sheetCount() const { return m_writer.sheetCount(); }

    bool save(const QString& path, QString* error = nullptr);

private:
    void startSheet();
    void setValue(int col, const QVariant& value);
    void noteWidth(int col, int characters);

    XlsWriter m_writer;
    QStringList m_captions;
    QList<int> m_decimals;      // per column, -1 when not set
    QList<int> m_widths;        // per column, -1 when not set
    QList<int> m_contentWidths; // widest content seen per column, in characters
    int m_sheet = -1;
    int m_row = 0;              // next row on the current sheet
    qint64 m_rowCount = 0;
};

} // namespace kesif::xls
