/*
 * Shows one dataset as a banded grid and gives callers a column API in shown positions. The
 * constructor builds the model, the filter proxy and the footer first, then the bands, the
 * navigator and the sort-and-filter part, which take pointers to them, and wires their signals.
 * Almost every public method turns a position into a logical column index through
 * m_bands->logical(), or back through position(), then hands the work to one part. setDataSet
 * drops the previous dataset's connections and makes new ones; the data-bound methods depend on
 * it.
 */
#include "ui/datagrid.h"

#include "core/numberformat.h"
#include "db/dataset.h"
#include "db/dberror.h"
#include "db/query.h"
#include "ui/datagrid_proxy.h"
#include "ui/datagrid_view.h"
#include "ui/datasetmodel.h"
#include "ui/dialogs.h"
#include "ui/fetchprogress.h"
#include "ui/gridbands.h"
#include "ui/gridexport.h"
#include "ui/gridfooter.h"
#include "ui/gridlayoutfile.h"
#include "ui/gridnavigator.h"
#include "ui/gridsortfilter.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QGuiApplication>
#include <QLocale>
#include <QItemSelectionModel>
#include <QMenu>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kesif::ui {

namespace {

// Default for m_modifierQuery and what setKeyboardModifiersQuery falls back to; it asks for the
// keys held now, not those of the last event.
Qt::KeyboardModifiers realKeyboardModifiers()
{
    return QGuiApplication::queryKeyboardModifiers();
}

} // namespace

DataGrid::DataGrid(QWidget* parent)
    : QWidget(parent)
    , m_model(new DataSetModel(this))
    , m_proxy(new GridFilterProxy(m_model, this))
    , m_footer(new GridFooter(m_model, m_proxy, this))
    , m_modifierQuery(realKeyboardModifiers)
{
    // The hooks read m_navigator when they are called, not now, so the bands may hold them
    // although the navigator is made only after the bands.
    GridViewHooks hooks;
    hooks.moveCell = [this](CellMove move, Qt::KeyboardModifiers m) { return m_navigator->moveCell(move, m); };
    hooks.enterPressed = [this] { return m_navigator->enterPressed(); };
    hooks.typed = [this](const QString& text) { m_navigator->typed(text); };
    hooks.searching = [this] { return m_navigator->isSearching(); };
    hooks.editNextCell = [this](bool forward) { m_navigator->editNextCell(forward); };
    GridFooter* footer = m_footer;
    // The footer pointer is copied into the lambdas, so the bands get footer text and alignment by
    // logical column without knowing GridFooter.
    const GridBands::FooterSource footerSource{[footer](int logical) { return footer->text(logical); },
                                               [footer](int logical) { return footer->alignment(logical); }};

    // Order matters: the navigator is given the bands, and the sort-and-filter part is given both,
    // so each must exist first.
    m_bands = new GridBands(m_proxy, m_model, hooks, footerSource, this);
    m_navigator = new GridNavigator(m_bands, m_proxy, m_model, this);
    m_sortFilter = new GridSortFilter(m_bands, m_navigator, m_proxy, m_model, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_bands);
    // Focus given to the grid goes to the middle band until onCurrentChanged moves the proxy to
    // the band of the current cell.
    setFocusProxy(m_bands->view(Band::Middle));

    connect(m_bands, &GridBands::filterButtonClicked, this, &DataGrid::showFilterMenu);
    connect(m_bands, &GridBands::headerClicked, m_sortFilter, &GridSortFilter::headerClicked);
    connect(m_bands, &GridBands::columnMenuRequested, this, &DataGrid::showColumnMenu);
    connect(m_bands, &GridBands::filterRowEdited, m_sortFilter, &GridSortFilter::applyTextFilter);
    connect(m_bands, &GridBands::rowActivated, this, &DataGrid::rowActivated);
    connect(m_navigator, &GridNavigator::rowActivated, this, &DataGrid::rowActivated);
    connect(m_footer, &GridFooter::changed, m_bands, &GridBands::repaintFooters);
    // One selection model serves the bands, so this single connection sees every move of the
    // current cell.
    connect(m_bands->selection(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { onCurrentChanged(current); });
}

DataGrid::~DataGrid() = default;

// ---- Data set and columns ----

// Number columns are at least as wide as a value of eight whole digits in
// their format (99.999.999,99), so a million shows whole.
QList<GridColumn> DataGrid::widenedForNumbers(QList<GridColumn> columns, NumberFormat* money,
                                              NumberFormat* quantity) const
{
    // Widths are measured in the middle view's font.
    const QFontMetrics metrics(view()->font());
    constexpr double sample = 99999999.0;
    for (GridColumn& c : columns) {
        QString text;
        // With two decimals the money sample is 99999999 + 1 - 0.01 = 99999999.99, formatted by
        // the column's own format; plain numbers use the locale with the column's decimals. A
        // column of another kind, or a money or quantity column whose format is null, keeps its
        // width.
        if (c.kind == ColumnKind::Money && money)
            text = money->format(sample + 1.0 - std::pow(10.0, -money->decimals()));
        else if (c.kind == ColumnKind::Quantity && quantity)
            text = quantity->format(sample + 1.0 - std::pow(10.0, -quantity->decimals()));
        else if (c.kind == ColumnKind::Number)
            text = QLocale().toString(sample, 'f', c.decimals);
        // Two average characters are added as margin: a text 90 px wide in a font whose average
        // character is 7 px makes the column at least 104 px, and a wider given width stays.
        if (!text.isEmpty())
            c.width = std::max(c.width, metrics.horizontalAdvance(text) + 2 * metrics.averageCharWidth());
    }
    return columns;
}

void DataGrid::setDataSet(db::DataSet* ds, const QList<GridColumn>& givenColumns, NumberFormat* money,
                          NumberFormat* quantity)
{
    // Widening works on a copy, so the caller's list is unchanged.
    const QList<GridColumn> columns = widenedForNumbers(givenColumns, money, quantity);
    // Sort and filter state is cleared first, before the new columns reach the bands.
    m_sortFilter->clear();
    // Dropping the old dataset's connections keeps its reset and row signals from reaching this
    // grid after the switch.
    for (const QMetaObject::Connection& c : std::as_const(m_dataSetConnections))
        disconnect(c);
    m_dataSetConnections.clear();
    m_bands->setColumns(columns);
    m_footer->setColumns(columns);
    // Asked only after the footer has the new columns.
    m_bands->setFooterShown(m_footer->isShown());
    m_model->setDataSet(ds, columns, money, quantity);
    if (ds) {
        // After the model's own handlers, so the model has finished its reset.
        m_dataSetConnections << connect(ds, &db::DataSet::reset, this, &DataGrid::onDataSetReset);
        m_dataSetConnections << connect(ds, &db::DataSet::currentRowChanged, this, &DataGrid::currentRowChanged);
    }

    // Column order, header filter marks and sort arrows are brought in line with the new columns
    // and the cleared sort.
    m_bands->showBuiltInOrder();
    m_sortFilter->updateHeaderFilterState();
    m_sortFilter->syncSortIndicators();
    // A footer that needs all rows, or an active filter, makes the model read every row now.
    if (m_footer->needsAllRows() || m_proxy->isFiltering())
        m_model->fetchAll();
    // Last, the views move to the dataset's current row, once the model holds the new dataset.
    m_bands->link()->showDataSetRow();
}

db::DataSet* DataGrid::dataSet() const
{
    return m_model->dataSet();
}

QTableView* DataGrid::view() const
{
    return m_bands->view(Band::Middle);
}

QTableView* DataGrid::bandView(Band band) const
{
    return m_bands->view(band);
}

void DataGrid::onDataSetReset()
{
    // Sorting and filtering here, and counts and sums the database cannot
    // give, need every row of a reopened dataset.
    if (m_footer->needsAllRows() || m_proxy->sortColumn() >= 0 || m_proxy->isFiltering())
        m_model->fetchAll();
    // Runs after any fetchAll above, so the sort-and-filter part sees every row that was needed;
    // the sort arrows are synced afterwards.
    m_sortFilter->dataSetReset();
    m_sortFilter->syncSortIndicators();
}

void DataGrid::onCurrentChanged(const QModelIndex& current)
{
    // The navigator hears of every change, including one to no current cell, before the early
    // return.
    m_navigator->currentChanged();
    if (!current.isValid())
        return;
    // The focus proxy follows the band holding the current column, so focus given to the grid
    // returns there.
    GridView* target = m_bands->viewFor(current.column());
    setFocusProxy(target);
    // Focus moves only when one of the bands already has it and the target is not editing, so a
    // change made from code does not pull focus from elsewhere or from an open editor.
    if (m_bands->ownsFocus() && !target->hasFocus() && !target->isEditing())
        target->setFocus();
}

int DataGrid::columnCount() const
{
    return m_bands->columns().size();
}

QString DataGrid::columnCaption(int i) const
{
    // logical() turns a shown position into an index of columns(); a negative result means no such
    // column, and each accessor here then gives its empty value.
    const int l = m_bands->logical(i);
    return l < 0 ? QString() : m_bands->columns()[l].displayCaption();
}

QString DataGrid::columnField(int i) const
{
    const int l = m_bands->logical(i);
    return l < 0 ? QString() : m_bands->columns()[l].field;
}

bool DataGrid::isColumnVisible(int i) const
{
    const int l = m_bands->logical(i);
    return l >= 0 && m_bands->columns()[l].visible;
}

void DataGrid::setColumnVisible(int i, bool visible)
{
    const int l = m_bands->logical(i);
    // An unknown position or an unchanged state emits nothing; the signal carries the position,
    // not the logical index.
    if (l < 0 || m_bands->columns()[l].visible == visible)
        return;
    m_bands->setColumnVisible(l, visible);
    emit columnVisibilityChanged(i);
}

int DataGrid::columnWidth(int i) const
{
    const int l = m_bands->logical(i);
    return l < 0 ? 0 : m_bands->columns()[l].width;
}

void DataGrid::setColumnWidth(int i, int width)
{
    const int l = m_bands->logical(i);
    // A zero or negative width is ignored.
    if (l < 0 || width <= 0)
        return;
    m_bands->setColumnWidth(l, width);
}

int DataGrid::columnIndex(const QString& field) const
{
    // Walks the shown order, so the result is a position; when two columns show the same field,
    // the first in that order wins.
    const QList<int> order = m_bands->orderedColumns();
    for (int i = 0; i < order.size(); ++i) {
        if (m_bands->columns()[order[i]].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void DataGrid::setFooterOverReadRows(bool on)
{
    m_footer->setOverReadRows(on);
}

void DataGrid::setHeaderColumnMenu(bool on)
{
    m_bands->setHeaderColumnMenu(on);
}

void DataGrid::showColumnMenu(const QPoint& globalPos)
{
    // The menu deletes itself when closed, and popup() does not block, so the lambdas capture the
    // position i by value.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (int i = 0; i < columnCount(); ++i) {
        QAction* action = menu->addAction(columnCaption(i));
        action->setCheckable(true);
        action->setChecked(isColumnVisible(i));
        // Each toggle goes through setColumnVisible, which emits columnVisibilityChanged.
        connect(action, &QAction::toggled, this, [this, i](bool on) { setColumnVisible(i, on); });
    }
    menu->popup(globalPos);
}

// ---- Behaviour ----

void DataGrid::setReadOnly(bool readOnly)
{
    m_model->setReadOnly(readOnly);
}

bool DataGrid::isReadOnly() const
{
    return m_model->isReadOnly();
}

void DataGrid::setRowMark(std::function<std::optional<RowMark>(int row)> mark)
{
    m_model->setRowMark(std::move(mark));
}

void DataGrid::setEditorAlwaysShown(bool on)
{
    m_bands->setEditorAlwaysShown(on);
}

void DataGrid::setEnterMovesToNextCell(bool on)
{
    m_navigator->setEnterMovesToNextCell(on);
    m_bands->setEnterMovesToNextCell(on);
}

void DataGrid::setStriped(bool on)
{
    m_bands->setStriped(on);
}

void DataGrid::setHorizontalLinesOnly(bool on)
{
    m_bands->setHorizontalLinesOnly(on);
}

void DataGrid::setMultiSelect(bool on)
{
    m_bands->setMultiSelect(on);
}

QList<int> DataGrid::selectedRows() const
{
    // A set, because ranges can cover the same rows in different columns: ranges over view rows
    // 2–3 and 3–5 give each of their dataset rows once.
    QSet<int> rows;
    const QItemSelection selection = m_bands->selection()->selection();
    for (const QItemSelectionRange& range : selection) {
        for (int r = range.top(); r <= range.bottom(); ++r) {
            // Each proxy row is turned into a dataset row through the bands' link; a negative
            // result is skipped.
            const int row = m_bands->link()->dataSetRow(m_proxy->index(r, range.left()));
            if (row >= 0)
                rows.insert(row);
        }
    }
    QList<int> sorted(rows.cbegin(), rows.cend());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

void DataGrid::setSelectedRows(const QList<int>& rows)
{
    QItemSelection selection;
    const int lastColumn = m_proxy->columnCount() - 1;
    for (int row : rows) {
        // A row the grid does not show gives an invalid index and is skipped; with no columns
        // nothing is selected.
        const QModelIndex index = m_bands->link()->viewIndex(row, 0);
        if (index.isValid() && lastColumn >= 0)
            selection.select(m_proxy->index(index.row(), 0), m_proxy->index(index.row(), lastColumn));
    }
    // ClearAndSelect replaces the whole selection, so an empty list clears it; the current index
    // is not touched.
    m_bands->selection()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void DataGrid::setRowIndicator(bool on)
{
    QHeaderView* header = m_bands->view(Band::Middle)->verticalHeader();
    header->setVisible(on);
    // The property marks a header that is already connected, so switching the indicator on again
    // adds no second handler; switching it off only hides the header.
    if (!on || header->property("kesifIndicator").toBool())
        return;
    header->setProperty("kesifIndicator", true);
    header->setSectionsClickable(true);
    connect(header, &QHeaderView::sectionClicked, this, [this](int viewRow) {
        // The clicked section is a proxy row, mapped to a dataset row before the signal.
        const int row = m_bands->link()->dataSetRow(m_proxy->index(viewRow, 0));
        if (row >= 0)
            emit rowIndicatorClicked(row);
    });
}

int DataGrid::currentRow() const
{
    const db::DataSet* ds = dataSet();
    // A missing or closed dataset gives -1.
    return ds && ds->isOpen() ? ds->currentRow() : -1;
}

int DataGrid::currentColumn() const
{
    const QModelIndex current = m_bands->selection()->currentIndex();
    // The selection's column is logical and is turned back into a position.
    return current.isValid() ? m_bands->position(current.column()) : -1;
}

void DataGrid::setCurrentColumn(int i)
{
    const int l = m_bands->logical(i);
    const QModelIndex current = m_bands->selection()->currentIndex();
    // Nothing happens for an unknown position or an empty grid.
    if (l < 0 || m_proxy->rowCount() == 0)
        return;
    // Keeps the current row, or uses row 0 when there is no current cell.
    m_navigator->goToCell(m_proxy->index(current.isValid() ? current.row() : 0, l), false);
}

QString DataGrid::footerText(int i) const
{
    return m_footer->text(m_bands->logical(i));
}

QString DataGrid::incrementalSearchText() const
{
    return m_navigator->searchText();
}

void DataGrid::resetIncrementalSearch()
{
    m_navigator->resetSearch();
}

// ---- Sorting ----

void DataGrid::sortByColumn(int i, Qt::SortOrder order)
{
    const int l = m_bands->logical(i);
    if (l >= 0)
        m_sortFilter->sort(l, order);
}

void DataGrid::clearSort()
{
    m_sortFilter->clearSort();
}

int DataGrid::sortColumn() const
{
    const int l = m_sortFilter->sortColumn();
    // The sort part keeps a logical column; callers get its position.
    return l < 0 ? -1 : m_bands->position(l);
}

Qt::SortOrder DataGrid::sortOrder() const
{
    return m_sortFilter->sortOrder();
}

// ---- Filters ----

QStringList DataGrid::columnFilterValues(int i, bool* cut)
{
    // cut is set to false first, so it reads false when the position is unknown and values() is
    // never asked.
    if (cut)
        *cut = false;
    const int l = m_bands->logical(i);
    return l < 0 ? QStringList() : m_sortFilter->values(l, cut);
}

void DataGrid::setColumnFilter(int i, const QString& value)
{
    const int l = m_bands->logical(i);
    if (l >= 0)
        m_sortFilter->setValueFilter(l, value);
}

void DataGrid::clearColumnFilter(int i)
{
    const int l = m_bands->logical(i);
    if (l >= 0)
        m_sortFilter->clearValueFilter(l);
}

bool DataGrid::isColumnFiltered(int i) const
{
    const int l = m_bands->logical(i);
    return l >= 0 && m_proxy->hasValueFilter(l);
}

QString DataGrid::columnFilter(int i) const
{
    const int l = m_bands->logical(i);
    return l < 0 ? QString() : m_proxy->valueFilter(l);
}

void DataGrid::setFilterRowVisible(bool visible)
{
    m_bands->setFilterRowShown(visible);
}

bool DataGrid::isFilterRowVisible() const
{
    return m_bands->isFilterRowShown();
}

void DataGrid::setFilterRowPrompt(const QString& prompt)
{
    m_bands->setFilterRowPrompt(prompt);
}

void DataGrid::setFilterRowText(int i, const QString& text)
{
    const int l = m_bands->logical(i);
    if (l >= 0)
        m_sortFilter->setFilterRowText(l, text);
}

QString DataGrid::filterRowText(int i) const
{
    const int l = m_bands->logical(i);
    return l < 0 ? QString() : m_proxy->textFilter(l);
}

QLineEdit* DataGrid::filterRowEdit(int i) const
{
    return m_bands->filterRowEdit(m_bands->logical(i));
}

void DataGrid::clearFilter()
{
    m_sortFilter->clearFilters();
}

void DataGrid::showFilterMenu(int logical, const QPoint& globalPos)
{
    // The bands report a logical column; the menu works in positions, like the public filter
    // methods it calls.
    const int i = m_bands->position(logical);
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // "(Tümü)" clears this column's filter.
    connect(menu->addAction(QStringLiteral("(Tümü)")), &QAction::triggered, this, [this, i] { clearColumnFilter(i); });
    const bool filtered = isColumnFiltered(i);
    const QString current = columnFilter(i);
    bool cut = false;
    const QStringList values = columnFilterValues(i, &cut);
    for (const QString& value : values) {
        // An empty value, standing for empty cells, is labelled "(Boş)" but filters by the empty
        // string.
        QAction* action = menu->addAction(value.isEmpty() ? QStringLiteral("(Boş)") : value);
        action->setCheckable(true);
        // Only the value equal to the active filter is checked; with no filter none is, even when
        // the empty string is among the values.
        action->setChecked(filtered && value == current);
        connect(action, &QAction::triggered, this, [this, i, value] { setColumnFilter(i, value); });
    }
    // When the values were cut at MaxValues, a disabled line says so, with the number formatted in
    // the locale.
    if (cut) {
        menu->addAction(QStringLiteral("(Yalnız ilk %1 değer)").arg(QLocale().toString(GridSortFilter::MaxValues)))
            ->setEnabled(false);
    }
    menu->popup(globalPos);
}

// ---- Layout file ----

bool DataGrid::saveLayout(const QString& path) const
{
    // Saves logical columns, the shown order and the sort's logical column; the result is
    // save()'s.
    return GridLayoutFile::of(m_bands->columns(), m_bands->orderedColumns(), m_sortFilter->sortColumn(),
                              m_sortFilter->sortOrder())
        .save(path);
}

bool DataGrid::restoreLayout(const QString& path)
{
    const std::optional<GridLayoutFile> file = GridLayoutFile::load(path);
    // A missing or unreadable file leaves the grid as it is.
    if (!file)
        return false;
    // before keeps the old columns so that changes in visibility can be found afterwards.
    const QList<GridColumn> before = m_bands->columns();
    QList<GridColumn> columns = before;
    // applyTo changes the copy and returns the new order; both go to the bands in one rearrange.
    const QList<int> order = file->applyTo(columns, m_bands->orderedColumns());
    m_bands->rearrange(columns, order);
    m_sortFilter->updateHeaderFilterState();

    // The sort is applied again on the rearranged columns, or cleared when sortColumn() gives a
    // negative value.
    const int sorted = file->sortColumn(columns);
    if (sorted >= 0)
        m_sortFilter->sort(sorted, file->sort->descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    else
        m_sortFilter->clearSort();

    // Compares by logical index, so this relies on rearrange keeping each column's index and the
    // list's length; each change is reported at the column's new position.
    for (int l = 0; l < before.size(); ++l) {
        if (before[l].visible != m_bands->columns()[l].visible)
            emit columnVisibilityChanged(m_bands->position(l));
    }
    return true;
}

void DataGrid::restoreLayoutUnlessShift(const QString& path)
{
    // Shift is read through m_modifierQuery, which setKeyboardModifiersQuery can replace.
    if (!(m_modifierQuery() & Qt::ShiftModifier))
        restoreLayout(path);
}

void DataGrid::saveLayoutUnlessShift(const QString& path) const
{
    if (!(m_modifierQuery() & Qt::ShiftModifier))
        saveLayout(path);
}

void DataGrid::setKeyboardModifiersQuery(std::function<Qt::KeyboardModifiers()> query)
{
    // An empty function brings back the real keyboard query, so m_modifierQuery is never empty.
    m_modifierQuery = query ? std::move(query) : realKeyboardModifiers;
}

// ---- Export ----

std::optional<QList<int>> DataGrid::shownRows()
{
    // Reads every row behind the progress window; a stop gives nullopt.
    if (!fetchWithProgress(dataSet(), this))
        return std::nullopt;
    QList<int> rows;
    rows.reserve(m_proxy->rowCount());
    // Source rows of the model in the proxy's order, so only the rows that pass the filters, in
    // sorted order.
    for (int r = 0; r < m_proxy->rowCount(); ++r)
        rows << m_proxy->mapToSource(m_proxy->index(r, 0)).row();
    return rows;
}

bool DataGrid::exportToXls(const QString& path, QString* error)
{
    // Cleared first, so a false result with an empty error means the user stopped.
    if (error)
        error->clear();
    const QList<GridColumn>& columns = m_bands->columns();
    QList<int> shown = m_bands->orderedColumns();
    // shown holds the logical indexes of the visible columns, in shown order.
    shown.removeIf([&columns](int l) { return !columns[l].visible; });
    const GridExport exporter(m_model, columns);
    db::DataSet* ds = dataSet();
    // Rows not read yet go out from a cursor of the export's own, written as
    // they come: the grid's dataset reads no more. What the grid itself
    // filters, sorts or edits needs its rows here.
    if (ds && ds->isOpen() && !ds->isInMemory() && !ds->allFetched() && !ds->isEditing()
        && !m_proxy->isFiltering() && m_proxy->sortColumn() < 0) {
        std::unique_ptr<db::Query> cursor;
        // fieldOf maps each logical column to a cursor field by upper-case name; -1 where the
        // cursor has no such field, and that column exports empty.
        QVector<int> fieldOf(columns.size(), -1);
        // If the cursor cannot be built or opened, the export falls back to the grid's own rows
        // below.
        try {
            cursor = ds->selectQuery();
            cursor->open();
            for (int l = 0; l < columns.size(); ++l)
                fieldOf[l] = cursor->fieldIndex(columns[l].field.toUpper());
        } catch (const db::DbError&) {
            cursor.reset();
        }
        if (cursor) {
            RowProgress progress(this, QStringLiteral("Excel'e aktarılıyor..."));
            qint64 done = 0;
            // The exporter calls this once per row; the progress step comes before the fetch, so a
            // stop is seen before another row is read, and done counts the rows written.
            const auto next = [&](QVector<QVariant>& raw) {
                if (!progress.step(done))
                    return GridExport::Step::Cancelled;
                if (!cursor->next())
                    return GridExport::Step::End;
                ++done;
                for (int l = 0; l < raw.size(); ++l)
                    raw[l] = fieldOf[l] >= 0 ? cursor->value(fieldOf[l]) : QVariant();
                return GridExport::Step::Row;
            };
            // The streaming path returns here whatever the result; only a failed cursor reaches
            // the fallback.
            return exporter.write(path, shown, next, error);
        }
    }
    // Fallback: read every row, then copy model values row by row in shown order.
    const std::optional<QList<int>> shownList = shownRows();
    if (!shownList)
        return false;
    const QList<int>& rows = *shownList;
    qsizetype at = 0;
    return exporter.write(path, shown, [&](QVector<QVariant>& raw) {
        // at walks the row list: with three rows, the fourth call returns End.
        if (at >= rows.size())
            return GridExport::Step::End;
        const int row = rows[at++];
        for (int l = 0; l < raw.size(); ++l)
            raw[l] = m_model->rawValue(row, l);
        return GridExport::Step::Row;
    }, error);
}

void DataGrid::exportWithDialog(QWidget* parent)
{
    // .xls stays the first choice; .xlsx takes more than 65,536 rows on one sheet.
    const QString path = Dialogs::getSaveFileName(
        parent, QString(), QStringLiteral("xls"),
        QStringLiteral("Microsoft Excel Belgesi (*.xls);;Excel Çalışma Kitabı (*.xlsx)"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    // Filled by exportToXls only on failure; a stop leaves it empty, so no box appears.
    QString error;
    // A stopped export says nothing.
    if (!exportToXls(path, &error) && !error.isEmpty())
        Dialogs::showError(parent, error);
}

} // namespace kesif::ui
