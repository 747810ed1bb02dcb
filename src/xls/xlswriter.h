#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTime>

#include <vector>

namespace kesif::xls {

class BiffStream;

// Builds an Excel 97-2003 workbook (.xls) in memory and saves it: one or more
// worksheets, each a sparse grid of cells holding texts, numbers, dates, times
// and yes/no values. Rows and columns count from 0. Numbers stay numbers in the
// file; dates and times are numbers with a date or time format, as Excel keeps
// them.
//
// A worksheet holds at most MaxRows rows and MaxColumns columns; setters for a
// cell outside those limits, or on a sheet that does not exist, store nothing
// and return false. Setting a cell again replaces its value.
class XlsWriter
{
public:
    static constexpr int MaxRows = 65536;
    static constexpr int MaxColumns = 256;
    static constexpr int MaxTextLength = 32767;   // longer texts are cut
    static constexpr int MaxDecimals = 10;
    static constexpr int MaxSheetNameLength = 31;

    // Adds a worksheet and returns its index. The name is made valid for Excel
    // (at most 31 characters, none of []:*?/\) and unique among the sheets;
    // an empty name becomes "SayfaN".
    int addSheet(const QString& name);
    int sheetCount() const { return int(m_sheets.size()); }
    QString sheetName(int sheet) const;

    // An empty text, an invalid date or time and a number that is not finite
    // leave the cell empty.
    bool setText(int sheet, int row, int col, const QString& text, bool bold = false);
    // decimals: the number of decimals shown with thousands grouping ("#,##0.00"),
    // or -1 for Excel's general format.
    bool setNumber(int sheet, int row, int col, double value, int decimals = -1);
    // Dates before 1900, which Excel cannot count, are written as text.
    bool setDate(int sheet, int row, int col, const QDate& date);
    bool setDateTime(int sheet, int row, int col, const QDateTime& dateTime);
    bool setTime(int sheet, int row, int col, const QTime& time);
    bool setBool(int sheet, int row, int col, bool value);
    void clearCell(int sheet, int row, int col);

    // Width of a column in characters of the default font.
    void setColumnWidth(int sheet, int col, int characters);

    bool save(const QString& path, QString* error = nullptr) const;
    // The BIFF8 "Workbook" stream that save() puts into the compound file.
    QByteArray workbookStream() const;

private:
    enum class CellKind : quint8 { Empty, Text, Number, Bool };

    struct Cell
    {
        quint16 row = 0;
        quint8 col = 0;
        CellKind kind = CellKind::Empty;
        quint16 xf = 0;
        union {
            double number;   // numbers, and 0 or 1 for yes/no values
            quint32 sst;     // texts: index into the shared string table
        } value{};
    };

    struct Sheet
    {
        QString name;
        std::vector<Cell> cells;      // in the order set; sorted when saving if needed
        bool inOrder = true;          // every cell set after the previous one in row order
        QMap<int, int> columnWidths;  // column -> characters
    };

    // Number formats a cell can have: 0..MaxDecimals are grouped numbers with
    // that many decimals, the others follow.
    enum Format { DateFormat = MaxDecimals + 1, TimeFormat, DateTimeFormat, GeneralFormat, FormatCount };
    enum Font { NormalFont, BoldFont, FontCount };

    struct Xf
    {
        quint16 format;   // index of the FORMAT record (0 = general)
        quint16 font;     // index of the FONT record
    };

    bool isInside(int sheet, int row, int col) const;
    Cell* newCell(int sheet, int row, int col);
    static QString formatCode(Format format);   // for the numbered formats, not GeneralFormat
    quint16 cellXf(Format format, Font font);
    quint32 sharedString(const QString& text);
    bool setDayNumber(int sheet, int row, int col, double days, Format format);
    static std::vector<Cell> sortedCells(const Sheet& sheet);

    void writeGlobals(BiffStream& out, quint32 textCells, QList<qsizetype>* sheetOffsetFields) const;
    void writeSheet(BiffStream& out, int sheet, const std::vector<Cell>& cells) const;

    QList<Sheet> m_sheets;
    QStringList m_strings;            // shared string table, in order of first use
    QHash<QString, quint32> m_stringIndex;
    QStringList m_formats;            // custom number formats, FORMAT index = FirstCustomFormat + position
    QList<Xf> m_xfs;                  // cell XFs after the built-in ones
    quint16 m_xfCache[FormatCount][FontCount] = {};
};

} // namespace kesif::xls
