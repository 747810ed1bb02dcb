#pragma once

#include "ui/gridcolumn.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>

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
    // What a cell holding that dataset value goes out as.
    QVariant valueOf(int logical, const QVariant& raw) const;

    // Rows as they come, for a file written while they are read: `next` fills
    // in the dataset values of one row (one per model column) and says Row,
    // or says End or Cancelled.
    enum class Step { Row, End, Cancelled };
    using RowSource = std::function<Step(QVector<QVariant>& raw)>;
    // Writes an .xlsx workbook for a name ending in ".xlsx", else an .xls one.
    // A cancelled export leaves no file behind (a file that was there
    // stays); it gives false with an empty error.
    bool write(const QString& path, const QList<int>& columns, const RowSource& next, QString* error) const;

private:
    const DataSetModel* m_model;
    QList<GridColumn> m_columns;
};

} // namespace kesif::ui
