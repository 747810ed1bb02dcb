#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace kesif::xls {

// Writes a table to an .xlsx workbook as rows come (through libxlsxwriter,
// in its constant-memory mode): a bold caption row, then one row per
// addRow(), all on one sheet up to Excel's 1,048,576 rows (further rows
// continue on "Sayfa2", ... under the captions again). Values by type as
// XlsTableWriter takes them: texts as text, numbers (Decimal included) as
// numbers, dates, times and timestamps as such, yes/no as a boolean, null or
// empty text as an empty cell.
class XlsxTableWriter
{
public:
    static constexpr int RowsPerSheet = 1048575;

    // Starts the file at path; error() tells when that failed.
    XlsxTableWriter(const QString& path, const QStringList& captions);
    ~XlsxTableWriter();

    void setColumnDecimals(int col, int decimals);
    void addRow(const QList<QVariant>& values);
    qint64 rowCount() const { return m_rowCount; }

    // Writes the file out; false (and the reason) when it could not be.
    bool finish(QString* error = nullptr);

private:
    struct Impl;
    void startSheet();

    std::unique_ptr<Impl> m_impl;
    QStringList m_captions;
    QList<int> m_decimals;
    int m_row = 0;
    qint64 m_rowCount = 0;
};

} // namespace kesif::xls
