/*
 * Round-trip tests for the XLS writers. Each case builds a workbook with XlsTableWriter or
 * XlsWriter, saves it in a temporary folder and reads it back with XlsReader to compare cell types
 * and values. Some cases also inspect the raw workbook stream: they split it into records and
 * decode the shared string table by hand, so string splits across records are checked without
 * relying on the reader. Table writers put their captions in row 0, so table data starts at row 1.
 * All files share one temporary directory for the run, and several cases reuse a file name, which
 * overwrites the earlier file.
 */
#include "core/decimal.h"
#include "xls/xlsreader.h"
#include "xls/xlstablewriter.h"
#include "xls/xlswriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <algorithm>

using namespace kesif;
using namespace kesif::xls;

namespace {

using CellType = XlsCell::Type;

// Returns the whole file, or an empty array when it cannot be opened, so a missing file shows up
// as a failed comparison later.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One record of the stream: its 16-bit type and the data bytes that follow the 4-byte header.
struct Record
{
    quint16 type;
    QByteArray data;
};

// Splits a stream into records, each a 4-byte little-endian header (type, then data length)
// followed by that many bytes. For example, bytes FC 00 08 00 and eight data bytes give type
// 0x00FC with 8 bytes, and the next record starts at 12. Parsing stops once fewer than 4 bytes
// remain; a last record whose length runs past the end keeps only the bytes that are there.
QList<Record> records(const QByteArray& stream)
{
    QList<Record> result;
    for (qsizetype pos = 0; pos + 4 <= stream.size();) {
        const quint16 type = qFromLittleEndian<quint16>(stream.constData() + pos);
        const quint16 length = qFromLittleEndian<quint16>(stream.constData() + pos + 2);
        result.append({type, stream.mid(pos + 4, length)});
        pos += 4 + length;
    }
    return result;
}

// The strings of the shared string table of a workbook stream: the SST record
// and the CONTINUE records after it. A string split between records goes on
// after a flag byte telling whether the rest has one or two bytes a character.
//
// FreeXL expects the rest of a split string in the very next record, so it
// cannot read strings that span three or more records; those are checked here.
QStringList sharedStrings(const QByteArray& stream)
{
    // Collects the data of the first 0x00FC record and of every 0x003C record directly after it. A
    // 0x003C seen before the table starts is ignored, and any other record after the table ends
    // it.
    QList<QByteArray> parts;
    for (const Record& r : records(stream)) {
        if (r.type == 0x00FC || (!parts.isEmpty() && r.type == 0x003C))
            parts.append(r.data);
        else if (!parts.isEmpty())
            break;
    }
    if (parts.isEmpty())
        return {};
    const auto byteAt = [&](int part, qsizetype at) { return quint8(parts.at(part).at(at)); };
    // The string count is read from offset 4 of the first part; the strings themselves begin at
    // offset 8.
    const quint32 count = qFromLittleEndian<quint32>(parts.first().constData() + 4);
    int part = 0;
    qsizetype at = 8;
    QStringList strings;
    for (quint32 i = 0; i < count; ++i) {
        // A string may start exactly at the end of a part; it then begins at offset 0 of the next
        // part, with no flag byte before it.
        if (at == parts.at(part).size()) {
            ++part;
            at = 0;
        }
        // Each string header is a 16-bit character count and a flag byte whose bit 0 marks
        // two-byte characters. For example, count 3, flag 0 and "abc" take 6 bytes.
        const quint16 length = qFromLittleEndian<quint16>(parts.at(part).constData() + at);
        bool wide = byteAt(part, at + 2) & 1;
        at += 3;
        QString s;
        while (s.size() < length) {
            // In the middle of a string, the next part starts with its own flag byte, so the width
            // can change at the split and reading resumes at offset 1.
            if (at == parts.at(part).size()) {
                ++part;
                wide = byteAt(part, 0) & 1;
                at = 1;
            }
            s += wide ? QChar(qFromLittleEndian<quint16>(parts.at(part).constData() + at)) : QChar(byteAt(part, at));
            at += wide ? 2 : 1;
        }
        strings << s;
    }
    return strings;
}

// Text with characters outside Latin-1, used for the two-byte-character case; n keeps each string
// distinct.
QString turkishText(int n)
{
    return QStringLiteral("Şeker ğıİçöü %1 ŞĞ").arg(n);
}

} // namespace

class TestXlsWriter : public QObject
{
    Q_OBJECT

private:
    // One temporary folder for the whole run; QTemporaryDir removes it and its files when the test
    // object is destroyed.
    QTemporaryDir m_dir;

    QString pathFor(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // Saves the writer and reads the given sheet back through FreeXL.
    XlsSheet roundTrip(const XlsWriter& writer, int sheet = 0)
    {
        const QString path = pathFor("roundtrip.xls");
        QString error;
        // A save or read failure is only logged here; the empty XlsSheet returned instead makes
        // the caller's own comparisons fail.
        if (!writer.save(path, &error))
            qWarning() << error;
        const std::optional<XlsSheet> read = XlsReader::readSheet(path, sheet, &error);
        if (!read)
            qWarning() << error;
        return read.value_or(XlsSheet());
    }

private slots:
    // Every test writes into m_dir, so nothing can run if the folder could not be created.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Each row gives a value handed to the table, the cell type the reader should report and the
    // value it should return. Numbers come back as doubles (42 gives 42.0), Decimal(123456789012,
    // 2) gives 1234567890.12, bools give 1.0 and 0.0, and a date before 1900 comes back as
    // dd.MM.yyyy text. Null, an empty string and an invalid date all give an empty cell.
    void tableValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<CellType>("expectedType");
        QTest::addColumn<QVariant>("expected");

        const QString turkish = QStringLiteral("Şişe ığdır İÇÖÜ çöü Ğ");
        const QString quotes = QStringLiteral("15\" monitör 'özel' \"tırnak\"");
        QTest::newRow("turkish text") << QVariant(turkish) << CellType::Text << QVariant(turkish);
        QTest::newRow("quotes") << QVariant(quotes) << CellType::Text << QVariant(quotes);
        QTest::newRow("latin-1 only") << QVariant(QStringLiteral("Café ç ö ü")) << CellType::Text
                                      << QVariant(QStringLiteral("Café ç ö ü"));
        QTest::newRow("spaces kept") << QVariant(QStringLiteral("  ABC-1 ")) << CellType::Text
                                     << QVariant(QStringLiteral("  ABC-1 "));
        QTest::newRow("digits as text stay text") << QVariant(QStringLiteral("0012")) << CellType::Text
                                                  << QVariant(QStringLiteral("0012"));
        QTest::newRow("int") << QVariant(42) << CellType::Number << QVariant(42.0);
        QTest::newRow("negative int64") << QVariant(qint64(-1234567)) << CellType::Number << QVariant(-1234567.0);
        QTest::newRow("double") << QVariant(12.5) << CellType::Number << QVariant(12.5);
        QTest::newRow("zero") << QVariant(0.0) << CellType::Number << QVariant(0.0);
        QTest::newRow("money decimal") << QVariant::fromValue(Decimal(123456789012LL, 2)) << CellType::Number
                                       << QVariant(1234567890.12);
        QTest::newRow("negative decimal") << QVariant::fromValue(Decimal(-25, 4)) << CellType::Number
                                          << QVariant(-0.0025);
        QTest::newRow("date") << QVariant(QDate(2024, 2, 29)) << CellType::Date << QVariant(QDate(2024, 2, 29));
        QTest::newRow("date before 1900 as text") << QVariant(QDate(1899, 5, 1)) << CellType::Text
                                                  << QVariant(QStringLiteral("01.05.1899"));
        QTest::newRow("date and time") << QVariant(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58)))
                                       << CellType::DateTime
                                       << QVariant(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58)));
        QTest::newRow("time") << QVariant(QTime(8, 5, 9)) << CellType::Time << QVariant(QTime(8, 5, 9));
        QTest::newRow("bool true") << QVariant(true) << CellType::Number << QVariant(1.0);
        QTest::newRow("bool false") << QVariant(false) << CellType::Number << QVariant(0.0);
        QTest::newRow("null") << QVariant() << CellType::Empty << QVariant();
        QTest::newRow("empty text") << QVariant(QString()) << CellType::Empty << QVariant();
        QTest::newRow("invalid date") << QVariant(QDate()) << CellType::Empty << QVariant();
    }

    // A value in the middle of a row, between two texts, comes back with its type.
    void tableValues()
    {
        QFETCH(QVariant, value);
        QFETCH(CellType, expectedType);
        QFETCH(QVariant, expected);

        // Captions fill row 0, so the tested row is row 1 and the sheet has 2 rows.
        XlsTableWriter table({QStringLiteral("Önce"), QStringLiteral("Değer"), QStringLiteral("Sonra")});
        // Two decimals on the value column do not round what is stored: Decimal(-25, 4) still
        // reads back as -0.0025.
        table.setColumnDecimals(1, 2);
        table.addRow({QStringLiteral("a"), value, QStringLiteral("z")});
        const QString path = pathFor("values.xls");
        QString error;
        QVERIFY2(table.save(path, &error), qPrintable(error));

        const std::optional<XlsSheet> sheet = XlsReader::readSheet(path, 0, &error);
        QVERIFY2(sheet, qPrintable(error));
        QCOMPARE(sheet->rowCount, 2);
        QCOMPARE(sheet->columnCount, 3);
        QCOMPARE(sheet->cell(1, 0).value, QVariant(QStringLiteral("a")));
        QCOMPARE(sheet->cell(1, 2).value, QVariant(QStringLiteral("z")));
        const XlsCell& cell = sheet->cell(1, 1);
        QCOMPARE(cell.type, expectedType);
        QCOMPARE(cell.value, expected);
    }

    void tableCaptionsAndFileSignature()
    {
        const QStringList captions{QStringLiteral("Stok Kodu"), QStringLiteral("Ürün Adı"),
                                   QStringLiteral("Miktar"), QStringLiteral("Birim Fiyatı")};
        XlsTableWriter table(captions);
        // Decimal(150, 2) is 1.5, which is checked in column 3 below.
        table.addRow({QStringLiteral("S-1"), QStringLiteral("Çivi"), 10, QVariant::fromValue(Decimal(150, 2))});
        table.addRow({QStringLiteral("S-2"), QStringLiteral("Işık"), 2.5});   // short row: the rest stays empty
        const QString path = pathFor("captions.xls");
        QString error;
        QVERIFY2(table.save(path, &error), qPrintable(error));
        QCOMPARE(table.rowCount(), 2);

        const QByteArray bytes = fileBytes(path);
        // The file must start with the compound document signature and be a whole number of
        // 512-byte sectors.
        QCOMPARE(bytes.left(8), QByteArray::fromHex("D0CF11E0A1B11AE1"));
        QCOMPARE(bytes.size() % 512, 0);

        XlsReader reader;
        QVERIFY2(reader.open(path, &error), qPrintable(error));
        // A table writer names its single sheet Sayfa1.
        QCOMPARE(reader.sheetNames(), QStringList{QStringLiteral("Sayfa1")});
        const std::optional<XlsSheet> sheet = reader.sheet(0, &error);
        QVERIFY2(sheet, qPrintable(error));
        // One caption row plus two data rows.
        QCOMPARE(sheet->rowCount, 3);
        QCOMPARE(sheet->columnCount, 4);
        for (int col = 0; col < captions.size(); ++col)
            QCOMPARE(sheet->cell(0, col).value.toString(), captions.at(col));
        QCOMPARE(sheet->cell(1, 1).value, QVariant(QStringLiteral("Çivi")));
        QCOMPARE(sheet->cell(1, 3).value, QVariant(1.5));
        QCOMPARE(sheet->cell(2, 2).value, QVariant(2.5));
        QVERIFY(sheet->cell(2, 3).isEmpty());
        QVERIFY(sheet->cell(5, 0).isEmpty());   // outside the sheet
    }

    void captionsOnlyTable()
    {
        XlsTableWriter table({QStringLiteral("Kod"), QStringLiteral("Ad")});
        const QString path = pathFor("empty.xls");
        QVERIFY(table.save(path));
        const std::optional<XlsSheet> sheet = XlsReader::readSheet(path);
        QVERIFY(sheet);
        // With no rows added, the sheet holds only the caption row.
        QCOMPARE(sheet->rowCount, 1);
        QCOMPARE(sheet->cell(0, 1).value, QVariant(QStringLiteral("Ad")));
    }

    void sharedStringsAcrossContinueRecords_data()
    {
        QTest::addColumn<bool>("wide");
        QTest::newRow("one byte characters") << false;
        QTest::newRow("two byte characters") << true;
    }

    // 5,000 distinct strings of varying lengths put string starts and splits at
    // every kind of record boundary; a 20,000-character string spans several
    // CONTINUE records.
    void sharedStringsAcrossContinueRecords()
    {
        // Runs once with one-byte text and once with Turkish text that needs two bytes per
        // character.
        QFETCH(bool, wide);
        QStringList strings;
        for (int i = 0; i < 5000; ++i) {
            const QString base = wide ? turkishText(i) : QStringLiteral("Urun %1 ").arg(i);
            // i % 97 adds 0 to 96 padding characters, so lengths vary and string starts fall at
            // many offsets within records.
            strings << base + QString(i % 97, wide ? QChar(u'ş') : QLatin1Char('x'));
        }
        XlsWriter writer;
        writer.addSheet(QStringLiteral("Metin"));
        for (int row = 0; row < strings.size(); ++row)
            QVERIFY(writer.setText(0, row, 0, strings.at(row)));
        // The repeated first text must not be stored again: the table compared below holds each of
        // the 5,000 strings only once.
        QVERIFY(writer.setText(0, int(strings.size()), 0, strings.first()));   // shares the first entry

        const XlsSheet sheet = roundTrip(writer);
        // The 5,000 rows plus the repeated one.
        QCOMPARE(sheet.rowCount, int(strings.size()) + 1);
        for (int row = 0; row < strings.size(); ++row)
            QCOMPARE(sheet.cell(row, 0).value.toString(), strings.at(row));
        QCOMPARE(sheet.cell(int(strings.size()), 0).value.toString(), strings.first());

        // 20,000 characters need more data than one record holds (40,000 bytes when each takes
        // two), so this string crosses several record boundaries.
        QString longText;
        while (longText.size() < 20000)
            longText += wide ? QStringLiteral("Ğüşiöç İı ") : QStringLiteral("Lorem ipsum ");
        longText.truncate(20000);
        QVERIFY(writer.setText(0, int(strings.size()) + 1, 0, longText));
        // The long text is checked only in the raw stream, not through roundTrip.
        const QByteArray stream = writer.workbookStream();
        const QList<Record> all = records(stream);
        // Expects more than ten 0x003C records and no record with more than 8224 data bytes. The
        // decoded table must equal the distinct strings in first-use order.
        QVERIFY(std::count_if(all.cbegin(), all.cend(), [](const Record& r) { return r.type == 0x003C; }) > 10);
        QVERIFY(std::all_of(all.cbegin(), all.cend(), [](const Record& r) { return r.data.size() <= 8224; }));
        QCOMPARE(sharedStrings(stream), strings + QStringList{longText});
    }

    void tooLongTextIsCut()
    {
        XlsWriter writer;
        writer.addSheet(QStringLiteral("Uzun"));
        // 40,000 characters are cut to MaxTextLength, and only the cut text appears in the table.
        QVERIFY(writer.setText(0, 0, 0, QString(40000, QChar(u'ç'))));
        QCOMPARE(sharedStrings(writer.workbookStream()), QStringList{QString(XlsWriter::MaxTextLength, QChar(u'ç'))});
    }

    // Cells may be set in any order and again; the last value set counts.
    void cellsInAnyOrder()
    {
        XlsWriter writer;
        writer.addSheet(QStringLiteral("Sıra"));
        // Cell (3, 2) first gets a number and then text; the text wins because it was set last.
        QVERIFY(writer.setNumber(0, 3, 2, 1.0));
        QVERIFY(writer.setText(0, 0, 0, QStringLiteral("ilk")));
        QVERIFY(writer.setText(0, 3, 2, QStringLiteral("yeni")));
        // The second setNumber on (1, 1) replaces both the value and the decimals, so 8.0 is read
        // back.
        QVERIFY(writer.setNumber(0, 1, 1, 7.0, 2));
        QVERIFY(writer.setNumber(0, 1, 1, 8.0, 3));
        QVERIFY(writer.setDate(0, 2, 0, QDate(2020, 1, 2)));
        // Clearing (2, 0) leaves it empty, while the sheet still spans 4 rows because of row 3.
        writer.clearCell(0, 2, 0);
        QVERIFY(writer.setBool(0, 0, 1, true));

        const XlsSheet sheet = roundTrip(writer);
        QCOMPARE(sheet.rowCount, 4);
        QCOMPARE(sheet.columnCount, 3);
        QCOMPARE(sheet.cell(0, 0).value, QVariant(QStringLiteral("ilk")));
        QCOMPARE(sheet.cell(0, 1).value, QVariant(1.0));
        QCOMPARE(sheet.cell(1, 1).value, QVariant(8.0));
        QVERIFY(sheet.cell(2, 0).isEmpty());
        QCOMPARE(sheet.cell(3, 2).value, QVariant(QStringLiteral("yeni")));
    }

    void cellsOutsideTheSheetAreRefused()
    {
        XlsWriter writer;
        writer.addSheet(QStringLiteral("Sınır"));
        // The corner cell at MaxRows - 1, MaxColumns - 1 is the last one accepted. One past it in
        // either direction, a negative row, or a sheet index that does not exist returns false and
        // writes nothing.
        QVERIFY(writer.setNumber(0, XlsWriter::MaxRows - 1, XlsWriter::MaxColumns - 1, 5.0));
        QVERIFY(!writer.setNumber(0, XlsWriter::MaxRows, 0, 1.0));
        QVERIFY(!writer.setText(0, 0, XlsWriter::MaxColumns, QStringLiteral("x")));
        QVERIFY(!writer.setText(0, -1, 0, QStringLiteral("x")));
        QVERIFY(!writer.setDate(1, 0, 0, QDate(2020, 1, 1)));

        const XlsSheet sheet = roundTrip(writer);
        // That single corner cell makes the read sheet span the full MaxRows by MaxColumns.
        QCOMPARE(sheet.rowCount, XlsWriter::MaxRows);
        QCOMPARE(sheet.columnCount, XlsWriter::MaxColumns);
        QCOMPARE(sheet.cell(XlsWriter::MaxRows - 1, XlsWriter::MaxColumns - 1).value, QVariant(5.0));
    }

    void sheetNames_data()
    {
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("turkish") << QStringList{QStringLiteral("Stok Listesi"), QStringLiteral("Çıkış")}
                                 << QStringList{QStringLiteral("Stok Listesi"), QStringLiteral("Çıkış")};
        QTest::newRow("duplicates ignore case")
            << QStringList{QStringLiteral("Liste"), QStringLiteral("liste"), QStringLiteral("Liste")}
            << QStringList{QStringLiteral("Liste"), QStringLiteral("liste (2)"), QStringLiteral("Liste (3)")};
        QTest::newRow("forbidden characters") << QStringList{QStringLiteral("a/b:c[d]*?\\")}
                                              << QStringList{QStringLiteral("a_b_c_d____")};
        QTest::newRow("too long") << QStringList{QString(40, QLatin1Char('x'))}
                                  << QStringList{QString(31, QLatin1Char('x'))};
        QTest::newRow("empty") << QStringList{QStringLiteral("Bir"), QString()}
                               << QStringList{QStringLiteral("Bir"), QStringLiteral("Sayfa2")};
    }

    void sheetNames()
    {
        QFETCH(QStringList, given);
        QFETCH(QStringList, expected);
        XlsWriter writer;
        for (int i = 0; i < given.size(); ++i) {
            // addSheet returns the new sheet's index, and each sheet gets its index in A1 so the
            // sheet order can be checked after reading.
            QCOMPARE(writer.addSheet(given.at(i)), i);
            writer.setNumber(i, 0, 0, i);
        }
        const QString path = pathFor("names.xls");
        QVERIFY(writer.save(path));
        XlsReader reader;
        QVERIFY(reader.open(path));
        QCOMPARE(reader.sheetNames(), expected);
        for (int i = 0; i < given.size(); ++i)
            QCOMPARE(reader.sheet(i)->cell(0, 0).value, QVariant(double(i)));
    }

    void columnWidths()
    {
        XlsTableWriter table({QStringLiteral("Dar"), QStringLiteral("Geniş"), QStringLiteral("Kendiliğinden")});
        // A zero width and a very large one must still produce a readable file; the third column
        // keeps its automatic width.
        table.setColumnWidth(0, 0);
        table.setColumnWidth(1, 500);
        // The 300 characters are kept in full whatever the column width.
        table.addRow({QStringLiteral("x"), QString(300, QLatin1Char('y')), 3.25});
        const QString path = pathFor("widths.xls");
        QVERIFY(table.save(path));
        const std::optional<XlsSheet> sheet = XlsReader::readSheet(path);
        QVERIFY(sheet);
        QCOMPARE(sheet->cell(1, 0).value, QVariant(QStringLiteral("x")));
        QCOMPARE(sheet->cell(1, 1).value.toString().size(), 300);
        QCOMPARE(sheet->cell(1, 2).value, QVariant(3.25));
    }

    // More rows than a sheet holds continue on the next sheet under the same
    // captions. The file is also large enough to need DIFAT sectors.
    void rowsContinueOnNextSheet()
    {
        // 70,000 rows are more than one sheet holds, so the table writer opens a second sheet.
        constexpr int rows = 70000;
        constexpr int columns = 10;
        QStringList captions;
        for (int col = 0; col < columns; ++col)
            captions << QStringLiteral("Sütun %1").arg(col + 1);
        XlsTableWriter table(captions);
        table.setColumnDecimals(2, 2);
        for (int r = 0; r < rows; ++r) {
            table.addRow({r, QStringLiteral("Ürün %1").arg(r), QVariant::fromValue(Decimal(r * 25LL, 2)),
                          QDate(2024, 1, 1).addDays(r % 366), QStringLiteral("Depo %1").arg(r % 7), r % 2 == 0,
                          QVariant(), -r * 0.5, QStringLiteral("Şube"), qint64(r) * 1000});
        }
        QCOMPARE(table.rowCount(), rows);
        // sheetCount is already 2 before save.
        QCOMPARE(table.sheetCount(), 2);
        const QString path = pathFor("big.xls");
        QString error;
        QVERIFY2(table.save(path, &error), qPrintable(error));
        // The header lists at most 109 FAT sectors, each covering 128 sectors of 512 bytes; a
        // larger file forces DIFAT sectors.
        QVERIFY(QFile(path).size() > 109 * 128 * 512);

        XlsReader reader;
        QVERIFY2(reader.open(path, &error), qPrintable(error));
        QCOMPARE(reader.sheetNames(), (QStringList{QStringLiteral("Sayfa1"), QStringLiteral("Sayfa2")}));
        // next counts data rows across sheets, so row 1 of the second sheet continues the first
        // sheet's numbering.
        int next = 0;
        for (int s = 0; s < reader.sheetCount(); ++s) {
            const std::optional<XlsSheet> sheet = reader.sheet(s, &error);
            QVERIFY2(sheet, qPrintable(error));
            QCOMPARE(sheet->columnCount, columns);
            for (int col = 0; col < columns; ++col)
                QCOMPARE(sheet->cell(0, col).value.toString(), captions.at(col));
            for (int row = 1; row < sheet->rowCount; ++row, ++next)
                QCOMPARE(sheet->cell(row, 0).value, QVariant(double(next)));
            const int last = sheet->rowCount - 1;
            // r is the source row of this sheet's last data row. For example, Decimal(r * 25, 2)
            // reads back as r * 0.25, and column 6, always null, stays empty.
            const int r = next - 1;
            QCOMPARE(sheet->cell(last, 1).value, QVariant(QStringLiteral("Ürün %1").arg(r)));
            QCOMPARE(sheet->cell(last, 2).value, QVariant(r * 0.25));
            QCOMPARE(sheet->cell(last, 3).value, QVariant(QDate(2024, 1, 1).addDays(r % 366)));
            QVERIFY(sheet->cell(last, 6).isEmpty());
            QCOMPARE(sheet->cell(last, 9).value, QVariant(r * 1000.0));
        }
        QCOMPARE(next, rows);
    }

    // Covers failures on both the writing and the reading side; each must fill in the error text.
    void saveAndReadErrors()
    {
        XlsWriter writer;
        writer.addSheet(QStringLiteral("A"));
        QString error;
        // The missing folders are not created, so save fails.
        QVERIFY(!writer.save(pathFor("yok/klasor/a.xls"), &error));
        QVERIFY(!error.isEmpty());

        error.clear();
        QVERIFY(!XlsReader::readSheet(pathFor("yok.xls"), 0, &error));
        // The error for a missing file names that file.
        QVERIFY(error.contains(QStringLiteral("yok.xls")));

        const QString text = pathFor("metin.xls");
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 2,048 bytes of 'x' are not a workbook.
        file.write(QByteArray(2048, 'x'));
        file.close();
        error.clear();
        QVERIFY(!XlsReader::readSheet(text, 0, &error));
        QVERIFY(!error.isEmpty());

        const QString good = pathFor("tek.xls");
        QVERIFY(writer.save(good));
        error.clear();
        // The saved file has one sheet, so index 1 is refused.
        QVERIFY(!XlsReader::readSheet(good, 1, &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestXlsWriter)
#include "tst_xlswriter.moc"
