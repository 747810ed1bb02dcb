/*
 * Builds minimal .xlsx files for tests: writeZip stores named parts with libzip, and the XML
 * constants are the parts of a one-sheet workbook named Stoklar whose relationship rId1 points at
 * worksheets/sheet1.xml. kRows refers into kStrings by index and into kStyles by cell style index,
 * so the three must change together. writeSimpleXlsx uses only inline strings and numbers instead,
 * and writes just the workbook, its relationships and the sheet.
 */
#pragma once

// Small .xlsx packages written by hand for the spreadsheet tests.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <zip.h>

#include <cstdlib>
#include <cstring>

namespace kesif::test {

// A package of named parts, stored as a zip at path.
inline bool writeZip(const QString& path, const QList<QPair<QString, QByteArray>>& parts)
{
    int code = 0;
    // ZIP_TRUNCATE empties any existing file at path, so each call writes the package from
    // scratch.
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip)
        return false;
    for (const auto& [name, data] : parts) {
        // libzip reads the buffer at zip_close; it must live until then.
        auto* copy = static_cast<char*>(malloc(size_t(data.size())));
        memcpy(copy, data.constData(), size_t(data.size()));
        // The final 1 hands the copy to libzip, which frees it, so no free follows here.
        zip_source_t* source = zip_source_buffer(zip, copy, zip_uint64_t(data.size()), 1);
        // ZIP_FL_OVERWRITE lets a later part of the same name replace an earlier one instead of
        // failing.
        if (!source || zip_file_add(zip, name.toUtf8().constData(), source, ZIP_FL_OVERWRITE) < 0)
            return false;
    }
    // Nothing is written to disk until zip_close, which is also where a write failure shows up.
    return zip_close(zip) == 0;
}

inline const QByteArray kWorkbook = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"\n"
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">\n"
    "<sheets><sheet name=\"Stoklar\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
inline const QByteArray kRels = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>\n"
    "</Relationships>";
inline const QByteArray kStyles = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">\n"
    "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"dd\\.mm\\.yyyy\"/></numFmts>\n"
    "<cellXfs count=\"3\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"4\"/></cellXfs></styleSheet>";
// Shared string 2 is rich text in two runs; a reader joins them into "Çiğdem Vida".
inline const QByteArray kStrings = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">\n"
    "<si><t>Kod</t></si><si><t>Ad</t></si><si><r><t>Çiğdem </t></r><r><t>Vida</t></r></si></sst>";

inline QByteArray sheetXml(const QByteArray& rows)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
           + rows + "</sheetData></worksheet>";
}

// The cells every fixture holds: captions, then a stock with a price and a date.
inline const QByteArray kRows = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>\n"
    "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>A-1</t></is></c><c r=\"B2\" t=\"s\"><v>2</v></c>\n"
    "<c r=\"C2\" s=\"2\"><v>12.5</v></c><c r=\"D2\" s=\"1\"><v>46086</v></c></row>";


// A workbook of one sheet with inline texts and plain numbers: rows of cells,
// a QString cell as text, a double as a number.
inline bool writeSimpleXlsx(const QString& path, const QList<QList<QVariant>>& rows)
{
    QByteArray xml;
    for (int r = 0; r < rows.size(); ++r) {
        xml += "<row r=\"" + QByteArray::number(r + 1) + "\">";
        for (int c = 0; c < rows[r].size(); ++c) {
            const QVariant& v = rows[r][c];
            // Cell references use one letter counted from A, so cell 2 of the second row is C2;
            // this holds for the first 26 columns.
            const QByteArray ref = QByteArray(1, char('A' + c)) + QByteArray::number(r + 1);
            // Only a Double becomes a number cell; an int or a date goes through toString as
            // inline text, and an empty or null value writes no cell at all.
            if (v.typeId() == QMetaType::Double)
                xml += "<c r=\"" + ref + "\"><v>" + QByteArray::number(v.toDouble(), 'g', 15) + "</v></c>";
            else if (!v.toString().isEmpty())
                xml += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + v.toString().toHtmlEscaped().toUtf8()
                       + "</t></is></c>";
        }
        xml += "</row>";
    }
    return writeZip(path, {{QStringLiteral("xl/workbook.xml"), kWorkbook},
                           {QStringLiteral("xl/_rels/workbook.xml.rels"), kRels},
                           {QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml(xml)}});
}

} // namespace kesif::test
