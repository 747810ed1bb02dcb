/*
 * Reads spreadsheets in the .xls, .xlsx and .csv forms into an XlsSheet and checks what it returns
 * for intact and damaged input. Files are built in a temporary folder: .xls through XlsTableWriter
 * or XlsWriter, .xlsx as a zip of fixture parts through writeZip, and .csv as raw bytes.
 * SpreadsheetFile::readFirstSheet picks the reader from the file's content, while readCsv and
 * readXlsx are also called directly. Damaged input must give no sheet and a Turkish error, with
 * what was wrong in the optional details string.
 */
#include "xls/sheetreaders.h"
#include "xls/spreadsheetfile.h"
#include "xls/xlstablewriter.h"
#include "xls/xlswriter.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include "../support/sheetfixtures.h"

using namespace kesif::xls;
using namespace kesif::test;


class TestSpreadsheetFile : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // Every file lives in the per-object temporary folder, removed when the test object is
    // destroyed.
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // typed is true for the binary and zip forms, which keep numbers and dates as such; CSV cells
    // stay the text written, such as "12,5" and "05.03.2026".
    void checkStockSheet(const std::optional<XlsSheet>& sheet, bool typed)
    {
        QVERIFY(sheet);
        QCOMPARE(sheet->rowCount, 2);
        QCOMPARE(sheet->cell(0, 0).value.toString(), QStringLiteral("Kod"));
        QCOMPARE(sheet->cell(1, 0).value.toString(), QStringLiteral("A-1"));
        QCOMPARE(sheet->cell(1, 1).value.toString(), QStringLiteral("Çiğdem Vida"));
        if (typed) {
            QCOMPARE(sheet->cell(1, 2).type, XlsCell::Type::Number);
            QCOMPARE(sheet->cell(1, 2).value.toDouble(), 12.5);
            QCOMPARE(sheet->cell(1, 3).type, XlsCell::Type::Date);
            QCOMPARE(sheet->cell(1, 3).value.toDate(), QDate(2026, 3, 5));
        } else {
            QCOMPARE(sheet->cell(1, 2).value.toString(), QStringLiteral("12,5"));
            QCOMPARE(sheet->cell(1, 3).value.toString(), QStringLiteral("05.03.2026"));
        }
    }

private slots:
    void initTestCase()
    {
        // The .xls path needs this external reader program, so the whole run stops early when it
        // cannot be executed.
        QVERIFY(QFileInfo(SpreadsheetFile::readerProgram()).isExecutable());
    }

    // The same rows from .xls, .xlsx and .csv, each told apart by its content
    // (the names here say nothing).
    void formats()
    {
        XlsTableWriter xls({QStringLiteral("Kod"), QStringLiteral("Ad"), QStringLiteral("Fiyat"), QStringLiteral("Tarih")});
        xls.addRow({QStringLiteral("A-1"), QStringLiteral("Çiğdem Vida"), 12.5, QDate(2026, 3, 5)});
        QVERIFY(xls.save(path(QStringLiteral("xls.dat"))));
        QVERIFY(writeZip(path(QStringLiteral("xlsx.dat")),
                         {{QStringLiteral("xl/workbook.xml"), kWorkbook},
                          {QStringLiteral("xl/_rels/workbook.xml.rels"), kRels},
                          {QStringLiteral("xl/styles.xml"), kStyles},
                          {QStringLiteral("xl/sharedStrings.xml"), kStrings},
                          {QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml(kRows)}}));
        QFile utf8(path(QStringLiteral("utf8.dat")));
        QVERIFY(utf8.open(QIODevice::WriteOnly));
        // Starts with the UTF-8 byte order mark and uses semicolons; the header has only two
        // fields while the data row has four.
        utf8.write("\xEF\xBB\xBFKod;Ad\r\nA-1;\"\xC3\x87i\xC4\x9F\x64\x65m Vida\";12,5;05.03.2026\r\n");
        utf8.close();
        // Windows-1254 with commas: Ç = C7, ğ = F0.
        QFile cp(path(QStringLiteral("cp1254.dat")));
        QVERIFY(cp.open(QIODevice::WriteOnly));
        cp.write("Kod,Ad\nA-1,\xC7i\xF0\x64\x65m Vida,\"12,5\",05.03.2026\n");
        cp.close();

        QString error;
        // The same error string is reused for all four reads; only the .xls and .xlsx reads check
        // that it stayed empty.
        checkStockSheet(SpreadsheetFile::readFirstSheet(path(QStringLiteral("xls.dat")), &error), true);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        checkStockSheet(SpreadsheetFile::readFirstSheet(path(QStringLiteral("xlsx.dat")), &error), true);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        checkStockSheet(SpreadsheetFile::readFirstSheet(path(QStringLiteral("utf8.dat")), &error), false);
        checkStockSheet(SpreadsheetFile::readFirstSheet(path(QStringLiteral("cp1254.dat")), &error), false);
    }

    // Quoted fields keep separators, quotes and line breaks; short rows are
    // padded with empty cells.
    void csvQuoting()
    {
        QFile f(path(QStringLiteral("q.csv")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Row 0 holds a, b;c and say "hi" with its doubled quotes undone; row 1 is one quoted
        // field across a line break, so it is padded to the widest row's 3 columns and cell(1, 2)
        // is empty.
        f.write("a;\"b;c\";\"say \"\"hi\"\"\"\n\"two\nlines\"\n");
        f.close();
        const auto sheet = readCsv(f.fileName());
        QVERIFY(sheet);
        QCOMPARE(sheet->rowCount, 2);
        QCOMPARE(sheet->columnCount, 3);
        QCOMPARE(sheet->cell(0, 1).value.toString(), QStringLiteral("b;c"));
        QCOMPARE(sheet->cell(0, 2).value.toString(), QStringLiteral("say \"hi\""));
        QCOMPARE(sheet->cell(1, 0).value.toString(), QStringLiteral("two\nlines"));
        QVERIFY(sheet->cell(1, 2).isEmpty());
    }

    // A worksheet's relation resolves against the workbook's folder; one that
    // climbs above the package finds no part and says so.
    void relationTargets_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<bool>("read");
        // Targets resolve against xl/: "worksheets/sheet1.xml" becomes xl/worksheets/sheet1.xml, a
        // leading slash starts from the package root, and "../xl/./" climbs to the root and comes
        // back down to the same part.
        QTest::newRow("plain") << QByteArray("worksheets/sheet1.xml") << true;
        QTest::newRow("from the root") << QByteArray("/xl/worksheets/sheet1.xml") << true;
        QTest::newRow("up and down again") << QByteArray("../xl/./worksheets/sheet1.xml") << true;
        QTest::newRow("up to the root") << QByteArray("../../") << false;
        QTest::newRow("above the root") << QByteArray("../../../etc/passwd") << false;
        QTest::newRow("empty") << QByteArray("") << false;
    }
    void relationTargets()
    {
        QFETCH(QByteArray, target);
        QFETCH(bool, read);
        QByteArray rels = kRels;
        // Only the worksheet target in the fixture relations changes; the workbook and sheet parts
        // stay intact.
        rels.replace("Target=\"worksheets/sheet1.xml\"", "Target=\"" + target + "\"");
        const QString file = path(QStringLiteral("r.xlsx"));
        QVERIFY(writeZip(file, {{QStringLiteral("xl/workbook.xml"), kWorkbook},
                                {QStringLiteral("xl/_rels/workbook.xml.rels"), rels},
                                {QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml(kRows)}}));
        QString error;
        const std::optional<XlsSheet> sheet = readXlsx(file, &error);
        QCOMPARE(sheet.has_value(), read);
        if (read)
            QCOMPARE(sheet->cell(1, 0).value.toString(), QStringLiteral("A-1"));
        else
            QVERIFY2(error.contains(QStringLiteral("çalışma sayfası bulunamadı")), qPrintable(error));
    }

    // Damaged files end in the Turkish message and nothing else: the .xls
    // files that bring FreeXL down, a truncated zip, broken XML, a sheet whose
    // used range is absurd, a part that unpacks past the bound.
    // A damaged workbook is refused as damaged, what was wrong under the
    // details: the library's code, or, where the library would have read the
    // sheet in part, the break in the file's records. The intact one reads
    // whole.
    void damagedWorkbooks_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("details");
        QTest::newRow("intact") << "" << "";
        // What the library itself refuses.
        QTest::newRow("used range cut short") << "dimension" << "FreeXL hata kodu ";
        QTest::newRow("sheet not where the workbook says") << "boundsheet" << "FreeXL hata kodu ";
        QTest::newRow("text of a string that is not there") << "sst" << "FreeXL hata kodu ";
        // What it would have read in part.
        QTest::newRow("sheet without its end") << "eof" << "sayfanın sonu";
        QTest::newRow("record running past the stream") << "length" << "akışın dışına";
    }

    void damagedWorkbooks()
    {
        QFETCH(QString, damage);
        QFETCH(QString, details);
        XlsWriter writer;
        const int sheet = writer.addSheet(QStringLiteral("Stok"));
        for (int row = 0; row < 20; ++row) {
            writer.setText(sheet, row, 0, QStringLiteral("K-%1").arg(row));
            writer.setNumber(sheet, row, 1, row * 2.5);
        }
        const QString file = path(QStringLiteral("d.xls"));
        QVERIFY(writer.save(file));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        // The workbook stream lies in the file as one piece; its records in order.
        const QByteArray stream = writer.workbookStream();
        const qsizetype base = bytes.indexOf(stream.left(512));
        QVERIFY(base > 0);
        // Reads a little-endian 16-bit value from the clean stream, never from the bytes being
        // damaged.
        auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(stream.constData() + at); };
        QHash<quint16, QList<qsizetype>> records;
        // Each record is a 16-bit kind, a 16-bit length and its payload; a record of length 10 at
        // offset 100 puts the next at 114, and the walk stops at kind 0 or when no full header
        // remains.
        for (qsizetype at = 0; at + 4 <= stream.size() && u16(at) != 0; at += 4 + u16(at + 2))
            records[u16(at)] << at;
        // Writes into the file bytes at the stream offset plus base, so offsets found in the
        // stream land on the same record in the file.
        auto put16 = [&](qsizetype at, quint16 v) { qToLittleEndian(v, bytes.data() + base + at); };
        if (damage == QLatin1String("dimension"))
            put16(records[0x0200].first() + 4 + 4, 5);  // the rows end at 5
        else if (damage == QLatin1String("boundsheet"))
            put16(records[0x0085].first() + 4, quint16(u16(records[0x0085].first() + 4) + 2));
        else if (damage == QLatin1String("eof"))
            put16(records[0x000A].last(), 0x0001);
        else if (damage == QLatin1String("sst"))
            put16(records[0x00FD].last() + 4 + 6, 0x7FFF);
        else if (damage == QLatin1String("length"))
            put16(records[0x0203].last() + 2, 0x1F00);
        f.seek(0);
        f.write(bytes);
        f.close();

        QString error;
        QString found;
        const std::optional<XlsSheet> read = SpreadsheetFile::readFirstSheet(file, &error, &found);
        if (damage.isEmpty()) {
            QVERIFY2(read, qPrintable(error));
            // Row 19 holds 19 × 2.5 = 47.5, the last number the loop wrote.
            QCOMPARE(read->rowCount, 20);
            QCOMPARE(read->cell(19, 1).value.toDouble(), 47.5);
            return;
        }
        QVERIFY(!read);
        // Both the refused and the partly readable kinds give the same user message; only the
        // details tell them apart.
        QVERIFY2(error.startsWith(QStringLiteral("Dosya okunamadı: ")) && error.endsWith(QStringLiteral("dosya bozuk")),
                 qPrintable(error));
        QVERIFY2(found.contains(details), qPrintable(found));
    }

    void damagedFiles_data()
    {
        QTest::addColumn<QString>("file");
        // Every .xls file in this folder becomes one row named after the file; the four rows below
        // use keywords that damagedFiles swaps for generated files.
        const QDir crashers(QStringLiteral(KESIF_TEST_SOURCE_DIR "/xls/data/crashers"));
        for (const QString& name : crashers.entryList({QStringLiteral("*.xls")}, QDir::Files))
            QTest::newRow(qPrintable(name)) << crashers.filePath(name);
        QTest::newRow("truncated zip") << QStringLiteral("truncated");
        QTest::newRow("broken xml") << QStringLiteral("broken");
        QTest::newRow("huge range") << QStringLiteral("huge");
        QTest::newRow("zip bomb") << QStringLiteral("bomb");
    }

    void damagedFiles()
    {
        QFETCH(QString, file);
        auto parts = [](const QByteArray& sheet) {
            return QList<QPair<QString, QByteArray>>{{QStringLiteral("xl/workbook.xml"), kWorkbook},
                                                     {QStringLiteral("xl/_rels/workbook.xml.rels"), kRels},
                                                     {QStringLiteral("xl/worksheets/sheet1.xml"), sheet}};
        };
        if (file == QLatin1String("truncated")) {
            file = path(QStringLiteral("t.xlsx"));
            QVERIFY(writeZip(file, parts(sheetXml(kRows))));
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Cutting the file in half drops the end of the zip.
            f.resize(f.size() / 2);
        } else if (file == QLatin1String("broken")) {
            file = path(QStringLiteral("b.xlsx"));
            // The c element is never closed, so the sheet XML does not parse.
            QVERIFY(writeZip(file, parts(sheetXml("<row><c r=\"A1\"><v>1</v></row>"))));
        } else if (file == QLatin1String("huge")) {
            file = path(QStringLiteral("h.xlsx"));
            // The second cell sits in the last row and column a sheet can have, making the used
            // range span the whole sheet.
            QVERIFY(writeZip(file, parts(sheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                                                  "<row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c></row>"))));
        } else if (file == QLatin1String("bomb")) {
            file = path(QStringLiteral("z.xlsx"));
            QByteArray sheet = sheetXml(kRows);
            // The padding makes the unpacked sheet part 1024 bytes longer than MaxXlsxPartBytes.
            sheet.append(QByteArray(MaxXlsxPartBytes + 1024, ' '));
            QVERIFY(writeZip(file, parts(sheet)));
            // The archive itself stays under 2 MiB, so only its unpacked size crosses the bound.
            QVERIFY(QFileInfo(file).size() < 2 * 1024 * 1024);
        }
        QString error;
        QVERIFY(!SpreadsheetFile::readFirstSheet(file, &error));
        QVERIFY2(error.startsWith(QStringLiteral("Dosya okunamadı: ")), qPrintable(error));
    }
};

QTEST_MAIN(TestSpreadsheetFile)
#include "tst_spreadsheetfile.moc"
