#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace kesif::labelsheet {

// A sheet of labels in rows and columns on A4 portrait: each label's size
// and the sheet's margins above and at the left (whole millimetres, as
// report pages take them; the labels fill the rest).
struct Layout
{
    QString name;  // what the label window offers: "3 × 8 (70 × 37 mm)"
    int columns = 1;
    int rows = 1;
    double labelWidthMm = 0;
    double labelHeightMm = 0;
    int topMarginMm = 0;
    int leftMarginMm = 0;

    int labelsPerSheet() const { return columns * rows; }
};

// The common A4 sheets: 3 × 8, 3 × 7, 2 × 7 and 4 × 10.
const QList<Layout>& layouts();

// A label template (.lrxml) made ready for a sheet. With a layout the page
// becomes A4 portrait with the sheet's margins, the data band over the label
// copies (Fr_FU_Adet) one label high in the sheet's columns, and the band's
// items scaled to the label's size (fonts only ever made smaller). With
// keepEmpty a label with no values (a skipped position) takes its place on
// the sheet instead of being left out. A template without such a band, or
// text that is no template, comes back unchanged.
QByteArray prepare(const QByteArray& lrxml, const std::optional<Layout>& layout, bool keepEmpty);

} // namespace kesif::labelsheet
