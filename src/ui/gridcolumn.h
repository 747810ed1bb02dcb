#pragma once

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
    Number,     // fixed decimals (GridColumn::decimals) with thousands separators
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
    int decimals = 2;         // for ColumnKind::Number
    FooterKind footer = FooterKind::None;
    QString footerPattern;    // e.g. "Satır: ,0" or ",0.00 ;-,0.00 "; empty: the column's own format
    // Lookup editor and display: the cell holds a key and shows lookupSet's
    // lookupDisplay column for the row whose lookupKey column holds that key.
    db::DataSet* lookupSet = nullptr;
    QString lookupKey;
    QString lookupDisplay;
    bool sortable = false;    // a click on the header sorts by this column
    bool filterable = false;  // the header offers a drop-down of the column's values
    bool focusable = true;    // false: keyboard navigation passes the column by

    QString displayCaption() const { return caption.isEmpty() ? field : caption; }
};

} // namespace kesif::ui
