#include "ui/datagrid.h"

#include "core/decimal.h"
#include "core/displaypattern.h"
#include "db/dataset.h"
#include "ui/datagrid_proxy.h"
#include "ui/datagrid_view.h"
#include "ui/datasetmodel.h"
#include "ui/dialogs.h"
#include "xls/xlstablewriter.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QSaveFile>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

namespace kesif::ui {

namespace {

constexpr int LayoutVersion = 1;
const QLatin1String LayoutFormat("kesif-grid-layout");

constexpr int bandIndex(Band band)
{
    return static_cast<int>(band);
}

} // namespace

DataGrid::DataGrid(QWidget* parent)
    : QWidget(parent)
    , m_model(new DataSetModel(this))
    , m_proxy(new GridFilterProxy(m_model, this))
    , m_modifierQuery([] { return QGuiApplication::queryKeyboardModifiers(); })
{
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);

    GridViewHooks hooks;
    hooks.moveCell = [this](CellMove move, Qt::KeyboardModifiers m) { return moveCell(move, m); };
    hooks.enterPressed = [this] { return enterPressed(); };
    hooks.typed = [this](const QString& text) { incrementalSearch(text); };
    hooks.editNextCell = [this](bool forward) { editNextCell(forward); };

    for (int b = 0; b < 3; ++b) {
        auto* view = new GridView(hooks, frame);
        auto* header = new GridHeader(view);
        view->setHorizontalHeader(header);
        view->setModel(m_proxy);
        if (!m_selection) {
            m_selection = view->selectionModel();
        } else {
            QItemSelectionModel* own = view->selectionModel();
            view->setSelectionModel(m_selection);
            delete own;
        }
        // A delegate of its own: a view acts on every editor its delegate closes.
        m_delegates[b] = new GridDelegate(m_model, view);
        view->setItemDelegate(m_delegates[b]);
        view->setFrameShape(QFrame::NoFrame);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        view->verticalHeader()->hide();
        view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                              | QAbstractItemView::AnyKeyPressed);
        view->setTabKeyNavigation(true);
        view->setWordWrap(false);
        view->setCornerButtonEnabled(false);
        m_views[b] = view;
        m_headers[b] = header;

        connect(header, &GridHeader::filterButtonClicked, this, &DataGrid::showFilterMenu);
        connect(header, &QHeaderView::sectionClicked, this, &DataGrid::headerClicked);
        connect(header, &QHeaderView::sectionResized, this, [this, b](int logical, int, int size) {
            if (size > 0 && logical < m_columns.size() && bandIndex(m_columns[logical].band) == b) {
                m_columns[logical].width = size;
                updateBands();
            }
        });
        connect(header, &QWidget::customContextMenuRequested, this,
                [this, header](const QPoint& pos) { showColumnMenu(header->mapToGlobal(pos)); });
        connect(view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
            const int row = m_link->dataSetRow(index);
            if (row >= 0)
                emit rowActivated(row);
        });
        QScrollBar* bar = view->verticalScrollBar();
        connect(bar, &QScrollBar::valueChanged, this, &DataGrid::syncVertical);
        if (b != bandIndex(Band::Middle)) {
            // A side view catches up with the middle when its range settles.
            connect(bar, &QScrollBar::rangeChanged, this, [this, bar] {
                bar->setValue(m_views[bandIndex(Band::Middle)]->verticalScrollBar()->value());
            });
        }

        m_footers[b] = new FooterStrip(
            view, [this](int logical) { return footerTextOf(logical); },
            [this](int logical) { return alignmentOf(logical); }, frame);
        m_filterRows[b] = new FilterRowStrip(view, frame);
        connect(m_filterRows[b], &FilterRowStrip::textEdited, this, &DataGrid::applyTextFilter);
        grid->addWidget(m_filterRows[b], 0, b);
        grid->addWidget(view, 1, b);
        grid->addWidget(m_footers[b], 2, b);
        m_filterRows[b]->hide();
        m_footers[b]->hide();
    }
    grid->setColumnStretch(bandIndex(Band::Middle), 1);
    setFocusProxy(m_views[bandIndex(Band::Middle)]);

    // The middle view's own scroll bars are hidden; these stand for them
    // beside the right band and under the middle band.
    GridView* middle = m_views[bandIndex(Band::Middle)];
    m_vbar = new QScrollBar(Qt::Vertical, frame);
    m_hbar = new QScrollBar(Qt::Horizontal, frame);
    grid->addWidget(m_vbar, 1, 3);
    grid->addWidget(m_hbar, 3, bandIndex(Band::Middle));
    m_hbar->hide();
    QScrollBar* innerV = middle->verticalScrollBar();
    connect(innerV, &QScrollBar::rangeChanged, this, [this, innerV](int min, int max) {
        m_vbar->setPageStep(innerV->pageStep());
        m_vbar->setRange(min, max);
        m_vbar->setValue(innerV->value());
    });
    connect(m_vbar, &QScrollBar::valueChanged, this, &DataGrid::syncVertical);
    QScrollBar* innerH = middle->horizontalScrollBar();
    connect(innerH, &QScrollBar::rangeChanged, this, [this, innerH](int min, int max) {
        m_hbar->setPageStep(innerH->pageStep());
        m_hbar->setSingleStep(innerH->singleStep());
        m_hbar->setRange(min, max);
        m_hbar->setVisible(max > min);
    });
    connect(innerH, &QScrollBar::valueChanged, m_hbar, &QScrollBar::setValue);
    connect(m_hbar, &QScrollBar::valueChanged, innerH, &QScrollBar::setValue);

    m_link = new CurrentRowLink(m_selection, m_model, this);
    connect(m_selection, &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { onCurrentChanged(current); });
    connect(m_proxy, &QAbstractItemModel::modelReset, this, &DataGrid::markFooterDirty);
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, &DataGrid::markFooterDirty);
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, &DataGrid::markFooterDirty);
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, &DataGrid::markFooterDirty);
    connect(m_proxy, &QAbstractItemModel::dataChanged, this, &DataGrid::markFooterDirty);
}

DataGrid::~DataGrid() = default;

// ---- Data set and columns ----

void DataGrid::setDataSet(db::DataSet* ds, const QList<GridColumn>& columns, NumberFormat* money, NumberFormat* quantity)
{
    m_proxy->clearFilters();
    m_proxy->sort(-1);
    for (FilterRowStrip* strip : m_filterRows) {
        for (int l = 0; l < m_columns.size(); ++l) {
            if (QLineEdit* edit = strip->edit(l))
                edit->clear();
        }
    }
    for (const QMetaObject::Connection& c : std::as_const(m_dataSetConnections))
        disconnect(c);
    m_dataSetConnections.clear();
    m_columns = columns;
    m_hasFooter = std::any_of(columns.cbegin(), columns.cend(),
                              [](const GridColumn& c) { return c.footer != FooterKind::None; });
    m_model->setDataSet(ds, columns, money, quantity);
    if (ds) {
        // After the model's own handlers, so the model has finished its reset.
        m_dataSetConnections << connect(ds, &db::DataSet::reset, this, &DataGrid::onDataSetReset);
        m_dataSetConnections << connect(ds, &db::DataSet::currentRowChanged, this, &DataGrid::currentRowChanged);
    }

    // The built-in order: each band's columns in the order given.
    for (GridHeader* header : m_headers) {
        for (int v = 0; v < header->count(); ++v)
            header->moveSection(header->visualIndex(v), v);
    }
    applyColumnStates();
    syncSortIndicators();
    if (m_hasFooter || m_proxy->isFiltering())
        fetchAllRows();
    markFooterDirty();
    m_link->showDataSetRow();
}

db::DataSet* DataGrid::dataSet() const
{
    return m_model->dataSet();
}

QTableView* DataGrid::view() const
{
    return m_views[bandIndex(Band::Middle)];
}

QTableView* DataGrid::bandView(Band band) const
{
    return m_views[bandIndex(band)];
}

void DataGrid::applyColumnStates()
{
    for (int b = 0; b < 3; ++b) {
        GridView* view = m_views[b];
        for (int l = 0; l < m_columns.size(); ++l) {
            const GridColumn& c = m_columns[l];
            const bool inBand = bandIndex(c.band) == b;
            if (inBand) {
                view->setColumnHidden(l, false);
                view->horizontalHeader()->resizeSection(l, c.width);
            }
            view->setColumnHidden(l, !inBand || !c.visible);
        }
    }
    updateBands();
    updateHeaderFilterState();
    const QList<int> navigable = navigableColumns();
    m_link->setFallbackColumn(navigable.isEmpty() ? 0 : navigable.first());
}

void DataGrid::updateBands()
{
    for (Band band : {Band::Left, Band::Right}) {
        const int b = bandIndex(band);
        int width = 0;
        for (int l = 0; l < m_columns.size(); ++l) {
            if (m_columns[l].band == band && m_columns[l].visible)
                width += m_headers[b]->sectionSize(l);
        }
        m_views[b]->setFixedWidth(width);
        m_views[b]->setVisible(width > 0);
    }
    for (int b = 0; b < 3; ++b) {
        const bool shown = b == bandIndex(Band::Middle) || m_views[b]->isVisibleTo(this);
        m_footers[b]->setVisible(shown && m_hasFooter);
        m_filterRows[b]->setVisible(shown && m_filterRowVisible);
    }
    relayoutStrips();
}

void DataGrid::relayoutStrips()
{
    for (int b = 0; b < 3; ++b) {
        m_footers[b]->relayout();
        m_filterRows[b]->relayout();
    }
    const QList<int> order = orderedColumns();
    bool prompted = false;
    for (int l : order) {
        QLineEdit* edit = m_filterRows[bandIndex(m_columns[l].band)]->edit(l);
        if (!edit)
            continue;
        const bool wantsPrompt = !prompted && m_columns[l].visible;
        edit->setPlaceholderText(wantsPrompt ? m_filterPrompt : QString());
        prompted = prompted || wantsPrompt;
    }
}

QList<int> DataGrid::orderedColumns() const
{
    QList<int> order;
    for (int b = 0; b < 3; ++b) {
        const GridHeader* header = m_headers[b];
        for (int v = 0; v < header->count(); ++v) {
            const int l = header->logicalIndex(v);
            if (l >= 0 && l < m_columns.size() && bandIndex(m_columns[l].band) == b)
                order << l;
        }
    }
    return order;
}

QList<int> DataGrid::navigableColumns() const
{
    QList<int> cols = orderedColumns();
    cols.removeIf([this](int l) { return !m_columns[l].visible || !m_columns[l].focusable; });
    return cols;
}

int DataGrid::logical(int i) const
{
    const QList<int> order = orderedColumns();
    return i >= 0 && i < order.size() ? order[i] : -1;
}

int DataGrid::position(int logical) const
{
    return orderedColumns().indexOf(logical);
}

int DataGrid::occurrence(int logical) const
{
    int n = 0;
    for (int l = 0; l < logical; ++l)
        n += m_columns[l].field.compare(m_columns[logical].field, Qt::CaseInsensitive) == 0 ? 1 : 0;
    return n;
}

int DataGrid::findColumn(const QString& field, int occurrence) const
{
    for (int l = 0; l < m_columns.size(); ++l) {
        if (m_columns[l].field.compare(field, Qt::CaseInsensitive) == 0 && occurrence-- == 0)
            return l;
    }
    return -1;
}

GridView* DataGrid::viewFor(int logical) const
{
    if (logical < 0 || logical >= m_columns.size())
        return m_views[bandIndex(Band::Middle)];
    return m_views[bandIndex(m_columns[logical].band)];
}

bool DataGrid::ownsFocus() const
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && std::any_of(m_views.cbegin(), m_views.cend(),
                                [focus](const GridView* v) { return v == focus || v->isAncestorOf(focus); });
}

int DataGrid::columnCount() const
{
    return m_columns.size();
}

QString DataGrid::columnCaption(int i) const
{
    const int l = logical(i);
    return l < 0 ? QString() : m_columns[l].displayCaption();
}

QString DataGrid::columnField(int i) const
{
    const int l = logical(i);
    return l < 0 ? QString() : m_columns[l].field;
}

bool DataGrid::isColumnVisible(int i) const
{
    const int l = logical(i);
    return l >= 0 && m_columns[l].visible;
}

void DataGrid::setColumnVisible(int i, bool visible)
{
    const int l = logical(i);
    if (l < 0 || m_columns[l].visible == visible)
        return;
    m_columns[l].visible = visible;
    GridView* view = viewFor(l);
    if (visible) {
        view->setColumnHidden(l, false);
        view->horizontalHeader()->resizeSection(l, m_columns[l].width);
    } else {
        view->setColumnHidden(l, true);
    }
    updateBands();
    const QList<int> navigable = navigableColumns();
    m_link->setFallbackColumn(navigable.isEmpty() ? 0 : navigable.first());
    const QModelIndex current = m_selection->currentIndex();
    if (!visible && current.isValid() && current.column() == l && !navigable.isEmpty())
        m_selection->setCurrentIndex(m_proxy->index(current.row(), navigable.first()), QItemSelectionModel::NoUpdate);
    emit columnVisibilityChanged(i);
}

int DataGrid::columnWidth(int i) const
{
    const int l = logical(i);
    return l < 0 ? 0 : m_columns[l].width;
}

void DataGrid::setColumnWidth(int i, int width)
{
    const int l = logical(i);
    if (l < 0 || width <= 0)
        return;
    m_columns[l].width = width;
    if (m_columns[l].visible)
        viewFor(l)->horizontalHeader()->resizeSection(l, width);
    updateBands();
}

int DataGrid::columnIndex(const QString& field) const
{
    const QList<int> order = orderedColumns();
    for (int i = 0; i < order.size(); ++i) {
        if (m_columns[order[i]].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void DataGrid::setHeaderColumnMenu(bool on)
{
    for (GridHeader* header : m_headers)
        header->setContextMenuPolicy(on ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
}

void DataGrid::showColumnMenu(const QPoint& globalPos)
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (int i = 0; i < columnCount(); ++i) {
        QAction* action = menu->addAction(columnCaption(i));
        action->setCheckable(true);
        action->setChecked(isColumnVisible(i));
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

void DataGrid::setEnterMovesToNextCell(bool on)
{
    m_enterMoves = on;
    for (GridDelegate* delegate : m_delegates)
        delegate->setEnterMovesToNextCell(on);
}

void DataGrid::setStriped(bool on)
{
    for (GridView* view : m_views)
        view->setAlternatingRowColors(on);
}

void DataGrid::setHorizontalLinesOnly(bool on)
{
    for (GridDelegate* delegate : m_delegates)
        delegate->setHorizontalLinesOnly(on);
    for (GridView* view : m_views) {
        view->setShowGrid(!on);
        view->viewport()->update();
    }
}

void DataGrid::setMultiSelect(bool on)
{
    for (GridView* view : m_views)
        view->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

QList<int> DataGrid::selectedRows() const
{
    QSet<int> rows;
    const QItemSelection selection = m_selection->selection();
    for (const QItemSelectionRange& range : selection) {
        for (int r = range.top(); r <= range.bottom(); ++r) {
            const int row = m_link->dataSetRow(m_proxy->index(r, range.left()));
            if (row >= 0)
                rows.insert(row);
        }
    }
    QList<int> sorted(rows.cbegin(), rows.cend());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

int DataGrid::currentRow() const
{
    const db::DataSet* ds = dataSet();
    return ds && ds->isOpen() ? ds->currentRow() : -1;
}

int DataGrid::currentColumn() const
{
    const QModelIndex current = m_selection->currentIndex();
    return current.isValid() ? position(current.column()) : -1;
}

void DataGrid::setCurrentColumn(int i)
{
    const int l = logical(i);
    const QModelIndex current = m_selection->currentIndex();
    if (l < 0 || m_proxy->rowCount() == 0)
        return;
    goToCell(m_proxy->index(current.isValid() ? current.row() : 0, l), false);
}

void DataGrid::onDataSetReset()
{
    // Counts, sums, sorting and filters need every row of a reopened dataset.
    if (m_hasFooter || m_proxy->sortColumn() >= 0 || m_proxy->isFiltering())
        fetchAllRows();
    markFooterDirty();
}

void DataGrid::onCurrentChanged(const QModelIndex& current)
{
    if (!m_searchMoving)
        m_searchText.clear();
    if (!current.isValid())
        return;
    GridView* target = viewFor(current.column());
    setFocusProxy(target);
    if (ownsFocus() && !target->hasFocus() && !target->isEditing())
        target->setFocus();
}

void DataGrid::syncVertical(int value)
{
    for (GridView* view : m_views)
        view->verticalScrollBar()->setValue(value);
    m_vbar->setValue(value);
}

void DataGrid::fetchAllRows()
{
    db::DataSet* ds = dataSet();
    if (ds && ds->isOpen())
        ds->fetchAll();
}

// ---- Footer ----

void DataGrid::markFooterDirty()
{
    m_footerDirty = true;
    for (FooterStrip* footer : m_footers)
        footer->update();
}

void DataGrid::updateFooterValues() const
{
    if (!m_footerDirty)
        return;
    m_footerDirty = false;
    m_footerValues = QVector<QString>(m_columns.size());
    const int rows = m_proxy->rowCount();
    for (int l = 0; l < m_columns.size(); ++l) {
        const GridColumn& c = m_columns[l];
        if (c.footer == FooterKind::Count) {
            m_footerValues[l] = c.footerPattern.isEmpty() ? QString::number(rows)
                                                          : DisplayPattern::format(c.footerPattern, Decimal::fromInt(rows));
        } else if (c.footer == FooterKind::Sum) {
            Decimal sum;
            for (int r = 0; r < rows; ++r) {
                const int row = m_proxy->mapToSource(m_proxy->index(r, l)).row();
                if (const auto d = DataSetModel::toDecimal(m_model->rawValue(row, l)))
                    sum += *d;
            }
            m_footerValues[l] = c.footerPattern.isEmpty() ? m_model->formatNumber(l, sum)
                                                          : DisplayPattern::format(c.footerPattern, sum);
        }
    }
}

QString DataGrid::footerTextOf(int logical) const
{
    if (logical < 0 || logical >= m_columns.size() || m_columns[logical].footer == FooterKind::None)
        return {};
    updateFooterValues();
    // Never null for a footer column, so the strip draws its box.
    const QString text = m_footerValues.value(logical);
    return text.isNull() ? QStringLiteral("") : text;
}

QString DataGrid::footerText(int i) const
{
    return footerTextOf(logical(i));
}

Qt::Alignment DataGrid::alignmentOf(int logical) const
{
    const GridColumn& c = m_columns.at(logical);
    return DataSetModel::isNumeric(c.kind) && !c.lookupSet ? Qt::AlignRight : Qt::AlignLeft;
}

// ---- Keyboard ----

bool DataGrid::ensureRow(int row)
{
    while (row >= m_proxy->rowCount() && m_proxy->canFetchMore({}))
        m_proxy->fetchMore({});
    return row >= 0 && row < m_proxy->rowCount();
}

int DataGrid::pageRows() const
{
    const GridView* middle = m_views[bandIndex(Band::Middle)];
    const int rowHeight = std::max(1, middle->verticalHeader()->defaultSectionSize());
    return std::max(1, middle->viewport()->height() / rowHeight - 1);
}

QModelIndex DataGrid::moveCell(CellMove move, Qt::KeyboardModifiers modifiers)
{
    resetIncrementalSearch();
    const QModelIndex current = m_selection->currentIndex();
    const QList<int> cols = navigableColumns();
    if (cols.isEmpty() || !ensureRow(0))
        return current;
    int row = current.isValid() ? current.row() : 0;
    int pos = current.isValid() ? std::max(0, int(cols.indexOf(current.column()))) : 0;
    const bool ctrl = modifiers & Qt::ControlModifier;
    switch (move) {
    case CellMove::Left:
        pos = std::max(0, pos - 1);
        break;
    case CellMove::Right:
        pos = std::min(int(cols.size()) - 1, pos + 1);
        break;
    case CellMove::Next:
        if (pos + 1 < cols.size()) {
            ++pos;
        } else if (ensureRow(row + 1)) {
            ++row;
            pos = 0;
        }
        break;
    case CellMove::Previous:
        if (pos > 0) {
            --pos;
        } else if (row > 0) {
            --row;
            pos = cols.size() - 1;
        }
        break;
    case CellMove::Up:
        row = std::max(0, row - 1);
        break;
    case CellMove::Down:
        if (ensureRow(row + 1))
            ++row;
        break;
    case CellMove::PageUp:
        row = std::max(0, row - pageRows());
        break;
    case CellMove::PageDown:
        row += pageRows();
        ensureRow(row);
        row = std::min(row, m_proxy->rowCount() - 1);
        break;
    case CellMove::Home:
        if (ctrl)
            row = 0;
        else
            pos = 0;
        break;
    case CellMove::End:
        if (ctrl) {
            fetchAllRows();
            row = m_proxy->rowCount() - 1;
        } else {
            pos = cols.size() - 1;
        }
        break;
    }
    return m_proxy->index(row, cols[pos]);
}

void DataGrid::goToCell(const QModelIndex& index, bool edit)
{
    if (!index.isValid())
        return;
    m_selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (edit && (index.flags() & Qt::ItemIsEditable))
        viewFor(index.column())->edit(index);
}

bool DataGrid::enterPressed()
{
    if (m_enterMoves) {
        goToCell(moveCell(CellMove::Next, Qt::NoModifier), true);
        return true;
    }
    const int row = m_link->dataSetRow(m_selection->currentIndex());
    if (row < 0)
        return false;
    emit rowActivated(row);
    return true;
}

void DataGrid::editNextCell(bool forward)
{
    goToCell(moveCell(forward ? CellMove::Next : CellMove::Previous, Qt::NoModifier), true);
}

void DataGrid::resetIncrementalSearch()
{
    m_searchText.clear();
}

void DataGrid::incrementalSearch(const QString& text)
{
    if (text.isEmpty() || !std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint(); }))
        return;
    if (m_searchClock.isValid() && m_searchClock.elapsed() > QApplication::keyboardInputInterval())
        m_searchText.clear();
    m_searchClock.start();

    const QModelIndex current = m_selection->currentIndex();
    const QList<int> navigable = navigableColumns();
    const int col = current.isValid() ? current.column() : (navigable.isEmpty() ? -1 : navigable.first());
    if (col < 0)
        return;
    const QString wanted = m_searchText + text;
    // A longer text may still match the row found so far; a new one starts at the top.
    const int start = m_searchText.isEmpty() || !current.isValid() ? 0 : current.row();
    const int row = findRow(col, foldTurkish(wanted), start);
    if (row < 0)
        return;  // the key is refused; what was found so far stays
    m_searchText = wanted;
    const QScopedValueRollback guard(m_searchMoving, true);
    goToCell(m_proxy->index(row, col), false);
}

int DataGrid::findRow(int logical, const QString& folded, int start)
{
    const auto matches = [&](int r) {
        const int row = m_proxy->mapToSource(m_proxy->index(r, logical)).row();
        return foldTurkish(m_model->displayText(row, logical)).startsWith(folded);
    };
    for (int r = start; ensureRow(r); ++r) {
        if (matches(r))
            return r;
    }
    for (int r = 0; r < start && r < m_proxy->rowCount(); ++r) {
        if (matches(r))
            return r;
    }
    return -1;
}

// ---- Sorting ----

void DataGrid::sortLogical(int logical, Qt::SortOrder order)
{
    fetchAllRows();
    m_proxy->sort(logical, order);
    syncSortIndicators();
    const QModelIndex current = m_selection->currentIndex();
    if (current.isValid())
        viewFor(current.column())->scrollTo(current);
}

void DataGrid::sortByColumn(int i, Qt::SortOrder order)
{
    const int l = logical(i);
    if (l >= 0)
        sortLogical(l, order);
}

void DataGrid::clearSort()
{
    m_proxy->sort(-1);
    syncSortIndicators();
}

int DataGrid::sortColumn() const
{
    return m_proxy->sortColumn() < 0 ? -1 : position(m_proxy->sortColumn());
}

Qt::SortOrder DataGrid::sortOrder() const
{
    return m_proxy->sortOrder();
}

void DataGrid::syncSortIndicators()
{
    const int col = m_proxy->sortColumn();
    for (GridHeader* header : m_headers) {
        header->setSortIndicatorShown(col >= 0);
        header->setSortIndicator(col, m_proxy->sortOrder());
    }
}

void DataGrid::headerClicked(int logical)
{
    if (logical >= 0 && logical < m_columns.size() && m_columns[logical].sortable) {
        const bool ascending = m_proxy->sortColumn() == logical && m_proxy->sortOrder() == Qt::AscendingOrder;
        sortLogical(logical, ascending ? Qt::DescendingOrder : Qt::AscendingOrder);
    } else {
        // The header moves its indicator on any click; put it back.
        syncSortIndicators();
    }
}

// ---- Filters ----

QStringList DataGrid::columnFilterValues(int i)
{
    const int l = logical(i);
    if (l < 0)
        return {};
    fetchAllRows();
    // One row for each shown text, sorted as the column sorts.
    QSet<QString> seen;
    QList<int> rows;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QString text = m_model->displayText(row, l);
        if (!seen.contains(text)) {
            seen.insert(text);
            rows << row;
        }
    }
    std::sort(rows.begin(), rows.end(), [this, l](int a, int b) { return m_proxy->valueLess(l, a, b); });
    QStringList values;
    for (int row : std::as_const(rows))
        values << m_model->displayText(row, l);
    return values;
}

void DataGrid::setColumnFilter(int i, const QString& value)
{
    const int l = logical(i);
    if (l < 0)
        return;
    fetchAllRows();
    m_proxy->setValueFilter(l, value);
    afterFilterChange();
}

void DataGrid::clearColumnFilter(int i)
{
    const int l = logical(i);
    if (l < 0)
        return;
    m_proxy->clearValueFilter(l);
    afterFilterChange();
}

bool DataGrid::isColumnFiltered(int i) const
{
    const int l = logical(i);
    return l >= 0 && m_proxy->hasValueFilter(l);
}

QString DataGrid::columnFilter(int i) const
{
    const int l = logical(i);
    return l < 0 ? QString() : m_proxy->valueFilter(l);
}

void DataGrid::setFilterRowVisible(bool visible)
{
    m_filterRowVisible = visible;
    updateBands();
}

void DataGrid::setFilterRowPrompt(const QString& prompt)
{
    m_filterPrompt = prompt;
    relayoutStrips();
}

void DataGrid::setFilterRowText(int i, const QString& text)
{
    const int l = logical(i);
    if (l < 0)
        return;
    if (QLineEdit* edit = m_filterRows[bandIndex(m_columns[l].band)]->edit(l))
        edit->setText(text);
    applyTextFilter(l, text);
}

QString DataGrid::filterRowText(int i) const
{
    const int l = logical(i);
    return l < 0 ? QString() : m_proxy->textFilter(l);
}

QLineEdit* DataGrid::filterRowEdit(int i) const
{
    const int l = logical(i);
    return l < 0 ? nullptr : m_filterRows[bandIndex(m_columns[l].band)]->edit(l);
}

void DataGrid::applyTextFilter(int logical, const QString& text)
{
    if (!text.isEmpty())
        fetchAllRows();
    m_proxy->setTextFilter(logical, text);
    afterFilterChange();
}

void DataGrid::clearFilter()
{
    m_proxy->clearFilters();
    for (int l = 0; l < m_columns.size(); ++l) {
        if (QLineEdit* edit = m_filterRows[bandIndex(m_columns[l].band)]->edit(l))
            edit->clear();
    }
    m_link->showDataSetRow();
    afterFilterChange();
}

void DataGrid::afterFilterChange()
{
    updateHeaderFilterState();
    // The current row may be filtered out: the first row shown takes its place.
    if (!m_selection->currentIndex().isValid())
        m_link->showDataSetRow();
    if (!m_selection->currentIndex().isValid() && m_proxy->rowCount() > 0) {
        const QList<int> navigable = navigableColumns();
        goToCell(m_proxy->index(0, navigable.isEmpty() ? 0 : navigable.first()), false);
    }
    const QModelIndex current = m_selection->currentIndex();
    if (current.isValid())
        viewFor(current.column())->scrollTo(current);
}

void DataGrid::updateHeaderFilterState()
{
    QSet<int> filterable, filtered;
    for (int l = 0; l < m_columns.size(); ++l) {
        if (m_columns[l].filterable)
            filterable.insert(l);
        if (m_proxy->hasValueFilter(l))
            filtered.insert(l);
    }
    for (GridHeader* header : m_headers)
        header->setFilterState(filterable, filtered);
}

void DataGrid::showFilterMenu(int logical, const QPoint& globalPos)
{
    const int i = position(logical);
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu->addAction(QStringLiteral("(Tümü)")), &QAction::triggered, this, [this, i] { clearColumnFilter(i); });
    const bool filtered = isColumnFiltered(i);
    const QString current = columnFilter(i);
    const QStringList values = columnFilterValues(i);
    for (const QString& value : values) {
        QAction* action = menu->addAction(value.isEmpty() ? QStringLiteral("(Boş)") : value);
        action->setCheckable(true);
        action->setChecked(filtered && value == current);
        connect(action, &QAction::triggered, this, [this, i, value] { setColumnFilter(i, value); });
    }
    menu->popup(globalPos);
}

// ---- Layout file ----

bool DataGrid::saveLayout(const QString& path) const
{
    QJsonArray columns;
    for (int l : orderedColumns()) {
        columns.append(QJsonObject{
            {QStringLiteral("field"), m_columns[l].field},
            {QStringLiteral("occurrence"), occurrence(l)},
            {QStringLiteral("width"), m_columns[l].width},
            {QStringLiteral("visible"), m_columns[l].visible},
        });
    }
    QJsonObject root{
        {QStringLiteral("format"), LayoutFormat},
        {QStringLiteral("version"), LayoutVersion},
        {QStringLiteral("columns"), columns},
    };
    const int sorted = m_proxy->sortColumn();
    if (sorted >= 0 && sorted < m_columns.size()) {
        root.insert(QStringLiteral("sort"), QJsonObject{
            {QStringLiteral("field"), m_columns[sorted].field},
            {QStringLiteral("occurrence"), occurrence(sorted)},
            {QStringLiteral("descending"), m_proxy->sortOrder() == Qt::DescendingOrder},
        });
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(root).toJson());
    return file.commit();
}

bool DataGrid::restoreLayout(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    const QJsonObject root = doc.object();
    if (!doc.isObject() || root.value(QStringLiteral("format")).toString() != LayoutFormat
        || root.value(QStringLiteral("version")).toInt() != LayoutVersion)
        return false;

    QList<bool> wasVisible;
    for (const GridColumn& c : std::as_const(m_columns))
        wasVisible << c.visible;

    QList<int> order;
    const QJsonArray columns = root.value(QStringLiteral("columns")).toArray();
    for (const QJsonValue& value : columns) {
        const QJsonObject c = value.toObject();
        const int l = findColumn(c.value(QStringLiteral("field")).toString(), c.value(QStringLiteral("occurrence")).toInt());
        if (l < 0 || order.contains(l))
            continue;
        order << l;
        const int width = c.value(QStringLiteral("width")).toInt();
        if (width > 0)
            m_columns[l].width = width;
        m_columns[l].visible = c.value(QStringLiteral("visible")).toBool(true);
    }
    // Columns the file does not know keep their built-in place at the end of their band.
    for (int l : orderedColumns()) {
        if (!order.contains(l))
            order << l;
    }
    for (int b = 0; b < 3; ++b) {
        int visual = 0;
        for (int l : std::as_const(order)) {
            if (bandIndex(m_columns[l].band) == b)
                m_headers[b]->moveSection(m_headers[b]->visualIndex(l), visual++);
        }
    }
    applyColumnStates();

    const QJsonObject sort = root.value(QStringLiteral("sort")).toObject();
    const int sorted = sort.isEmpty() ? -1
                                      : findColumn(sort.value(QStringLiteral("field")).toString(),
                                                   sort.value(QStringLiteral("occurrence")).toInt());
    if (sorted >= 0)
        sortLogical(sorted, sort.value(QStringLiteral("descending")).toBool() ? Qt::DescendingOrder : Qt::AscendingOrder);
    else
        clearSort();

    for (int l = 0; l < m_columns.size(); ++l) {
        if (wasVisible[l] != m_columns[l].visible)
            emit columnVisibilityChanged(position(l));
    }
    return true;
}

void DataGrid::restoreLayoutUnlessShift(const QString& path)
{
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
    m_modifierQuery = query ? std::move(query) : [] { return QGuiApplication::queryKeyboardModifiers(); };
}

// ---- Export ----

QVariant DataGrid::exportValue(int row, int logical) const
{
    const QVariant raw = m_model->rawValue(row, logical);
    if (raw.isNull())
        return {};
    const GridColumn& c = m_columns[logical];
    if (c.lookupSet)
        return m_model->displayText(row, logical);
    switch (c.kind) {
    case ColumnKind::Integer:
    case ColumnKind::Money:
    case ColumnKind::Quantity:
    case ColumnKind::Number:
        if (const auto d = DataSetModel::toDecimal(raw))
            return QVariant::fromValue(*d);
        break;
    case ColumnKind::Date:
        return raw.typeId() == QMetaType::QDateTime ? raw.toDateTime().date() : raw.toDate();
    case ColumnKind::Time:
    case ColumnKind::ShortTime:
        return raw.typeId() == QMetaType::QDateTime ? raw.toDateTime().time() : raw.toTime();
    case ColumnKind::DateTime:
        return raw.toDateTime();
    default:
        break;
    }
    return m_model->displayText(row, logical);
}

bool DataGrid::exportToXls(const QString& path, QString* error)
{
    fetchAllRows();
    QList<int> cols = orderedColumns();
    cols.removeIf([this](int l) { return !m_columns[l].visible; });
    QStringList captions;
    for (int l : std::as_const(cols))
        captions << m_columns[l].displayCaption();
    xls::XlsTableWriter writer(captions);
    for (int k = 0; k < cols.size(); ++k) {
        const GridColumn& c = m_columns[cols[k]];
        if (DataSetModel::isNumeric(c.kind) && !c.lookupSet)
            writer.setColumnDecimals(k, m_model->numberDecimals(cols[k]));
    }
    const int rows = m_proxy->rowCount();
    for (int r = 0; r < rows; ++r) {
        const int row = m_proxy->mapToSource(m_proxy->index(r, 0)).row();
        QList<QVariant> values;
        values.reserve(cols.size());
        for (int l : std::as_const(cols))
            values << exportValue(row, l);
        writer.addRow(values);
    }
    return writer.save(path, error);
}

void DataGrid::exportWithDialog(QWidget* parent)
{
    const QString path = Dialogs::getSaveFileName(parent, QString(), QStringLiteral("xls"),
                                                  QStringLiteral("Microsoft Excel Belgesi (*.xls)"));
    if (path.isEmpty())
        return;
    QString error;
    if (!exportToXls(path, &error))
        Dialogs::showError(parent, error);
}

} // namespace kesif::ui
