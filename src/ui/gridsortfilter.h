#pragma once

#include <QObject>
#include <QStringList>

namespace kesif::ui {

class DataSetModel;
class GridBands;
class GridFilterProxy;
class GridNavigator;

// Sorting and filtering of a DataGrid's rows: sorting by a column (a click on
// a sortable header turns the order round), header filters with the values to
// choose from, and the filter row. After a filter changes, the current row
// stays when it is still shown; otherwise the first shown row takes its place.
// Columns here are logical columns.
//
// A dataset not read to its end is sorted by the database: it reads its rows
// again in the column's order (columns of the select only; lookup columns and
// memos are sorted here, after every row is read). The values of a header
// filter come from the database too; filtering itself needs every row here,
// read behind a progress window that can stop it (a stopped read leaves the
// filter off).
class GridSortFilter : public QObject
{
    Q_OBJECT
public:
    GridSortFilter(GridBands* bands, GridNavigator* navigator, GridFilterProxy* proxy, DataSetModel* model,
                   QObject* parent = nullptr);

    // No sorting, no filters, empty filter row edits.
    void clear();

    void sort(int logical, Qt::SortOrder order);
    void clearSort();
    // The column the rows are sorted by (here or by the database), -1 for none.
    int sortColumn() const;
    Qt::SortOrder sortOrder() const;
    void headerClicked(int logical);
    // The dataset read its rows again: a new select comes in the database's
    // own order, so the grid's sorting is put back on it.
    void dataSetReset();
    // The headers show the sorting.
    void syncSortIndicators();

    // The distinct shown texts of a column over every row, in the column's
    // sort order; at most MaxValues of them from the database (cut tells).
    static constexpr int MaxValues = 1000;
    QStringList values(int logical, bool* cut = nullptr);
    void setValueFilter(int logical, const QString& value);
    void clearValueFilter(int logical);
    // The filter row: its edit shows the text, the rows follow.
    void setFilterRowText(int logical, const QString& text);
    void applyTextFilter(int logical, const QString& text);
    void clearFilters();
    // Header drop-down buttons of filterable columns, lit where a filter holds.
    void updateHeaderFilterState();

private:
    void afterFilterChange();
    bool sortInDatabase(int logical, Qt::SortOrder order);
    // Every row of the dataset, read behind a progress window; false when stopped.
    bool fetchAllRows();
    void scrollToCurrent();

    GridBands* m_bands;
    GridNavigator* m_navigator;
    GridFilterProxy* m_proxy;
    DataSetModel* m_model;
    // The sorting the user chose, here or by the database.
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_resorting = false;
};

} // namespace kesif::ui
