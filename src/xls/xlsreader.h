#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace kesif::xls {

// One cell as read from a workbook. Texts are QString; every number, whole or
// not, is a double (yes/no values come as 1 and 0); cells with a date or time
// format are QDate, QDateTime or QTime.
struct XlsCell
{
    enum class Type { Empty, Text, Number, Date, DateTime, Time };

    Type type = Type::Empty;
    QVariant value;

    bool isEmpty() const { return type == Type::Empty; }
};

// The cells of one worksheet, from A1 to the last used row and column.
struct XlsSheet
{
    QString name;
    int rowCount = 0;
    int columnCount = 0;
    QList<XlsCell> cells;   // row by row

    // Rows and columns count from 0; a cell outside the sheet is empty.
    const XlsCell& cell(int row, int col) const;
};

// Reads .xls workbooks through FreeXL. FreeXL reads a text that is split over
// records of the file only when its rest lies in the next record, so a
// workbook holding a text longer than about 8,000 characters may not open.
class XlsReader
{
public:
    XlsReader() = default;
    ~XlsReader();
    XlsReader(const XlsReader&) = delete;
    XlsReader& operator=(const XlsReader&) = delete;

    bool open(const QString& path, QString* error = nullptr);
    void close();
    bool isOpen() const { return m_handle != nullptr; }

    int sheetCount() const { return int(m_sheetNames.size()); }
    QStringList sheetNames() const { return m_sheetNames; }
    std::optional<XlsSheet> sheet(int index, QString* error = nullptr) const;

    // Opens the file, reads one sheet (the first by default) and closes it.
    static std::optional<XlsSheet> readSheet(const QString& path, int sheet = 0, QString* error = nullptr);

private:
    const void* m_handle = nullptr;
    QString m_path;
    QStringList m_sheetNames;
};

} // namespace kesif::xls
