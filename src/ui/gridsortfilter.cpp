/*
 * Keeps a grid's sorting and filters, choosing between the database and the proxy. A sort goes to
 * the dataset as an order on its field when that is possible; otherwise every row is read and the
 * proxy sorts. Filters always read every row first, then set proxy filters. m_sortColumn and
 * m_sortOrder hold the user's choice so that dataSetReset can put it back after a reload, and
 * m_resorting keeps that from recursing. sortColumn and sortOrder report the sorting in effect,
 * the proxy's first, then the dataset's order field.
 */
#include "ui/gridsortfilter.h"

#include "ui/datagrid_proxy.h"
#include "ui/datagrid_view.h"
#include "db/dataset.h"
#include "db/dberror.h"
#include "ui/datasetmodel.h"
#include "ui/fetchprogress.h"
#include "ui/gridbands.h"
#include "ui/gridnavigator.h"
#include "ui/gridqueries.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QSet>

#include <algorithm>

namespace kesif::ui {

GridSortFilter::GridSortFilter(GridBands* bands, GridNavigator* navigator, GridFilterProxy* proxy,
                               DataSetModel* model, QObject* parent)
    : QObject(parent), m_bands(bands), m_navigator(navigator), m_proxy(proxy), m_model(model)
{
}

void GridSortFilter::clear()
{
    // With -1, dataSetReset no longer sorts again after a reload.
    m_sortColumn = -1;
    m_proxy->clearFilters();
    m_proxy->sort(-1);
    m_bands->clearFilterRow();
}

void GridSortFilter::scrollToCurrent()
{
    const QModelIndex current = m_bands->selection()->currentIndex();
    if (current.isValid())
        m_bands->viewFor(current.column())->scrollTo(current);
}

// ---- Sorting ----

bool GridSortFilter::fetchAllRows()
{
    return fetchWithProgress(m_model->dataSet(), m_bands);
}

bool GridSortFilter::sortInDatabase(int logical, Qt::SortOrder order)
{
    db::DataSet* ds = m_model->dataSet();
    // Filtering in the proxy needs every row in memory. Lookup columns, and fields plainField
    // refuses (memos, blobs, in-memory or fully read datasets), are sorted by the proxy instead.
    if (m_proxy->isFiltering() || m_model->column(logical).lookupSet
        || gridqueries::plainField(m_model, logical).isEmpty())
        return false;
    try {
        ds->setOrder(m_model->column(logical).field, order == Qt::DescendingOrder);
    } catch (const db::DbError&) {
        return false;  // a select the database cannot order as a derived table
    }
    return true;
}

void GridSortFilter::sort(int logical, Qt::SortOrder order)
{
    m_sortColumn = logical;
    m_sortOrder = order;
    if (sortInDatabase(logical, order)) {
        // The proxy's own sort is dropped so the database's order shows through.
        m_proxy->sort(-1);
    } else {
        // When the read is stopped, nothing is sorted again and the indicators are left as they
        // were.
        if (!fetchAllRows())
            return;
        m_proxy->sort(logical, order);
    }
    syncSortIndicators();
    // The dataset's row is made current again in its new place, then scrolled into view.
    m_bands->link()->showDataSetRow();
    scrollToCurrent();
}

void GridSortFilter::dataSetReset()
{
    const db::DataSet* ds = m_model->dataSet();
    // Sorts again only when the reload lost the chosen sort. It skips while already sorting again,
    // with no choice made, with the column gone, with a closed dataset, when the proxy sorts, or
    // when the database order already matches.
    if (m_resorting || m_sortColumn < 0 || m_sortColumn >= m_model->columns().size() || !ds || !ds->isOpen()
        || m_proxy->sortColumn() >= 0 || sortColumn() == m_sortColumn)
        return;
    // sort may reload the dataset and bring this method back; the flag makes that nested call
    // return at once.
    const QScopedValueRollback guard(m_resorting, true);
    sort(m_sortColumn, m_sortOrder);
}

void GridSortFilter::clearSort()
{
    m_sortColumn = -1;
    m_proxy->sort(-1);
    db::DataSet* ds = m_model->dataSet();
    // Only a dataset read from the database with an order set is read again without one.
    if (ds && !ds->isInMemory() && !ds->orderField().isEmpty())
        ds->setOrder({});
    syncSortIndicators();
}

int GridSortFilter::sortColumn() const
{
    if (m_proxy->sortColumn() >= 0)
        return m_proxy->sortColumn();
    const db::DataSet* ds = m_model->dataSet();
    if (!ds || ds->orderField().isEmpty())
        return -1;
    // The database's order field is matched, ignoring case, to the first column without a lookup
    // that shows it. A field shown twice reports its first column.
    for (int l = 0; l < m_model->columns().size(); ++l) {
        const GridColumn& c = m_model->column(l);
        if (!c.lookupSet && c.field.compare(ds->orderField(), Qt::CaseInsensitive) == 0)
            return l;
    }
    return -1;
}

Qt::SortOrder GridSortFilter::sortOrder() const
{
    if (m_proxy->sortColumn() >= 0)
        return m_proxy->sortOrder();
    const db::DataSet* ds = m_model->dataSet();
    // With no dataset, the order is ascending.
    return ds && ds->orderDescending() ? Qt::DescendingOrder : Qt::AscendingOrder;
}

void GridSortFilter::syncSortIndicators()
{
    m_bands->setSortIndicator(sortColumn(), sortOrder());
}

void GridSortFilter::headerClicked(int logical)
{
    const QList<GridColumn>& columns = m_bands->columns();
    if (logical >= 0 && logical < columns.size() && columns[logical].sortable) {
        // Clicking the column already sorted ascending sorts it descending. Any other click, on a
        // new column or one already descending, sorts ascending.
        const bool ascending = sortColumn() == logical && sortOrder() == Qt::AscendingOrder;
        sort(logical, ascending ? Qt::DescendingOrder : Qt::AscendingOrder);
    } else {
        // The header moves its indicator on any click; put it back.
        syncSortIndicators();
    }
}

// ---- Filters ----

QStringList GridSortFilter::values(int logical, bool* cut)
{
    if (cut)
        *cut = false;
    // A long list not read to its end: the values come from the database.
    if (const auto stored = gridqueries::distinctValues(m_model, logical, MaxValues, cut)) {
        // Values are ordered by the proxy's own comparison. Different stored values can show the
        // same text, so only the first of each shown text is kept.
        QList<QVariant> sorted = *stored;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [this, logical](const QVariant& a, const QVariant& b) { return m_proxy->valueLess(logical, a, b); });
        QSet<QString> seen;
        QStringList values;
        for (const QVariant& v : std::as_const(sorted)) {
            const QString text = m_model->displayTextOf(logical, v);
            if (!seen.contains(text)) {
                seen.insert(text);
                values << text;
            }
        }
        return values;
    }
    // Falls back to reading every row; when that is stopped, the list is empty.
    if (!fetchAllRows())
        return {};
    // One row for each shown text, sorted as the column sorts.
    QSet<QString> seen;
    QList<int> rows;
    // Keeps the first model row of each shown text over all model rows, filtered or not, so rows
    // can be ordered by the proxy's comparison of their values.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QString text = m_model->displayText(row, logical);
        if (!seen.contains(text)) {
            seen.insert(text);
            rows << row;
        }
    }
    std::sort(rows.begin(), rows.end(), [this, logical](int a, int b) { return m_proxy->valueLess(logical, a, b); });
    QStringList values;
    for (int row : std::as_const(rows))
        values << m_model->displayText(row, logical);
    return values;
}

void GridSortFilter::setValueFilter(int logical, const QString& value)
{
    // A stopped read leaves the filter as it was.
    if (!fetchAllRows())
        return;
    m_proxy->setValueFilter(logical, value);
    afterFilterChange();
}

void GridSortFilter::clearValueFilter(int logical)
{
    m_proxy->clearValueFilter(logical);
    afterFilterChange();
}

void GridSortFilter::setFilterRowText(int logical, const QString& text)
{
    if (QLineEdit* edit = m_bands->filterRowEdit(logical))
        edit->setText(text);
    applyTextFilter(logical, text);
}

void GridSortFilter::applyTextFilter(int logical, const QString& text)
{
    // An empty text clears the filter without reading any rows.
    if (!text.isEmpty() && !fetchAllRows()) {
        // Stopped: the edit goes back to the filter that holds.
        if (QLineEdit* edit = m_bands->filterRowEdit(logical)) {
            // Blocking the edit's signals lets its old text come back without emitting change
            // signals.
            const QSignalBlocker blocker(edit);
            edit->setText(m_proxy->textFilter(logical));
        }
        return;
    }
    m_proxy->setTextFilter(logical, text);
    afterFilterChange();
}

void GridSortFilter::clearFilters()
{
    m_proxy->clearFilters();
    m_bands->clearFilterRow();
    // The dataset's row is tried as current before afterFilterChange checks for a current cell.
    m_bands->link()->showDataSetRow();
    afterFilterChange();
}

void GridSortFilter::afterFilterChange()
{
    updateHeaderFilterState();
    // The current row may be filtered out: the first row shown takes its place.
    QItemSelectionModel* selection = m_bands->selection();
    // With no current cell, the dataset's row is tried first. Only if there is still none, and
    // rows are shown, does row 0 become current, in the first navigable column or in column 0,
    // with no editor opened.
    if (!selection->currentIndex().isValid())
        m_bands->link()->showDataSetRow();
    if (!selection->currentIndex().isValid() && m_proxy->rowCount() > 0) {
        const QList<int> navigable = m_bands->navigableColumns();
        m_navigator->goToCell(m_proxy->index(0, navigable.isEmpty() ? 0 : navigable.first()), false);
    }
    scrollToCurrent();
}

void GridSortFilter::updateHeaderFilterState()
{
    const QList<GridColumn>& columns = m_bands->columns();
    QSet<int> filterable, filtered;
    // Only value filters light a header; text filters from the filter row do not.
    for (int l = 0; l < columns.size(); ++l) {
        if (columns[l].filterable)
            filterable.insert(l);
        if (m_proxy->hasValueFilter(l))
            filtered.insert(l);
    }
    m_bands->setHeaderFilterState(filterable, filtered);
}

} // namespace kesif::ui
