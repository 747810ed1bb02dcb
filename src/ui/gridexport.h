#pragma once

#include "ui/gridcolumn.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace kesif::ui {

class DataSetModel;

// The export of a DataGrid's rows to an Excel 97-2003 (.xls) or an Excel
// (.xlsx) file, under the
// columns' captions. Numbers stay numbers (with the decimals the column
// shows), dates dates and times times; lookup columns and every other kind go
// out as the text the grid shows.
class GridExport
{
public:
    // columns: the grid's columns, one for each column of the model.
    GridExport(const DataSetModel* model, const QList<GridColumn>& columns);

    // What one cell goes out as; null for an empty cell.
    QVariant value(int row, int logical) const;
    // Writes the model rows in that order with the logical columns in that order.
    bool writeXls(const QString& path, const QList<int>& columns, const QList<int>& rows, QString* error) const;
    // The same as an .xlsx workbook: every row on one sheet (up to Excel's
    // 1,048,576), numbers as numbers, dates as dates.
    bool writeXlsx(const QString& path, const QList<int>& columns, const QList<int>& rows, QString* error) const;

private:
    const DataSetModel* m_model;
    QList<GridColumn> m_columns;
};

} // namespace kesif::ui
