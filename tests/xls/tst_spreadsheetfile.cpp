#include "xls/sheetreaders.h"
#include "xls/spreadsheetfile.h"
#include "xls/xlstablewriter.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <zip.h>

using namespace kesif::xls;

namespace {

// A package of named parts, stored as a zip at path.
bool writeZip(const QString& path, const QList<QPair<QString, QByteArray>>& parts)
{
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip)
        return false;
    for (const auto& [name, data] : parts) {
        // libzip reads the buffer at zip_close; it must live until then.
        auto* copy = static_cast<char*>(malloc(size_t(data.size())));
        memcpy(copy, data.constData(), size_t(data.size()));
        zip_source_t* source = zip_source_buffer(zip, copy, zip_uint64_t(data.size()), 1);
        if (!source || zip_file_add(zip, name.toUtf8().constData(), source, ZIP_FL_OVERWRITE) < 0)
            return false;
    }
    return zip_close(zip) == 0;
}

const QByteArray kWorkbook = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"\n"
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">\n"
    "<sheets><sheet name=\"Stoklar\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
const QByteArray kRels = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>\n"
    "</Relationships>";
const QByteArray kStyles = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">\n"
    "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"dd\\.mm\\.yyyy\"/></numFmts>\n"
    "<cellXfs count=\"3\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"4\"/></cellXfs></styleSheet>";
const QByteArray kStrings = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">\n"
    "<si><t>Kod</t></si><si><t>Ad</t></si><si><r><t>Çiğdem </t></r><r><t>Vida</t></r></si></sst>";

QByteArray sheetXml(const QByteArray& rows)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
           + rows + "</sheetData></worksheet>";
}

// The cells every fixture holds: captions, then a stock with a price and a date.
const QByteArray kRows = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>\n"
    "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>A-1</t></is></c><c r=\"B2\" t=\"s\"><v>2</v></c>\n"
    "<c r=\"C2\" s=\"2\"><v>12.5</v></c><c r=\"D2\" s=\"1\"><v>46086</v></c></row>";

} // namespace

class TestSpreadsheetFile : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }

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
        utf8.write("\xEF\xBB\xBFKod;Ad\r\nA-1;\"\xC3\x87i\xC4\x9F\x64\x65m Vida\";12,5;05.03.2026\r\n");
        utf8.close();
        // Windows-1254 with commas: Ç = C7, ğ = F0.
        QFile cp(path(QStringLiteral("cp1254.dat")));
        QVERIFY(cp.open(QIODevice::WriteOnly));
        cp.write("Kod,Ad\nA-1,\xC7i\xF0\x64\x65m Vida,\"12,5\",05.03.2026\n");
        cp.close();

        QString error;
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

    // Damaged files end in the Turkish message and nothing else: the .xls
    // files that bring FreeXL down, a truncated zip, broken XML, a sheet whose
    // used range is absurd, a part that unpacks past the bound.
    void damagedFiles_data()
    {
        QTest::addColumn<QString>("file");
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
            f.resize(f.size() / 2);
        } else if (file == QLatin1String("broken")) {
            file = path(QStringLiteral("b.xlsx"));
            QVERIFY(writeZip(file, parts(sheetXml("<row><c r=\"A1\"><v>1</v></row>"))));
        } else if (file == QLatin1String("huge")) {
            file = path(QStringLiteral("h.xlsx"));
            QVERIFY(writeZip(file, parts(sheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                                                  "<row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c></row>"))));
        } else if (file == QLatin1String("bomb")) {
            file = path(QStringLiteral("z.xlsx"));
            QByteArray sheet = sheetXml(kRows);
            sheet.append(QByteArray(MaxXlsxPartBytes + 1024, ' '));
            QVERIFY(writeZip(file, parts(sheet)));
            QVERIFY(QFileInfo(file).size() < 2 * 1024 * 1024);
        }
        QString error;
        QVERIFY(!SpreadsheetFile::readFirstSheet(file, &error));
        QVERIFY2(error.startsWith(QStringLiteral("Dosya okunamadı: ")), qPrintable(error));
    }
};

QTEST_MAIN(TestSpreadsheetFile)
#include "tst_spreadsheetfile.moc"
