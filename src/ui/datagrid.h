#pragma once

#include "ui/gridcolumn.h"

#include <QList>
#include <QMetaObject>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QModelIndex;
class QLineEdit;
class QTableView;

namespace kesif {
class NumberFormat;
}

namespace kesif::ui {

class DataSetModel;
class GridBands;
class GridFilterProxy;
class GridFooter;
class GridNavigator;
class GridSortFilter;

// The grid of the list and editing windows, over one db::DataSet.
//
// Three views share one model and one selection model: the left and right
// fixed bands sit beside the middle band, which alone scrolls sideways; all
// three scroll up and down together. A footer under the views shows counts and
// sums, a filter row over them (when switched on) filters by typed text, and
// headers of filterable columns offer a drop-down of the column's values.
//
// Column indexes of this class are positions in the grid's column order: the
// left band, then the middle band, then the right band, each as the user has
// arranged it; hidden columns keep their positions.
//
// Rows: the model reads rows as the views need them, so a dataset of a million
// rows opens at once. While not every row is read, the database answers for
// the rest: a footer's counts and sums, the values of a header filter,
// whether an incremental search can find a row further on (it then reads up
// to it), sorting (the dataset reads its rows again in that order) and the
// export (from a cursor of its own). Filtering, Ctrl+End, and whatever the
// database cannot answer (lookup columns, a select that cannot be a derived
// table) read every row, behind a progress window that can stop it.
//
// The grid's work is done by its parts: GridBands (views, strips, scroll bars
// and the columns' arrangement), GridFooter, GridNavigator (keys and
// incremental search), GridSortFilter, GridLayoutFile and GridExport.
class DataGrid : public QWidget
{
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    void setDataSet(db::DataSet* ds, const QList<GridColumn>& columns, NumberFormat* money, NumberFormat* quantity);
    db::DataSet* dataSet() const;
    DataSetModel* model() const { return m_model; }
    // The middle band's view; its model is a proxy over model().
    QTableView* view() const;
    QTableView* bandView(Band band) const;

    void setReadOnly(bool readOnly);
    bool isReadOnly() const;
    // Enter moves to the next cell (after the last cell, to the first cell of
    // the next row); otherwise Enter activates the row.
    void setEnterMovesToNextCell(bool on);
    // An editable cell opens its editor as soon as it becomes current, by a
    // click or by the keyboard (no F2 or double click needed).
    void setEditorAlwaysShown(bool on);
    void setStriped(bool on);
    void setHorizontalLinesOnly(bool on);
    void setMultiSelect(bool on);
    // Rows that stand out (see DataSetModel::setRowMark), by dataset row.
    void setRowMark(std::function<std::optional<RowMark>(int row)> mark);
    // Dataset rows of the selected rows, ascending.
    QList<int> selectedRows() const;
    // Dataset rows of every row the grid shows (what its filters let
    // through), in the shown order; every row is read first, behind the
    // progress window. Nothing when the user stops the reading.
    std::optional<QList<int>> shownRows();
    // Selects exactly these dataset rows, whole rows; the current row stays.
    void setSelectedRows(const QList<int>& rows);
    // A row indicator at the left of the middle band's rows; a click on it
    // emits rowIndicatorClicked.
    void setRowIndicator(bool on);
    // The dataset's current row, -1 without one.
    int currentRow() const;
    // Position of the current cell's column, -1 without a current cell.
    int currentColumn() const;
    void setCurrentColumn(int i);

    int columnCount() const;
    QString columnCaption(int i) const;
    QString columnField(int i) const;
    bool isColumnVisible(int i) const;
    void setColumnVisible(int i, bool visible);
    int columnWidth(int i) const;
    void setColumnWidth(int i, int width);
    // First column showing that dataset field (case-insensitive), -1 when none.
    int columnIndex(const QString& field) const;
    // A menu on the header to show and hide columns.
    void setHeaderColumnMenu(bool on);

    // The footer of a column: its count or sum through its footer pattern (or
    // the column's own format); null for a column without a footer. Counts and
    // sums cover the rows the filters let through.
    QString footerText(int i) const;
    // When the database cannot give the counts and sums, cover the rows read
    // so far instead of reading every row (the count then carries a "+"
    // while more remain): for lists too long to read whole.
    void setFooterOverReadRows(bool on);

    void sortByColumn(int i, Qt::SortOrder order);
    void clearSort();
    int sortColumn() const;  // -1 when not sorted
    Qt::SortOrder sortOrder() const;

    // Header filters: the distinct shown values of a column over every row
    // ("" for empty cells), and the value its rows must show.
    // At most GridSortFilter::MaxValues from the database: cut tells when there are more.
    QStringList columnFilterValues(int i, bool* cut = nullptr);
    void setColumnFilter(int i, const QString& value);
    void clearColumnFilter(int i);
    bool isColumnFiltered(int i) const;
    QString columnFilter(int i) const;
    // The filter row: one edit per visible column; a row stays when the text it
    // shows in each column contains what was typed there, ignoring case.
    void setFilterRowVisible(bool visible);
    bool isFilterRowVisible() const;
    void setFilterRowPrompt(const QString& prompt);
    void setFilterRowText(int i, const QString& text);
    QString filterRowText(int i) const;
    QLineEdit* filterRowEdit(int i) const;
    // Clears the header filters and the filter row.
    void clearFilter();

    // What incremental search has gathered; typing adds to it, a pause or a
    // move to another cell starts over.
    QString incrementalSearchText() const;
    void resetIncrementalSearch();

    // Column order, widths, visibility and sorting. A file that is missing or
    // cannot be read leaves the grid as it is and gives false.
    bool saveLayout(const QString& path) const;
    bool restoreLayout(const QString& path);
    // The list windows' convention: nothing happens while Shift is held.
    void restoreLayoutUnlessShift(const QString& path);
    void saveLayoutUnlessShift(const QString& path) const;
    // Where the Shift test reads the keyboard (the real keyboard by default).
    void setKeyboardModifiersQuery(std::function<Qt::KeyboardModifiers()> query);

    // Every row the filters let through, in the shown order, with the visible
    // columns and their captions; numbers stay numbers, dates dates. A name
    // ending in ".xlsx" gets an .xlsx workbook, any other an .xls one. A long
    // export shows a progress window; stopped there, it gives false with an
    // empty error and leaves no half file.
    bool exportToXls(const QString& path, QString* error = nullptr);
    // "Excel'e Aktar": asks for the file, writes it, shows a failure.
    void exportWithDialog(QWidget* parent);

signals:
    void rowActivated(int row);
    void currentRowChanged(int row);
    void columnVisibilityChanged(int i);
    // A row's indicator was clicked (the dataset row).
    void rowIndicatorClicked(int row);

private:
    QList<GridColumn> widenedForNumbers(QList<GridColumn> columns, NumberFormat* money,
                                        NumberFormat* quantity) const;
    void onDataSetReset();
    void onCurrentChanged(const QModelIndex& current);
    void showFilterMenu(int logical, const QPoint& globalPos);
    void showColumnMenu(const QPoint& globalPos);

    DataSetModel* m_model;
    GridFilterProxy* m_proxy;
    GridFooter* m_footer;
    GridBands* m_bands = nullptr;
    GridNavigator* m_navigator = nullptr;
    GridSortFilter* m_sortFilter = nullptr;
    QList<QMetaObject::Connection> m_dataSetConnections;
    std::function<Qt::KeyboardModifiers()> m_modifierQuery;
};

} // namespace kesif::ui
