/*
 * Rewrites a label report template in its XML form so that one page prints an A4 sheet of labels.
 * prepare parses the template, finds the first band on any page whose data source is Fr_FU_Adet,
 * fixes its height (and, on request, prints it when empty), and with a layout hands page and band
 * to applyLayout. That function sizes the band to one label, scales each item inside it and sets
 * the page's size and margins. Anything it cannot handle returns the input bytes unchanged.
 */
#include "reports/labelsheet.h"

#include <QDomDocument>
#include <QPageLayout>
#include <QPageSize>

#include <algorithm>
#include <cmath>

namespace kesif::labelsheet {

namespace {

// Report geometry is in tenths of a millimetre.
constexpr double kUnitsPerMm = 10.0;
// A4 in millimetres; page geometry stores these times kUnitsPerMm, 2100 × 2970.
constexpr int kA4WidthMm = 210;
constexpr int kA4HeightMm = 297;
// A4 and portrait, as the engine stores them.
constexpr int kPageSizeA4 = QPageSize::A4;
constexpr int kPortrait = QPageLayout::Portrait;

QDomElement child(const QDomElement& parent, const QString& tag)
{
    return parent.firstChildElement(tag);
}

// The value element <tag Type=... Value=.../> of an object, made when missing.
void setValue(QDomElement object, const QString& tag, const QString& type, int value)
{
    // An element that already exists keeps its Type and only has its Value replaced.
    QDomElement e = child(object, tag);
    if (e.isNull()) {
        e = object.ownerDocument().createElement(tag);
        e.setAttribute(QStringLiteral("Type"), type);
        object.appendChild(e);
    }
    e.setAttribute(QStringLiteral("Value"), value);
}

int attr(const QDomElement& e, const char* name)
{
    // A missing or non-numeric attribute reads as 0.
    return e.attribute(QString::fromLatin1(name)).toInt();
}

void scaleItem(QDomElement item, double sx, double sy)
{
    QDomElement geometry = child(item, QStringLiteral("geometry"));
    if (!geometry.isNull()) {
        geometry.setAttribute(QStringLiteral("x"), int(std::lround(attr(geometry, "x") * sx)));
        geometry.setAttribute(QStringLiteral("y"), int(std::lround(attr(geometry, "y") * sy)));
        geometry.setAttribute(QStringLiteral("width"), int(std::lround(attr(geometry, "width") * sx)));
        geometry.setAttribute(QStringLiteral("height"), int(std::lround(attr(geometry, "height") * sy)));
    }
    QDomElement font = child(item, QStringLiteral("font"));
    // Fonts only shrink, by the smaller factor and never below 4 points: with sx 0.5 and sy 0.8 a
    // 10 pt font becomes 5 pt, and a 6 pt font 4 pt instead of 3.
    const double fontScale = std::min({sx, sy, 1.0});
    if (!font.isNull() && fontScale < 1.0) {
        const double points = font.attribute(QStringLiteral("pointSize")).toDouble();
        if (points > 0)
            font.setAttribute(QStringLiteral("pointSize"), std::max(4, int(std::lround(points * fontScale))));
    }
    // Nested items are scaled the same way, to any depth.
    const QDomElement children = child(item, QStringLiteral("children"));
    for (QDomElement c = children.firstChildElement(QStringLiteral("item")); !c.isNull();
         c = c.nextSiblingElement(QStringLiteral("item")))
        scaleItem(c, sx, sy);
}

// Lays the page and its label band out for the sheet; false for a band
// without a size.
bool applyLayout(QDomElement page, QDomElement band, const Layout& layout)
{
    QDomElement geometry = child(band, QStringLiteral("geometry"));
    const int oldWidth = attr(geometry, "width");
    const int oldHeight = attr(geometry, "height");
    // A band without a size gives no scale factor, so neither page nor band is touched.
    if (oldWidth <= 0 || oldHeight <= 0)
        return false;
    // The labels take the rest of the width, beside the left margin the
    // same again at the right.
    const int usable = kA4WidthMm - 2 * layout.leftMarginMm;
    // Example 3 × 8, left margin 0: usable 210 mm, width lround(2100 / 3) = 700 units, height 370;
    // a band 1400 wide then gives sx 0.5.
    const int width = int(std::lround(usable * kUnitsPerMm / layout.columns));
    const int height = int(std::lround(layout.labelHeightMm * kUnitsPerMm));
    const double sx = double(width) / oldWidth;
    const double sy = double(height) / oldHeight;
    const QDomElement items = child(band, QStringLiteral("children"));
    for (QDomElement item = items.firstChildElement(QStringLiteral("item")); !item.isNull();
         item = item.nextSiblingElement(QStringLiteral("item")))
        scaleItem(item, sx, sy);
    // The band moves to the origin with one label's size, and the column count goes into
    // columnsCount.
    geometry.setAttribute(QStringLiteral("x"), 0);
    geometry.setAttribute(QStringLiteral("y"), 0);
    geometry.setAttribute(QStringLiteral("width"), width);
    geometry.setAttribute(QStringLiteral("height"), height);
    setValue(band, QStringLiteral("columnsCount"), QStringLiteral("int"), layout.columns);
    // The rows of a sheet hold exactly its labels: what is left under them
    // is the bottom margin.
    const int used = layout.topMarginMm + int(std::ceil(layout.rows * layout.labelHeightMm));
    setValue(page, QStringLiteral("topMargin"), QStringLiteral("int"), layout.topMarginMm);
    setValue(page, QStringLiteral("bottomMargin"), QStringLiteral("int"), std::max(0, kA4HeightMm - used));
    setValue(page, QStringLiteral("leftMargin"), QStringLiteral("int"), layout.leftMarginMm);
    setValue(page, QStringLiteral("rightMargin"), QStringLiteral("int"), layout.leftMarginMm);
    setValue(page, QStringLiteral("pageSize"), QStringLiteral("enumAndFlags"), kPageSizeA4);
    setValue(page, QStringLiteral("pageOrientation"), QStringLiteral("enumAndFlags"), kPortrait);
    QDomElement pageGeometry = child(page, QStringLiteral("geometry"));
    pageGeometry.setAttribute(QStringLiteral("width"), kA4WidthMm * int(kUnitsPerMm));
    pageGeometry.setAttribute(QStringLiteral("height"), kA4HeightMm * int(kUnitsPerMm));
    return true;
}

} // namespace

const QList<Layout>& layouts()
{
    // Built once, on the first call. Fields follow Layout's order: name, columns, rows, width,
    // height, top margin, left margin. Only 2 × 7 has margins: 200 mm usable gives 1000-unit
    // labels, and 15 + ceil(266.7) = 282 leaves a 15 mm bottom margin.
    static const QList<Layout> sheets{
        {QStringLiteral("3 × 8 (70 × 37 mm)"), 3, 8, 70, 37, 0, 0},
        {QStringLiteral("3 × 7 (70 × 42,3 mm)"), 3, 7, 70, 42.3, 0, 0},
        {QStringLiteral("2 × 7 (99,1 × 38,1 mm)"), 2, 7, 99.1, 38.1, 15, 5},
        {QStringLiteral("4 × 10 (52,5 × 29,7 mm)"), 4, 10, 52.5, 29.7, 0, 0},
    };
    return sheets;
}

QByteArray prepare(const QByteArray& lrxml, const std::optional<Layout>& layout, bool keepEmpty)
{
    QDomDocument doc;
    // A layout with fewer than one column or row is refused before anything changes, since the
    // label width is divided by the column count.
    if (!doc.setContent(lrxml) || (layout && (layout->columns < 1 || layout->rows < 1)))
        return lrxml;
    const QDomNodeList pages = doc.elementsByTagName(QStringLiteral("pageItem"));
    for (int p = 0; p < pages.size(); ++p) {
        QDomElement page = pages.at(p).toElement();
        const QDomElement children = child(page, QStringLiteral("children"));
        for (QDomElement band = children.firstChildElement(QStringLiteral("item")); !band.isNull();
             band = band.nextSiblingElement(QStringLiteral("item"))) {
            // The band is matched by its data source name, trimmed and compared in any case.
            if (child(band, QStringLiteral("datasource")).text().trimmed().compare(QStringLiteral("Fr_FU_Adet"),
                                                                                  Qt::CaseInsensitive)
                != 0)
                continue;
            // A skipped position is a label with no values: printed empty, not left out.
            if (keepEmpty)
                setValue(band, QStringLiteral("printIfEmpty"), QStringLiteral("bool"), 1);
            // Every label exactly one label high, whatever it shows or hides.
            setValue(band, QStringLiteral("autoHeight"), QStringLiteral("bool"), 0);
            // Only the first matching band is handled: either the rewritten document comes back
            // indented by two, or, when the band has no size, the original bytes, dropping the
            // flags set just above.
            if (layout && !applyLayout(page, band, *layout))
                return lrxml;
            return doc.toByteArray(2);
        }
    }
    return lrxml;
}

} // namespace kesif::labelsheet
