/*
 * Builds a grid with fixed side columns out of three GridViews, for the left, middle and right
 * bands, set side by side. All three show the same GridFilterProxy and share one selection model,
 * so the current row and the selection are the same in every band. Every logical column exists in
 * each view but is shown only in the view of its own band. m_columns holds each column's band,
 * width and visibility; applyColumnStates and updateBands push that state into the views and size
 * each side band to its visible columns. syncVertical keeps the vertical scrolling in step, and
 * m_vbar and m_hbar stand in for the middle view's hidden scroll bars.
 */
#include "ui/gridbands.h"

#include "ui/datagrid_proxy.h"
#include "ui/datagrid_view.h"
#include "ui/datasetmodel.h"

#include <QApplication>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QScrollBar>

#include <algorithm>

namespace kesif::ui {

namespace {

// Turns a Band into the index of the per-band arrays and layout columns; the loops over b from 0
// to 2 rely on the enumerators taking those three values.
constexpr int bandIndex(Band band)
{
    return static_cast<int>(band);
}

constexpr int Middle = bandIndex(Band::Middle);

} // namespace

GridBands::GridBands(GridFilterProxy* proxy, DataSetModel* model, const GridViewHooks& hooks,
                     const FooterSource& footer, QWidget* parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);

    for (int b = 0; b < 3; ++b) {
        auto* view = new GridView(hooks, this);
        auto* header = new GridHeader(view);
        view->setHorizontalHeader(header);
        view->setModel(proxy);
        // The first view's selection model is kept. Each later view gets it and its own model is
        // deleted, since setSelectionModel does not delete the model it replaces.
        if (!m_selection) {
            m_selection = view->selectionModel();
        } else {
            QItemSelectionModel* own = view->selectionModel();
            view->setSelectionModel(m_selection);
            delete own;
        }
        // A delegate of its own: a view acts on every editor its delegate closes.
        m_delegates[b] = new GridDelegate(model, view);
        view->setItemDelegate(m_delegates[b]);
        view->setFrameShape(QFrame::NoFrame);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        view->verticalHeader()->hide();
        view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        // Every row has the same fixed height, the font height plus 6 pixels, so one scroll value
        // lines the rows up across all three bands.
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

        connect(header, &GridHeader::filterButtonClicked, this, &GridBands::filterButtonClicked);
        connect(header, &QHeaderView::sectionClicked, this, &GridBands::headerClicked);
        connect(header, &QHeaderView::sectionResized, this, [this, b](int logical, int, int size) {
            // Hiding a section reports a size of 0, and each column sits hidden in the two other
            // bands. These checks keep such resizes from overwriting the stored width; only a
            // positive size in the column's own band counts.
            if (size > 0 && logical < m_columns.size() && bandIndex(m_columns[logical].band) == b) {
                m_columns[logical].width = size;
                updateBands();
            }
        });
        connect(header, &QWidget::customContextMenuRequested, this,
                [this, header](const QPoint& pos) { emit columnMenuRequested(header->mapToGlobal(pos)); });
        connect(view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
            const int row = m_link->dataSetRow(index);
            // A negative dataset row means the index maps to none, and nothing is emitted.
            if (row >= 0)
                emit rowActivated(row);
        });
        QScrollBar* bar = view->verticalScrollBar();
        // Scrolling any view moves all of them through syncVertical.
        connect(bar, &QScrollBar::valueChanged, this, &GridBands::syncVertical);
        if (b != Middle) {
            // A side view catches up with the middle when its range settles.
            connect(bar, &QScrollBar::rangeChanged, this,
                    [this, bar] { bar->setValue(m_views[Middle]->verticalScrollBar()->value()); });
        }

        m_footers[b] = new FooterStrip(view, footer.text, footer.alignment, this);
        m_filterRows[b] = new FilterRowStrip(view, this);
        connect(m_filterRows[b], &FilterRowStrip::textEdited, this, &GridBands::filterRowEdited);
        grid->addWidget(m_filterRows[b], 0, b);
        grid->addWidget(view, 1, b);
        grid->addWidget(m_footers[b], 2, b);
        m_filterRows[b]->hide();
        m_footers[b]->hide();
    }
    grid->setColumnStretch(Middle, 1);

    // The middle view's own scroll bars are hidden; these stand for them
    // beside the right band and under the middle band.
    GridView* middle = m_views[Middle];
    m_vbar = new QScrollBar(Qt::Vertical, this);
    m_hbar = new QScrollBar(Qt::Horizontal, this);
    grid->addWidget(m_vbar, 1, 3);
    grid->addWidget(m_hbar, 3, Middle);
    m_hbar->hide();
    QScrollBar* innerV = middle->verticalScrollBar();
    // m_vbar copies the middle view's range, page step and value. Its own valueChanged goes to
    // syncVertical, which moves all three views.
    connect(innerV, &QScrollBar::rangeChanged, this, [this, innerV](int min, int max) {
        m_vbar->setPageStep(innerV->pageStep());
        m_vbar->setRange(min, max);
        m_vbar->setValue(innerV->value());
    });
    connect(m_vbar, &QScrollBar::valueChanged, this, &GridBands::syncVertical);
    QScrollBar* innerH = middle->horizontalScrollBar();
    connect(innerH, &QScrollBar::rangeChanged, this, [this, innerH](int min, int max) {
        m_hbar->setPageStep(innerH->pageStep());
        m_hbar->setSingleStep(innerH->singleStep());
        m_hbar->setRange(min, max);
        // The horizontal bar shows only while the middle band's columns are wider than its
        // viewport.
        m_hbar->setVisible(max > min);
    });
    connect(innerH, &QScrollBar::valueChanged, m_hbar, &QScrollBar::setValue);
    // The two bars are linked both ways without looping, because QScrollBar emits valueChanged
    // only when the value actually changes.
    connect(m_hbar, &QScrollBar::valueChanged, innerH, &QScrollBar::setValue);

    // The link is built last, once the shared selection model exists.
    m_link = new CurrentRowLink(m_selection, model, this);
}

// ---- Views ----

GridView* GridBands::view(Band band) const
{
    return m_views[bandIndex(band)];
}

GridView* GridBands::viewFor(int logical) const
{
    // An out-of-range logical column falls back to the middle view.
    if (logical < 0 || logical >= m_columns.size())
        return m_views[Middle];
    return m_views[bandIndex(m_columns[logical].band)];
}

bool GridBands::ownsFocus() const
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && std::any_of(m_views.cbegin(), m_views.cend(),
                                [focus](const GridView* v) { return v == focus || v->isAncestorOf(focus); });
}

int GridBands::pageRows() const
{
    const GridView* middle = m_views[Middle];
    const int rowHeight = std::max(1, middle->verticalHeader()->defaultSectionSize());
    // The row height is clamped to 1 so the division cannot be by zero. A 200-pixel viewport with
    // 20-pixel rows gives 10 rows less one, so 9; the result is never below 1.
    return std::max(1, middle->viewport()->height() / rowHeight - 1);
}

void GridBands::syncVertical(int value)
{
    // Equal values emit nothing, so the cascade of valueChanged signals this starts comes to rest.
    for (GridView* view : m_views)
        view->verticalScrollBar()->setValue(value);
    m_vbar->setValue(value);
}

// ---- Columns ----

void GridBands::setColumns(const QList<GridColumn>& columns)
{
    m_columns = columns;
}

void GridBands::showBuiltInOrder()
{
    for (GridHeader* header : m_headers) {
        // Each section is moved back to its logical position, so the visual order matches the
        // model's column order.
        for (int v = 0; v < header->count(); ++v)
            header->moveSection(header->visualIndex(v), v);
    }
    applyColumnStates();
}

void GridBands::rearrange(const QList<GridColumn>& states, const QList<int>& order)
{
    // Width and visibility are copied by logical index, only as far as the shorter list reaches.
    for (int l = 0; l < m_columns.size() && l < states.size(); ++l) {
        m_columns[l].width = states[l].width;
        m_columns[l].visible = states[l].visible;
    }
    for (int b = 0; b < 3; ++b) {
        int visual = 0;
        // Each band places its own columns from order at visual positions 0, 1, 2 and so on, in
        // the sequence order gives.
        for (int l : order) {
            if (bandIndex(m_columns[l].band) == b)
                m_headers[b]->moveSection(m_headers[b]->visualIndex(l), visual++);
        }
    }
    applyColumnStates();
}

void GridBands::applyColumnStates()
{
    for (int b = 0; b < 3; ++b) {
        GridView* view = m_views[b];
        for (int l = 0; l < m_columns.size(); ++l) {
            const GridColumn& c = m_columns[l];
            const bool inBand = bandIndex(c.band) == b;
            if (inBand) {
                // The section is shown before it is resized, so the width lands on a visible
                // section. The next line hides it again when it belongs to another band or is not
                // visible.
                view->setColumnHidden(l, false);
                view->horizontalHeader()->resizeSection(l, c.width);
            }
            view->setColumnHidden(l, !inBand || !c.visible);
        }
    }
    updateBands();
    updateFallbackColumn();
}

void GridBands::updateFallbackColumn()
{
    const QList<int> navigable = navigableColumns();
    m_link->setFallbackColumn(navigable.isEmpty() ? 0 : navigable.first());
}

void GridBands::updateBands()
{
    for (Band band : {Band::Left, Band::Right}) {
        const int b = bandIndex(band);
        int width = 0;
        for (int l = 0; l < m_columns.size(); ++l) {
            // A side band is exactly as wide as its visible sections and is hidden when that width
            // is 0; the middle band takes the stretch.
            if (m_columns[l].band == band && m_columns[l].visible)
                width += m_headers[b]->sectionSize(l);
        }
        m_views[b]->setFixedWidth(width);
        m_views[b]->setVisible(width > 0);
    }
    for (int b = 0; b < 3; ++b) {
        // The middle band always counts as shown, and the strips of a hidden side band stay
        // hidden.
        const bool shown = b == Middle || m_views[b]->isVisibleTo(this);
        m_footers[b]->setVisible(shown && m_footerShown);
        m_filterRows[b]->setVisible(shown && m_filterRowShown);
    }
    relayoutStrips();
}

void GridBands::relayoutStrips()
{
    for (int b = 0; b < 3; ++b) {
        m_footers[b]->relayout();
        m_filterRows[b]->relayout();
    }
    // The prompt goes into the first visible edit wide enough to show it
    // whole, else into the widest; every edit offers it as its tool tip.
    int prompted = -1;
    int widest = -1;
    for (int l : orderedColumns()) {
        QLineEdit* edit = filterRowEdit(l);
        if (!edit || !m_columns[l].visible)
            continue;
        const int width = m_headers[bandIndex(m_columns[l].band)]->sectionSize(l);
        if (widest < 0 || width > m_headers[bandIndex(m_columns[widest].band)]->sectionSize(widest))
            widest = l;
        // The 12 pixels leave room for the edit's margins. If the prompt needs 80 pixels and the
        // columns are 60 and 100 wide, the second column gets it; if all are too narrow, the
        // widest does, with the earlier one winning a tie. When there is no visible edit, no edit
        // gets a placeholder.
        if (prompted < 0 && edit->fontMetrics().horizontalAdvance(m_filterPrompt) + 12 <= width)
            prompted = l;
    }
    if (prompted < 0)
        prompted = widest;
    for (int l : orderedColumns()) {
        if (QLineEdit* edit = filterRowEdit(l)) {
            edit->setPlaceholderText(l == prompted ? m_filterPrompt : QString());
            edit->setToolTip(m_filterPrompt);
        }
    }
}

QList<int> GridBands::orderedColumns() const
{
    // Returns the left band's columns in visual order, then the middle's, then the right's. Only
    // each header's own band's columns are taken, hidden ones included.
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

QList<int> GridBands::navigableColumns() const
{
    QList<int> cols = orderedColumns();
    cols.removeIf([this](int l) { return !m_columns[l].visible || !m_columns[l].focusable; });
    return cols;
}

int GridBands::logical(int position) const
{
    const QList<int> order = orderedColumns();
    // logical and position are inverse over orderedColumns; each returns -1 for a value outside
    // it.
    return position >= 0 && position < order.size() ? order[position] : -1;
}

int GridBands::position(int logical) const
{
    return orderedColumns().indexOf(logical);
}

void GridBands::setColumnVisible(int logical, bool visible)
{
    m_columns[logical].visible = visible;
    GridView* view = viewFor(logical);
    if (visible) {
        view->setColumnHidden(logical, false);
        view->horizontalHeader()->resizeSection(logical, m_columns[logical].width);
    } else {
        view->setColumnHidden(logical, true);
    }
    updateBands();
    updateFallbackColumn();
    // A hidden current cell gives way to the first column the keyboard reaches.
    const QList<int> navigable = navigableColumns();
    const QModelIndex current = m_selection->currentIndex();
    // NoUpdate moves only the current index and leaves the selection as it is. With no navigable
    // column left, the current index stays on the hidden column.
    if (!visible && current.isValid() && current.column() == logical && !navigable.isEmpty())
        m_selection->setCurrentIndex(current.siblingAtColumn(navigable.first()), QItemSelectionModel::NoUpdate);
}

void GridBands::setColumnWidth(int logical, int width)
{
    m_columns[logical].width = width;
    // A hidden column keeps the stored width, which is applied when it is shown again.
    if (m_columns[logical].visible)
        viewFor(logical)->horizontalHeader()->resizeSection(logical, width);
    updateBands();
}

// ---- Strips and headers ----

void GridBands::setFooterShown(bool shown)
{
    // The footers change only at the next updateBands, unlike the filter row, whose setter calls
    // updateBands itself.
    m_footerShown = shown;
}

void GridBands::repaintFooters()
{
    for (FooterStrip* footer : m_footers)
        footer->update();
}

void GridBands::setFilterRowShown(bool shown)
{
    m_filterRowShown = shown;
    updateBands();
}

void GridBands::setFilterRowPrompt(const QString& prompt)
{
    m_filterPrompt = prompt;
    relayoutStrips();
}

QLineEdit* GridBands::filterRowEdit(int logical) const
{
    if (logical < 0 || logical >= m_columns.size())
        return nullptr;
    return m_filterRows[bandIndex(m_columns[logical].band)]->edit(logical);
}

void GridBands::clearFilterRow()
{
    for (FilterRowStrip* strip : m_filterRows) {
        for (int l = 0; l < m_columns.size(); ++l) {
            if (QLineEdit* edit = strip->edit(l))
                edit->clear();
        }
    }
}

void GridBands::setHeaderFilterState(const QSet<int>& filterable, const QSet<int>& filtered)
{
    for (GridHeader* header : m_headers)
        header->setFilterState(filterable, filtered);
}

void GridBands::setSortIndicator(int logical, Qt::SortOrder order)
{
    for (GridHeader* header : m_headers) {
        // A negative logical column hides the sort indicator in all three headers.
        header->setSortIndicatorShown(logical >= 0);
        header->setSortIndicator(logical, order);
    }
}

void GridBands::setHeaderColumnMenu(bool on)
{
    for (GridHeader* header : m_headers)
        header->setContextMenuPolicy(on ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
}

// ---- Look and behaviour ----

void GridBands::setEnterMovesToNextCell(bool on)
{
    for (GridDelegate* delegate : m_delegates)
        delegate->setEnterMovesToNextCell(on);
}

void GridBands::setEditorAlwaysShown(bool on)
{
    QAbstractItemView::EditTriggers triggers =
        QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed;
    // The base triggers are the constructor's; the two extra triggers open an editor as soon as a
    // cell becomes current or an already selected cell is clicked.
    if (on)
        triggers |= QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked;
    for (GridView* view : m_views)
        view->setEditTriggers(triggers);
}

void GridBands::setStriped(bool on)
{
    for (GridView* view : m_views)
        view->setAlternatingRowColors(on);
}

void GridBands::setHorizontalLinesOnly(bool on)
{
    for (GridDelegate* delegate : m_delegates)
        delegate->setHorizontalLinesOnly(on);
    for (GridView* view : m_views) {
        // With the delegate drawing horizontal lines only, the view's own grid is turned off, and
        // the viewport is repainted to show the change.
        view->setShowGrid(!on);
        view->viewport()->update();
    }
}

void GridBands::setMultiSelect(bool on)
{
    // The selection model is shared, but the selection mode belongs to each view, so all three are
    // set.
    for (GridView* view : m_views)
        view->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

} // namespace kesif::ui
