#pragma once

#include <QObject>
#include <QStringList>

namespace kesif::ui {

class DataSetModel;
class GridBands;
class GridFilterProxy;
class GridNavigator;

// Sorting and filtering of a DataGrid's rows through its proxy: sorting by a
// column (a click on a sortable header turns the order round), header
// filters with the values to choose from, and the filter row. Each reads
// every row of the dataset first. After a filter changes, the current row
// stays when it is still shown; otherwise the first shown row takes its place.
// Columns here are logical columns.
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
    void headerClicked(int logical);
    // The headers show the proxy's sorting.
    void syncSortIndicators();

    // The distinct shown texts of a column over every row, in the column's sort order.
    QStringList values(int logical);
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
    void scrollToCurrent();

    GridBands* m_bands;
    GridNavigator* m_navigator;
    GridFilterProxy* m_proxy;
    DataSetModel* m_model;
};

} // namespace kesif::ui
