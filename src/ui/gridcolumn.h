#pragma once

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QString>

namespace kesif::db {
class DataSet;
}

namespace kesif::ui {

// How a grid column shows and edits its value.
enum class ColumnKind {
    Text,
    Integer,
    Money,      // through the shared money format
    Quantity,   // through the shared quantity format
    Number,     // GridColumn::decimals decimals with thousands separators
    Icon,       // the icon GridColumn::icons gives for the cell's text, no text
    Date,       // dd.MM.yyyy
    Time,       // HH:mm:ss
    ShortTime,  // HH:mm
    DateTime,   // dd.MM.yyyy HH:mm:ss
    Check,      // the texts "True" / "False" shown as a check box
    Password,   // shown masked
    Memo
};

// Fixed bands stay in place while the middle band scrolls sideways.
enum class Band { Left, Middle, Right };

enum class FooterKind { None, Sum, Count };

// A row of a grid that stands out: its text in a colour of its own, with a
// tool tip saying why (expired goods in red).
struct RowMark
{
    QColor color;
    QString tip;
};

// One column of a DataGrid or a DataSetModel.
struct GridColumn
{
    QString field;            // dataset column name
    QString caption;          // empty: the column shows its field name
    ColumnKind kind = ColumnKind::Text;
    int width = 100;
    bool visible = true;
    bool editable = false;    // in-place editing (only when the grid is not read-only)
    Band band = Band::Middle;
    // Decimals of a ColumnKind::Number column; ValueDecimals: as many as the
    // value needs ("18", "1,5"), none for a whole number.
    static constexpr int ValueDecimals = -1;
    int decimals = 2;
    FooterKind footer = FooterKind::None;
    QString footerPattern;    // e.g. "Satır: ,0" or ",0.00 ;-,0.00 "; empty: the column's own format
    // A sum shown only while the rows counted share one value of the column
    // of this field (kilograms and pieces make no total); empty: always.
    QString sumOnlyWhenOne;
    // Lookup editor and display: the cell holds a key and shows lookupSet's
    // lookupDisplay column for the row whose lookupKey column holds that key.
    db::DataSet* lookupSet = nullptr;
    QString lookupKey;
    QString lookupDisplay;
    bool sortable = false;    // a click on the header sorts by this column
    bool filterable = false;  // the header offers a drop-down of the column's values
    bool focusable = true;    // false: keyboard navigation passes the column by
    Qt::Alignment alignment = {};  // none: numbers right, checks and icons centred, text left
    QColor background;             // invalid: the grid's own
    // ColumnKind::Icon: the icon for each value's text ("0", "1"), with the
    // text shown as its tool tip in iconTips. Any other column shows the
    // icon of its stored value (a lookup's key) beside its text.
    QHash<QString, QIcon> icons;
    QHash<QString, QString> iconTips;

    QString displayCaption() const { return caption.isEmpty() ? field : caption; }

    // Chained settings on a column made by gridColumn().
    GridColumn& inBand(Band b) { band = b; return *this; }
    GridColumn& hidden() { visible = false; return *this; }
    GridColumn& editableCell() { editable = true; return *this; }
    GridColumn& withDecimals(int d) { decimals = d; return *this; }
    GridColumn& withFooter(FooterKind kind, const QString& pattern = {}) { footer = kind; footerPattern = pattern; return *this; }
    GridColumn& sumWhenOneValueOf(const QString& field) { sumOnlyWhenOne = field; return *this; }
    GridColumn& withLookup(db::DataSet* set, const QString& key, const QString& display)
    {
        lookupSet = set; lookupKey = key; lookupDisplay = display; return *this;
    }
    GridColumn& sortableByHeader() { sortable = true; return *this; }
    GridColumn& filterableByHeader() { filterable = true; return *this; }
    GridColumn& skippedByKeyboard() { focusable = false; return *this; }
    GridColumn& aligned(Qt::Alignment a) { alignment = a; return *this; }
    GridColumn& withBackground(const QColor& color) { background = color; return *this; }
    GridColumn& withIcon(const QString& value, const QIcon& icon, const QString& tip = {})
    {
        icons.insert(value, icon); iconTips.insert(value, tip); return *this;
    }
};

// The one way columns are made: field, caption, kind and width, then the
// chained settings above, e.g.
//   gridColumn("MIKTAR", "Miktar", ColumnKind::Quantity, 80).editableCell().withFooter(FooterKind::Sum)
inline GridColumn gridColumn(const QString& field, const QString& caption, ColumnKind kind = ColumnKind::Text,
                             int width = 100)
{
    GridColumn c;
    c.field = field;
    c.caption = caption;
    c.kind = kind;
    c.width = width;
    return c;
}

} // namespace kesif::ui
