#include "xls/xlswriter.h"

#include "xls/compoundfile.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace kesif::xls {

namespace {

// Record types of the BIFF8 workbook stream.
enum RecordType : quint16 {
    RecEof = 0x000A,
    RecDateMode = 0x0022,
    RecFont = 0x0031,
    RecContinue = 0x003C,
    RecWindow1 = 0x003D,
    RecCodePage = 0x0042,
    RecDefColWidth = 0x0055,
    RecColInfo = 0x007D,
    RecBoundSheet = 0x0085,
    RecXf = 0x00E0,
    RecSst = 0x00FC,
    RecLabelSst = 0x00FD,
    RecExtSst = 0x00FF,
    RecDimensions = 0x0200,
    RecNumber = 0x0203,
    RecBoolErr = 0x0205,
    RecWindow2 = 0x023E,
    RecStyle = 0x0293,
    RecFormat = 0x041E,
    RecBof = 0x0809,
};

constexpr int MaxRecordData = 8224;
constexpr quint16 BoldFontIndex = 5;       // FONT records 0-3 are the normal font; index 4 does not exist
constexpr quint16 FirstCustomFormat = 164;
constexpr quint16 DefaultCellXf = 15;
constexpr quint16 FirstOwnXf = 21;          // after 15 style XFs, the default cell XF and 5 built-in style XFs
constexpr quint16 UnicodeCodePage = 1200;

} // namespace

// Appends little-endian values and whole records to a byte array. A record is
// opened with begin() and closed with end(), which fills in its length.
class BiffStream
{
public:
    explicit BiffStream(QByteArray& out) : m_out(out) {}

    void begin(quint16 type)
    {
        m_recordStart = m_out.size();
        u16(type);
        u16(0);
    }

    void end()
    {
        qToLittleEndian(quint16(recordSize()), m_out.data() + m_recordStart + 2);
    }

    void record(quint16 type, std::initializer_list<quint16> words)
    {
        begin(type);
        for (quint16 w : words)
            u16(w);
        end();
    }

    qsizetype pos() const { return m_out.size(); }
    qsizetype recordStart() const { return m_recordStart; }
    int recordSize() const { return int(m_out.size() - m_recordStart - 4); }

    void u8(quint8 v) { m_out.append(char(v)); }
    void u16(quint16 v) { put(v); }
    void u32(quint32 v) { put(v); }
    void f64(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        put(bits);
    }
    void patchU32(qsizetype at, quint32 v) { qToLittleEndian(v, m_out.data() + at); }

    // Characters [from, from + count) of text, one byte each or UTF-16LE.
    void chars(const QString& text, qsizetype from, qsizetype count, bool wide)
    {
        const QChar* c = text.constData() + from;
        const qsizetype at = m_out.size();
        m_out.resize(at + count * (wide ? 2 : 1));
        char* p = m_out.data() + at;
        for (qsizetype i = 0; i < count; ++i) {
            if (wide) {
                qToLittleEndian(c[i].unicode(), p);
                p += 2;
            } else {
                *p++ = char(c[i].unicode());
            }
        }
    }

    // A string with an 8-bit (short) or 16-bit character count and the flag
    // byte, in a record that is known to have room for it.
    void string(const QString& text, bool shortCount)
    {
        const bool wide = needsWide(text);
        if (shortCount)
            u8(quint8(text.size()));
        else
            u16(quint16(text.size()));
        u8(wide ? 1 : 0);
        chars(text, 0, text.size(), wide);
    }

    static bool needsWide(const QString& text)
    {
        return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() > 0xFF; });
    }

private:
    template<typename T>
    void put(T v)
    {
        char b[sizeof(T)];
        qToLittleEndian(v, b);
        m_out.append(b, sizeof(T));
    }

    QByteArray& m_out;
    qsizetype m_recordStart = 0;
};

namespace {

// Excel counts days from 1899-12-30 and, for the sake of an old mistake,
// believes 1900 was a leap year: days before 1900-03-01 are one lower.
std::optional<double> excelDays(const QDate& date)
{
    static const QDate firstDay(1900, 1, 1);
    static const QDate leapMistake(1900, 3, 1);
    if (!date.isValid() || date < firstDay)
        return std::nullopt;
    const qint64 days = QDate(1899, 12, 30).daysTo(date);
    return double(date < leapMistake ? days - 1 : days);
}

double dayFraction(const QTime& time)
{
    return time.msecsSinceStartOfDay() / 86400000.0;
}

QString validSheetName(const QString& name)
{
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    QString valid;
    for (QChar c : name)
        valid += forbidden.contains(c) || c.unicode() < 0x20 ? QLatin1Char('_') : c;
    valid = valid.left(XlsWriter::MaxSheetNameLength).trimmed();
    // A sheet name may not start or end with an apostrophe.
    while (valid.startsWith(QLatin1Char('\'')) || valid.endsWith(QLatin1Char('\'')))
        valid = valid.startsWith(QLatin1Char('\'')) ? valid.mid(1) : valid.chopped(1);
    return valid;
}

QString cutText(const QString& text)
{
    if (text.size() <= XlsWriter::MaxTextLength)
        return text;
    qsizetype n = XlsWriter::MaxTextLength;
    if (text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

void writeFont(BiffStream& out, bool bold)
{
    out.begin(RecFont);
    out.u16(200);                 // height in twips: 10 points
    out.u16(0);                   // no italic, strike-out, outline
    out.u16(0x7FFF);              // automatic colour
    out.u16(bold ? 700 : 400);    // weight
    out.u16(0);                   // no super- or subscript
    out.u8(0);                    // no underline
    out.u8(2);                    // family: swiss
    out.u8(0);                    // character set
    out.u8(0);
    out.string(QStringLiteral("Arial"), true);
    out.end();
}

// usedAttributes: for a style XF, the attribute groups the style leaves out;
// for a cell XF, the groups that differ from its style.
void writeXf(BiffStream& out, quint16 font, quint16 format, bool style, quint8 usedAttributes)
{
    out.begin(RecXf);
    out.u16(font);
    out.u16(format);
    out.u16(style ? 0xFFF5 : 0x0001);   // locked; a style XF has no parent (0xFFF)
    out.u8(0x20);                       // general horizontal alignment, bottom aligned
    out.u8(0);                          // no rotation
    out.u8(0);                          // no indent
    out.u8(usedAttributes);
    out.u32(0);                         // no borders
    out.u32(0);                         // no fill
    out.u16(0x20C0);                    // default pattern colours (64, 65)
    out.end();
}

// The shared string table: strings that do not fit in the SST record go on in
// CONTINUE records. A string header is never split; a string's characters may
// be, and the part in the next record starts with its own flag byte.
struct SstBucket
{
    qsizetype streamPos;
    quint16 recordOffset;
};

void writeSst(BiffStream& out, quint32 total, const QStringList& strings)
{
    const int count = int(strings.size());
    const int perBucket = std::max(8, (count + 127) / 128);
    QList<SstBucket> buckets;

    out.begin(RecSst);
    out.u32(total);
    out.u32(quint32(count));
    for (int i = 0; i < count; ++i) {
        const QString& s = strings.at(i);
        const bool wide = BiffStream::needsWide(s);
        const int charSize = wide ? 2 : 1;
        if (out.recordSize() + 3 + (s.isEmpty() ? 0 : charSize) > MaxRecordData) {
            out.end();
            out.begin(RecContinue);
        }
        if (i % perBucket == 0)
            buckets.append({out.pos(), quint16(out.pos() - out.recordStart())});
        out.u16(quint16(s.size()));
        out.u8(wide ? 1 : 0);
        qsizetype done = 0;
        while (done < s.size()) {
            qsizetype room = (MaxRecordData - out.recordSize()) / charSize;
            if (room == 0) {
                out.end();
                out.begin(RecContinue);
                out.u8(wide ? 1 : 0);
                room = (MaxRecordData - 1) / charSize;
            }
            const qsizetype n = std::min(room, s.size() - done);
            out.chars(s, done, n, wide);
            done += n;
        }
    }
    out.end();

    out.begin(RecExtSst);
    out.u16(quint16(perBucket));
    for (const SstBucket& b : buckets) {
        out.u32(quint32(b.streamPos));
        out.u16(b.recordOffset);
        out.u16(0);
    }
    out.end();
}

void writeBof(BiffStream& out, quint16 substreamType)
{
    out.begin(RecBof);
    out.u16(0x0600);          // BIFF8
    out.u16(substreamType);
    out.u16(0x0DBB);          // build
    out.u16(0x07CC);          // year
    out.u32(0);               // file history flags
    out.u32(0x00000006);      // lowest BIFF version that can read the file
    out.end();
}

} // namespace

int XlsWriter::addSheet(const QString& name)
{
    const int index = int(m_sheets.size());
    QString base = validSheetName(name);
    if (base.isEmpty())
        base = QStringLiteral("Sayfa%1").arg(index + 1);
    QString unique = base;
    for (int n = 2;; ++n) {
        const bool taken = std::any_of(m_sheets.cbegin(), m_sheets.cend(), [&](const Sheet& s) {
            return s.name.compare(unique, Qt::CaseInsensitive) == 0;
        });
        if (!taken)
            break;
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        unique = base.left(MaxSheetNameLength - suffix.size()) + suffix;
    }
    Sheet sheet;
    sheet.name = unique;
    m_sheets.append(sheet);
    return index;
}

QString XlsWriter::sheetName(int sheet) const
{
    return sheet >= 0 && sheet < m_sheets.size() ? m_sheets.at(sheet).name : QString();
}

bool XlsWriter::isInside(int sheet, int row, int col) const
{
    return sheet >= 0 && sheet < m_sheets.size() && row >= 0 && row < MaxRows && col >= 0 && col < MaxColumns;
}

XlsWriter::Cell* XlsWriter::newCell(int sheet, int row, int col)
{
    if (!isInside(sheet, row, col))
        return nullptr;
    Sheet& s = m_sheets[sheet];
    if (!s.cells.empty()) {
        const Cell& last = s.cells.back();
        if (row < last.row || (row == last.row && col <= last.col))
            s.inOrder = false;
    }
    Cell& cell = s.cells.emplace_back();
    cell.row = quint16(row);
    cell.col = quint8(col);
    return &cell;
}

QString XlsWriter::formatCode(Format format)
{
    switch (format) {
    case DateFormat:
        return QStringLiteral("dd.mm.yyyy");
    case TimeFormat:
        return QStringLiteral("hh:mm:ss");
    case DateTimeFormat:
        return QStringLiteral("dd.mm.yyyy hh:mm:ss");
    default:
        break;
    }
    QString code = QStringLiteral("#,##0");
    if (format > 0)
        code += QLatin1Char('.') + QString(format, QLatin1Char('0'));
    return code;
}

quint16 XlsWriter::cellXf(Format format, Font font)
{
    quint16& cached = m_xfCache[format][font];
    if (cached == 0) {
        quint16 formatIndex = 0;
        if (format != GeneralFormat) {
            const QString code = formatCode(format);
            qsizetype at = m_formats.indexOf(code);
            if (at < 0) {
                at = m_formats.size();
                m_formats.append(code);
            }
            formatIndex = quint16(FirstCustomFormat + at);
        }
        if (formatIndex == 0 && font == NormalFont) {
            cached = DefaultCellXf;
        } else {
            cached = quint16(FirstOwnXf + m_xfs.size());
            m_xfs.append({formatIndex, font == BoldFont ? BoldFontIndex : quint16(0)});
        }
    }
    return cached;
}

quint32 XlsWriter::sharedString(const QString& text)
{
    const auto it = m_stringIndex.constFind(text);
    if (it != m_stringIndex.cend())
        return it.value();
    const quint32 index = quint32(m_strings.size());
    m_strings.append(text);
    m_stringIndex.insert(text, index);
    return index;
}

bool XlsWriter::setText(int sheet, int row, int col, const QString& text, bool bold)
{
    if (!isInside(sheet, row, col))
        return false;
    if (text.isEmpty()) {
        clearCell(sheet, row, col);
        return true;
    }
    Cell* cell = newCell(sheet, row, col);
    if (!cell)
        return false;
    cell->kind = CellKind::Text;
    cell->xf = cellXf(GeneralFormat, bold ? BoldFont : NormalFont);
    cell->value.sst = sharedString(cutText(text));
    return true;
}

bool XlsWriter::setNumber(int sheet, int row, int col, double value, int decimals)
{
    if (!isInside(sheet, row, col))
        return false;
    if (!std::isfinite(value)) {
        clearCell(sheet, row, col);
        return true;
    }
    Cell* cell = newCell(sheet, row, col);
    if (!cell)
        return false;
    cell->kind = CellKind::Number;
    cell->xf = cellXf(decimals < 0 ? GeneralFormat : Format(std::min(decimals, int(MaxDecimals))), NormalFont);
    cell->value.number = value;
    return true;
}

bool XlsWriter::setDayNumber(int sheet, int row, int col, double days, Format format)
{
    Cell* cell = newCell(sheet, row, col);
    if (!cell)
        return false;
    cell->kind = CellKind::Number;
    cell->xf = cellXf(format, NormalFont);
    cell->value.number = days;
    return true;
}

bool XlsWriter::setDate(int sheet, int row, int col, const QDate& date)
{
    if (!isInside(sheet, row, col))
        return false;
    if (!date.isValid()) {
        clearCell(sheet, row, col);
        return true;
    }
    const std::optional<double> days = excelDays(date);
    if (!days)
        return setText(sheet, row, col, date.toString(QStringLiteral("dd.MM.yyyy")));
    return setDayNumber(sheet, row, col, *days, DateFormat);
}

bool XlsWriter::setDateTime(int sheet, int row, int col, const QDateTime& dateTime)
{
    if (!isInside(sheet, row, col))
        return false;
    if (!dateTime.isValid()) {
        clearCell(sheet, row, col);
        return true;
    }
    const std::optional<double> days = excelDays(dateTime.date());
    if (!days)
        return setText(sheet, row, col, dateTime.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
    return setDayNumber(sheet, row, col, *days + dayFraction(dateTime.time()), DateTimeFormat);
}

bool XlsWriter::setTime(int sheet, int row, int col, const QTime& time)
{
    if (!isInside(sheet, row, col))
        return false;
    if (!time.isValid()) {
        clearCell(sheet, row, col);
        return true;
    }
    return setDayNumber(sheet, row, col, dayFraction(time), TimeFormat);
}

bool XlsWriter::setBool(int sheet, int row, int col, bool value)
{
    Cell* cell = newCell(sheet, row, col);
    if (!cell)
        return false;
    cell->kind = CellKind::Bool;
    cell->xf = DefaultCellXf;
    cell->value.number = value ? 1 : 0;
    return true;
}

void XlsWriter::clearCell(int sheet, int row, int col)
{
    // An empty entry hides whatever was set before; it writes nothing.
    if (Cell* cell = newCell(sheet, row, col))
        cell->kind = CellKind::Empty;
}

void XlsWriter::setColumnWidth(int sheet, int col, int characters)
{
    if (sheet < 0 || sheet >= m_sheets.size() || col < 0 || col >= MaxColumns)
        return;
    m_sheets[sheet].columnWidths.insert(col, std::clamp(characters, 0, 255));
}

std::vector<XlsWriter::Cell> XlsWriter::sortedCells(const Sheet& sheet)
{
    std::vector<Cell> cells = sheet.cells;
    std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
        return a.row != b.row ? a.row < b.row : a.col < b.col;
    });
    // Of several entries for one cell the last one set counts.
    std::vector<Cell> result;
    result.reserve(cells.size());
    for (const Cell& c : cells) {
        if (!result.empty() && result.back().row == c.row && result.back().col == c.col)
            result.back() = c;
        else
            result.push_back(c);
    }
    return result;
}

QByteArray XlsWriter::workbookStream() const
{
    // Sheets filled in row order are written as they stand; others are sorted.
    std::vector<std::vector<Cell>> sortedStore(m_sheets.size());
    std::vector<const std::vector<Cell>*> cells;
    quint32 textCells = 0;
    qsizetype estimate = 4096;
    for (int i = 0; i < m_sheets.size(); ++i) {
        const Sheet& sheet = m_sheets.at(i);
        if (sheet.inOrder) {
            cells.push_back(&sheet.cells);
        } else {
            sortedStore[i] = sortedCells(sheet);
            cells.push_back(&sortedStore[i]);
        }
        for (const Cell& c : *cells.back())
            textCells += c.kind == CellKind::Text;
        estimate += qsizetype(cells.back()->size()) * 18 + 256;
    }
    for (const QString& s : m_strings)
        estimate += 3 + s.size() * 2;

    QByteArray bytes;
    bytes.reserve(estimate);
    BiffStream out(bytes);
    QList<qsizetype> offsetFields;
    writeGlobals(out, textCells, &offsetFields);
    for (int i = 0; i < m_sheets.size(); ++i) {
        out.patchU32(offsetFields.at(i), quint32(out.pos()));
        writeSheet(out, i, *cells[i]);
    }
    return bytes;
}

void XlsWriter::writeGlobals(BiffStream& out, quint32 textCells, QList<qsizetype>* sheetOffsetFields) const
{
    writeBof(out, 0x0005);
    out.record(RecCodePage, {UnicodeCodePage});
    out.begin(RecWindow1);
    out.u16(0x0168);          // position and size of the window, in twips
    out.u16(0x001E);
    out.u16(0x4000);
    out.u16(0x2800);
    out.u16(0x0038);          // horizontal and vertical scroll bars, sheet tabs
    out.u16(0);               // active sheet
    out.u16(0);               // first visible tab
    out.u16(1);               // selected sheets
    out.u16(600);             // tab bar width ratio
    out.end();
    out.record(RecDateMode, {0});   // days counted from 1900

    for (int i = 0; i < 4; ++i)
        writeFont(out, false);
    writeFont(out, true);

    for (int i = 0; i < m_formats.size(); ++i) {
        out.begin(RecFormat);
        out.u16(quint16(FirstCustomFormat + i));
        out.string(m_formats.at(i), false);
        out.end();
    }

    writeXf(out, 0, 0, true, 0x00);             // 0: the Normal style
    for (int i = 1; i < 15; ++i)
        writeXf(out, 0, 0, true, 0xF4);         // 1-14: outline level styles
    writeXf(out, 0, 0, false, 0x00);            // 15: default cell format
    // 16-20: the built-in Comma, Comma [0], Currency, Currency [0] and Percent styles.
    for (quint16 format : {quint16(43), quint16(41), quint16(44), quint16(42), quint16(9)})
        writeXf(out, 0, format, true, 0xF8);
    for (const Xf& xf : m_xfs)
        writeXf(out, xf.font, xf.format, false, quint8(0x04 | (xf.font ? 0x08 : 0)));

    struct BuiltInStyle
    {
        quint16 xf;
        quint8 id;
    };
    for (const BuiltInStyle& s : {BuiltInStyle{0, 0}, BuiltInStyle{16, 3}, BuiltInStyle{17, 6},
                                  BuiltInStyle{18, 4}, BuiltInStyle{19, 7}, BuiltInStyle{20, 5}}) {
        out.begin(RecStyle);
        out.u16(quint16(0x8000 | s.xf));
        out.u8(s.id);
        out.u8(0xFF);
        out.end();
    }

    for (const Sheet& sheet : m_sheets) {
        out.begin(RecBoundSheet);
        sheetOffsetFields->append(out.pos());
        out.u32(0);           // stream position of the sheet's BOF, filled in later
        out.u8(0);            // visible
        out.u8(0);            // worksheet
        out.string(sheet.name, true);
        out.end();
    }

    writeSst(out, textCells, m_strings);
    out.record(RecEof, {});
}

void XlsWriter::writeSheet(BiffStream& out, int sheet, const std::vector<Cell>& cells) const
{
    const Sheet& s = m_sheets.at(sheet);
    writeBof(out, 0x0010);
    out.record(RecDefColWidth, {8});
    for (auto it = s.columnWidths.cbegin(); it != s.columnWidths.cend(); ++it) {
        out.begin(RecColInfo);
        out.u16(quint16(it.key()));
        out.u16(quint16(it.key()));
        out.u16(quint16(it.value() * 256));   // in 1/256 of a character
        out.u16(DefaultCellXf);
        out.u16(0);
        out.u16(0);
        out.end();
    }

    int firstRow = MaxRows, lastRow = -1, firstCol = MaxColumns, lastCol = -1;
    for (const Cell& c : cells) {
        if (c.kind == CellKind::Empty)
            continue;
        firstRow = std::min<int>(firstRow, c.row);
        lastRow = std::max<int>(lastRow, c.row);
        firstCol = std::min<int>(firstCol, c.col);
        lastCol = std::max<int>(lastCol, c.col);
    }
    out.begin(RecDimensions);
    out.u32(lastRow < 0 ? 0 : quint32(firstRow));
    out.u32(quint32(lastRow + 1));            // one past the last row
    out.u16(lastCol < 0 ? 0 : quint16(firstCol));
    out.u16(quint16(lastCol + 1));
    out.u16(0);
    out.end();

    for (const Cell& c : cells) {
        switch (c.kind) {
        case CellKind::Empty:
            continue;
        case CellKind::Text:
            out.begin(RecLabelSst);
            out.u16(c.row);
            out.u16(c.col);
            out.u16(c.xf);
            out.u32(c.value.sst);
            break;
        case CellKind::Number:
            out.begin(RecNumber);
            out.u16(c.row);
            out.u16(c.col);
            out.u16(c.xf);
            out.f64(c.value.number);
            break;
        case CellKind::Bool:
            out.begin(RecBoolErr);
            out.u16(c.row);
            out.u16(c.col);
            out.u16(c.xf);
            out.u8(c.value.number != 0 ? 1 : 0);
            out.u8(0);        // a yes/no value, not an error
            break;
        }
        out.end();
    }

    out.begin(RecWindow2);
    // Grid lines, headers, zeros, automatic grid colour, outline symbols;
    // the first sheet is the selected and shown one.
    out.u16(sheet == 0 ? 0x06B6 : 0x00B6);
    out.u16(0);               // top row
    out.u16(0);               // left column
    out.u32(64);              // grid colour: automatic
    out.u16(0);               // zoom in page break preview (default)
    out.u16(0);               // zoom in normal view (default)
    out.u32(0);
    out.end();
    out.record(RecEof, {});
}

bool XlsWriter::save(const QString& path, QString* error) const
{
    if (m_sheets.isEmpty()) {
        // Excel refuses a workbook without a sheet: write one empty sheet.
        XlsWriter single;
        single.addSheet(QString());
        return single.save(path, error);
    }
    return writeCompoundFile(path, QStringLiteral("Workbook"), workbookStream(), error);
}

} // namespace kesif::xls
