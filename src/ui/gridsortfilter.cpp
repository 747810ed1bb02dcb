#include "ui/gridsortfilter.h"

#include "ui/datagrid_proxy.h"
#include "ui/datagrid_view.h"
#include "ui/datasetmodel.h"
#include "ui/gridbands.h"
#include "ui/gridnavigator.h"

#include <QItemSelectionModel>
#include <QLineEdit>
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

void GridSortFilter::sort(int logical, Qt::SortOrder order)
{
    m_model->fetchAll();
    m_proxy->sort(logical, order);
    syncSortIndicators();
    scrollToCurrent();
}

void GridSortFilter::clearSort()
{
    m_proxy->sort(-1);
    syncSortIndicators();
}

void GridSortFilter::syncSortIndicators()
{
    m_bands->setSortIndicator(m_proxy->sortColumn(), m_proxy->sortOrder());
}

void GridSortFilter::headerClicked(int logical)
{
    const QList<GridColumn>& columns = m_bands->columns();
    if (logical >= 0 && logical < columns.size() && columns[logical].sortable) {
        const bool ascending = m_proxy->sortColumn() == logical && m_proxy->sortOrder() == Qt::AscendingOrder;
        sort(logical, ascending ? Qt::DescendingOrder : Qt::AscendingOrder);
    } else {
        // The header moves its indicator on any click; put it back.
        syncSortIndicators();
    }
}

// ---- Filters ----

QStringList GridSortFilter::values(int logical)
{
    m_model->fetchAll();
    // One row for each shown text, sorted as the column sorts.
    QSet<QString> seen;
    QList<int> rows;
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
    m_model->fetchAll();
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
    if (!text.isEmpty())
        m_model->fetchAll();
    m_proxy->setTextFilter(logical, text);
    afterFilterChange();
}

void GridSortFilter::clearFilters()
{
    m_proxy->clearFilters();
    m_bands->clearFilterRow();
    m_bands->link()->showDataSetRow();
    afterFilterChange();
}

void GridSortFilter::afterFilterChange()
{
    updateHeaderFilterState();
    // The current row may be filtered out: the first row shown takes its place.
    QItemSelectionModel* selection = m_bands->selection();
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
    for (int l = 0; l < columns.size(); ++l) {
        if (columns[l].filterable)
            filterable.insert(l);
        if (m_proxy->hasValueFilter(l))
            filtered.insert(l);
    }
    m_bands->setHeaderFilterState(filterable, filtered);
}

} // namespace kesif::ui
