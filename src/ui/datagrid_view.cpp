/*
 * Supplies the widgets of one grid band. The table view hands cell moves, Enter, typing searches
 * and Tab-to-next-cell editing to the callbacks in GridViewHooks, and falls back to plain
 * QTableView behaviour when a hook is empty. The header draws a filter arrow on filterable
 * sections and emits filterButtonClicked when that arrow is pressed. The delegate picks editors by
 * column kind and writes edits back through the model. The strips keep a row of footer texts or
 * filter edits lined up with the view's columns, and relayout whenever sections resize, move or
 * change count or the view scrolls horizontally.
 */
#include "ui/datagrid_view.h"

#include "db/dataset.h"
#include "ui/dateedit.h"
#include "ui/datasetmodel.h"
#include "ui/formats.h"
#include "ui/inputlimits.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTimeEdit>

namespace kesif::ui {

// ---- GridView ----

GridView::GridView(const GridViewHooks& hooks, QWidget* parent) : QTableView(parent), m_hooks(hooks)
{
}

void GridView::keyboardSearch(const QString& search)
{
    // With a typed hook, QTableView's own keyboard search is bypassed entirely.
    if (m_hooks.typed)
        m_hooks.typed(search);
    else
        QTableView::keyboardSearch(search);
}

QModelIndex GridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // Without a moveCell hook the view moves as a plain QTableView.
    if (!m_hooks.moveCell)
        return QTableView::moveCursor(cursorAction, modifiers);
    // Each Qt cursor action maps to one CellMove; the hook returns the index to move to.
    switch (cursorAction) {
    case MoveLeft:
        return m_hooks.moveCell(CellMove::Left, modifiers);
    case MoveRight:
        return m_hooks.moveCell(CellMove::Right, modifiers);
    case MoveNext:
        return m_hooks.moveCell(CellMove::Next, modifiers);
    case MovePrevious:
        return m_hooks.moveCell(CellMove::Previous, modifiers);
    case MoveUp:
        return m_hooks.moveCell(CellMove::Up, modifiers);
    case MoveDown:
        return m_hooks.moveCell(CellMove::Down, modifiers);
    case MovePageUp:
        return m_hooks.moveCell(CellMove::PageUp, modifiers);
    case MovePageDown:
        return m_hooks.moveCell(CellMove::PageDown, modifiers);
    case MoveHome:
        return m_hooks.moveCell(CellMove::Home, modifiers);
    case MoveEnd:
        return m_hooks.moveCell(CellMove::End, modifiers);
    }
    // Keeps the current cell for any action value without a case above.
    return currentIndex();
}

void GridView::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter outside an editor goes to the grid first; the key is consumed only when the hook
    // returns true, otherwise QTableView handles it.
    if (enter && state() != EditingState && m_hooks.enterPressed && m_hooks.enterPressed()) {
        event->accept();
        return;
    }
    // Keys typed while searching search on; they never open the editor of
    // the cell the search has just moved to.
    const bool plainText = !event->text().isEmpty() && event->text().at(0).isPrint()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    // Printable text without Ctrl, Alt or Meta goes to keyboardSearch, and so to the typed hook,
    // while a search runs; Shift is allowed so capitals search too.
    if (plainText && state() != EditingState && m_hooks.searching && m_hooks.searching()) {
        keyboardSearch(event->text());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void GridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Tab and Backtab out of an editor arrive as EditNextItem and EditPreviousItem.
    const bool next = hint == QAbstractItemDelegate::EditNextItem;
    if ((next || hint == QAbstractItemDelegate::EditPreviousItem) && m_hooks.editNextCell) {
        // Closing with NoHint keeps QTableView from moving to and opening the neighbouring cell
        // itself; the hook then chooses the cell to edit.
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        m_hooks.editNextCell(next);
        return;
    }
    QTableView::closeEditor(editor, hint);
}

// ---- GridHeader ----

GridHeader::GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    // Sections can be dragged to reorder; moved columns keep their logical indexes, and those are
    // what the filter sets and the strips key on.
    setSectionsMovable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void GridHeader::setFilterState(const QSet<int>& filterable, const QSet<int>& filtered)
{
    // Both sets hold logical indexes; only the viewport repaints, since section sizes do not
    // change.
    m_filterable = filterable;
    m_filtered = filtered;
    viewport()->update();
}

QSize GridHeader::sizeHint() const
{
    // m_lineHeight is mutable so this const method can cache it, and -1 marks it stale. The sample
    // "Ag" has an ascender and a descender, so the height does not depend on the captions and
    // every band's header gets the same one.
    if (m_lineHeight < 0) {
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.text = QStringLiteral("Ag");
        m_lineHeight = style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this).height();
    }
    // The width is the total length of all sections.
    return QSize(length(), m_lineHeight);
}

void GridHeader::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_lineHeight = -1;
    QHeaderView::changeEvent(event);
}

QRect GridHeader::buttonRect(const QRect& section) const
{
    // A fixed strip 14 pixels wide at the section's right edge, full height; the arrow is centred
    // in it and a left press in it opens the filter.
    const int w = 14;
    return QRect(section.right() - w, section.top(), w, section.height());
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    // The base leaves the painter clipped to the caption.
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    // Sections that cannot be filtered get only the base painting.
    if (!m_filterable.contains(logicalIndex))
        return;
    const QRect button = buttonRect(rect);
    const QPointF c = QRectF(button).center();
    // A downward triangle 8 pixels wide and 5 high: corners at (cx-4, cy-2) and (cx+4, cy-2), tip
    // at (cx, cy+3).
    const QPolygonF arrow{QPointF(c.x() - 4, c.y() - 2), QPointF(c.x() + 4, c.y() - 2), QPointF(c.x(), c.y() + 3)};
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    // A highlighted arrow marks a column whose filter is active.
    painter->setBrush(palette().color(m_filtered.contains(logicalIndex) ? QPalette::Highlight : QPalette::ButtonText));
    painter->drawPolygon(arrow);
    painter->restore();
}

void GridHeader::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // logicalIndexAt accounts for moved sections and scrolling, and gives -1 outside any section.
    const int logical = logicalIndexAt(pos);
    if (logical >= 0 && m_filterable.contains(logical) && event->button() == Qt::LeftButton) {
        // Rebuilds the section rectangle in viewport coordinates so buttonRect finds the same
        // strip that paintSection drew.
        const QRect section(sectionViewportPosition(logical), 0, sectionSize(logical), height());
        if (buttonRect(section).contains(pos)) {
            // The section's bottom-left corner in global coordinates, so a popup placed there
            // opens just under the header.
            emit filterButtonClicked(logical, mapToGlobal(section.bottomLeft()));
            // Accepting and returning keeps QHeaderView from treating the press as a section click
            // or the start of a drag.
            event->accept();
            return;
        }
    }
    // Presses outside the arrow strip behave as normal header presses.
    QHeaderView::mousePressEvent(event);
}

// ---- GridDelegate ----

GridDelegate::GridDelegate(DataSetModel* model, QObject* parent) : QStyledItemDelegate(parent), m_model(model)
{
}

namespace {

// What setEditorData put into a line editor: closing it unchanged writes nothing,
// so a value with more decimals than the editor shows keeps them.
const char* const ShownTextProperty = "kesifShownText";

// Keys that end an edit: Return and Enter commit, Tab and Backtab commit and move on.
bool isEndOfEditKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

} // namespace

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // A lookup column gets a combo box whatever its kind: each item shows the display field and
    // carries the key as its data.
    const GridColumn& c = m_model->column(index.column());
    if (c.lookupSet) {
        auto* combo = new QComboBox(parent);
        combo->setToolTip(QStringLiteral("Delete: boşalt"));
        db::DataSet* set = c.lookupSet;
        const int keyCol = set->fieldIndex(c.lookupKey);
        const int textCol = set->fieldIndex(c.lookupDisplay);
        // A closed set or a missing field leaves the combo empty, so setEditorData finds no match
        // and selects nothing.
        if (set->isOpen() && keyCol >= 0 && textCol >= 0) {
            // fetchAll loads the whole lookup set first, so rowCount covers every row, not only
            // those fetched so far.
            set->fetchAll();
            for (int row = 0; row < set->rowCount(); ++row)
                combo->addItem(set->value(row, textCol).toString(), set->value(row, keyCol));
        }
        return combo;
    }
    switch (c.kind) {
    case ColumnKind::Password: {
        auto* edit = new QLineEdit(parent);
        edit->setFrame(false);
        edit->setEchoMode(QLineEdit::Password);
        // Date and time editors skip limitToColumn; password and default editors get the input
        // limits of the dataset field.
        limitToColumn(edit, c);
        return edit;
    }
    case ColumnKind::Date: {
        auto* edit = new DateEdit(parent);
        edit->setFrame(false);
        // A minimum width of 0 lets the date editor shrink to the cell's width.
        edit->setMinimumWidth(0);
        return edit;
    }
    case ColumnKind::Time:
    case ColumnKind::ShortTime: {
        auto* edit = new QTimeEdit(parent);
        Formats::setOwnDisplayFormat(edit, c.kind == ColumnKind::Time ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
        return edit;
    }
    case ColumnKind::DateTime: {
        auto* edit = new QDateTimeEdit(parent);
        Formats::setOwnDisplayFormat(edit, QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        return edit;
    }
    default: {
        // The default factory builds an editor for the EditRole value's type; numeric kinds give a
        // string there, so they get a line edit, which setEditorData recognises.
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        limitToColumn(editor, c);
        return editor;
    }
    }
}

void GridDelegate::limitToColumn(QWidget* editor, const GridColumn& column) const
{
    // Field info is read only from an open dataset; otherwise the editor keeps no limits.
    if (db::DataSet* ds = m_model->dataSet(); ds && ds->isOpen())
        limitInputToColumn(editor, ds->fieldInfo(column.field));
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // Keys are compared as keyText strings, so an integer 5 matches a decimal 5 with zero
        // fraction, since keyText gives "5" for both.
        const QString key = DataSetModel::keyText(index.data(Qt::EditRole));
        for (int i = 0; i < combo->count(); ++i) {
            if (DataSetModel::keyText(combo->itemData(i)) == key) {
                combo->setCurrentIndex(i);
                return;
            }
        }
        // No matching key, or an empty cell, leaves nothing chosen; closing the combo then writes
        // an empty value.
        combo->setCurrentIndex(-1);
        return;
    }
    if (auto* date = qobject_cast<DateEdit*>(editor)) {
        date->setDate(index.data(Qt::EditRole).toDate());
        return;
    }
    // QTimeEdit derives from QDateTimeEdit, so time and date-time editors both land here; only an
    // empty cell is special, and a filled one takes the default handling below.
    if (auto* edit = qobject_cast<QDateTimeEdit*>(editor)) {
        // An empty cell starts from today.
        const QVariant v = index.data(Qt::EditRole);
        if (v.isNull() || !v.isValid()) {
            edit->setDateTime(QDateTime::currentDateTime());
            return;
        }
    }
    const GridColumn& c = m_model->column(index.column());
    auto* line = qobject_cast<QLineEdit*>(editor);
    // Numeric cells take their text from editorText with the dataset row, not from EditRole. The
    // text is also stored in ShownTextProperty so setModelData can tell whether the user changed
    // it.
    if (line && DataSetModel::isNumeric(c.kind)) {
        // The index may belong to a proxy whose row differs from the dataset row, hence the
        // mapping.
        const QModelIndex source = sourceIndex(index);
        const QString text = m_model->editorText(source.row(), source.column());
        line->setText(text);
        line->setProperty(ShownTextProperty, text);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // No choice stores an empty value; otherwise the key held as the item's data is stored.
        model->setData(index, combo->currentIndex() < 0 ? QVariant() : combo->currentData(), Qt::EditRole);
        return;
    }
    if (auto* date = qobject_cast<DateEdit*>(editor)) {
        // A refused text writes nothing: the cell keeps its date.
        if (date->acceptInput())
            model->setData(index, date->date().isValid() ? QVariant(date->date()) : QVariant(), Qt::EditRole);
        return;
    }
    // Only numeric line editors carry the property; for others it is invalid and the default write
    // runs.
    const QVariant shown = editor->property(ShownTextProperty);
    // Text unchanged from what was shown writes nothing, so decimals beyond those shown are not
    // cut off by a round trip.
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && shown.isValid() && line->text() == shown.toString())
        return;
    // The default write hands the editor's user property to setData with EditRole, where
    // storedValue converts it.
    QStyledItemDelegate::setModelData(editor, model, index);
}

QModelIndex GridDelegate::sourceIndex(const QModelIndex& index) const
{
    QModelIndex source = index;
    // Walks down the proxy chain with mapToSource until the DataSetModel is reached; a model in
    // the chain that is no proxy gives an invalid index.
    while (source.isValid() && source.model() != m_model) {
        const auto* proxy = qobject_cast<const QAbstractProxyModel*>(source.model());
        if (!proxy)
            return {};
        source = proxy->mapToSource(source);
    }
    return source;
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QVariant decoration = index.data(Qt::DecorationRole);
    // Only a cell with an icon and no text is painted specially; a cell with both goes through the
    // base paint.
    if (decoration.typeId() == QMetaType::QIcon && index.data(Qt::DisplayRole).toString().isEmpty()) {
        // An icon alone sits in the middle of its cell.
        QStyleOptionViewItem plain = option;
        // initStyleOption fills in the icon from DecorationRole; it is taken out and HasDecoration
        // cleared, so the style draws background, selection and focus without it.
        initStyleOption(&plain, index);
        const QIcon icon = plain.icon;
        plain.icon = QIcon();
        plain.features &= ~QStyleOptionViewItem::HasDecoration;
        const QWidget* w = option.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, w);
        // The icon's side is the decoration size, capped by the cell's width and height, so it
        // never spills out of a small cell.
        const int side = std::min({option.decorationSize.width(), option.rect.width(), option.rect.height()});
        QRect target(0, 0, side, side);
        target.moveCenter(option.rect.center());
        icon.paint(painter, target);
    } else {
        QStyledItemDelegate::paint(painter, option, index);
    }
    // With horizontal lines only, each cell draws its own bottom edge.
    if (!m_horizontalLines)
        return;
    painter->save();
    const QWidget* w = option.widget;
    // The style's grid colour hint arrives as a QRgb in an int; a zero hint falls back to the
    // palette's Mid colour.
    const int gridHint = w ? w->style()->styleHint(QStyle::SH_Table_GridLineColor, &option, w) : 0;
    painter->setPen(gridHint != 0 ? QColor::fromRgba(static_cast<QRgb>(gridHint)) : option.palette.color(QPalette::Mid));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

bool GridDelegate::eventFilter(QObject* editor, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // A refused date keeps its editor open, showing why.
        if (auto* date = qobject_cast<DateEdit*>(editor); date && isEndOfEditKey(key) && !date->acceptInput())
            return true;
        // Delete empties a lookup cell.
        if (auto* combo = qobject_cast<QComboBox*>(editor); combo && key == Qt::Key_Delete) {
            // Delete clears the choice and commits at once, so setModelData stores an empty value;
            // the key is swallowed so the combo does not handle it too.
            combo->setCurrentIndex(-1);
            emit commitData(combo);
            return true;
        }
    }
    // Runs after the checks above, so a refused date still blocks Enter here.
    if (m_enterMoves && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            auto* w = qobject_cast<QWidget*>(editor);
            // The value is committed while the editor still exists; EditNextItem then reaches
            // GridView::closeEditor, which passes it on to the editNextCell hook.
            emit commitData(w);
            emit closeEditor(w, QAbstractItemDelegate::EditNextItem);
            return true;
        }
    }
    // Everything else, Enter included when m_enterMoves is off, gets the base delegate's handling.
    return QStyledItemDelegate::eventFilter(editor, event);
}

// ---- Strips ----

BandStrip::BandStrip(QTableView* view, QWidget* parent) : QWidget(parent), m_view(view)
{
    // The layout ignores the strip's width hint and keeps its height fixed to sizeHint.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    QHeaderView* header = view->horizontalHeader();
    // Any change that shifts section positions, the section count or the horizontal scroll places
    // the cells again.
    const auto again = [this] { relayout(); };
    connect(header, &QHeaderView::sectionResized, this, again);
    connect(header, &QHeaderView::sectionMoved, this, again);
    connect(header, &QHeaderView::sectionCountChanged, this, again);
    connect(header, &QHeaderView::geometriesChanged, this, again);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, again);
}

QRect BandStrip::cellRect(int logicalIndex) const
{
    const QHeaderView* header = m_view->horizontalHeader();
    // A column beyond the header, hidden or zero wide gives a null rect, which callers take as "no
    // cell".
    if (logicalIndex >= header->count() || header->isSectionHidden(logicalIndex) || header->sectionSize(logicalIndex) <= 0)
        return {};
    // sectionViewportPosition is relative to the view's viewport; adding the frame and a visible
    // vertical header's width measures x from the view's left edge.
    int x = m_view->frameWidth() + header->sectionViewportPosition(logicalIndex);
    if (m_view->verticalHeader()->isVisible())
        x += m_view->verticalHeader()->width();
    // Each cell spans the strip's full height.
    return QRect(x, 0, header->sectionSize(logicalIndex), height());
}

void BandStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A resize places the cells again, since their height follows the strip's.
    relayout();
}

FooterStrip::FooterStrip(QTableView* view, std::function<QString(int)> text, std::function<Qt::Alignment(int)> align,
                         QWidget* parent)
    : BandStrip(view, parent), m_text(std::move(text)), m_align(std::move(align))
{
}

QSize FooterStrip::sizeHint() const
{
    // One text line plus 8 pixels, room for the box inset of 2 above and 3 below.
    return QSize(0, fontMetrics().height() + 8);
}

void FooterStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    const QAbstractItemModel* model = view()->model();
    // Without a model only the background is drawn; l is a logical index, and cellRect gives its
    // place after any moves.
    for (int l = 0; model && l < model->columnCount(); ++l) {
        const QRect cell = cellRect(l);
        if (cell.isNull())
            continue;
        const QString text = m_text(l);
        // A null string means no footer and draws no box; an empty non-null string still draws an
        // empty box.
        if (text.isNull())
            continue;
        // The box is inset 1 left, 2 top, 2 right and 3 bottom; the text is inset 3 more on each
        // side, then elided to fit.
        const QRect box = cell.adjusted(1, 2, -2, -3);
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(box);
        p.setPen(palette().color(QPalette::WindowText));
        const QRect textRect = box.adjusted(3, 0, -3, 0);
        // Only the horizontal part of the column's alignment is used; the text is always centred
        // vertically.
        p.drawText(textRect, int(m_align(l) & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter,
                   fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
    }
}

FilterRowStrip::FilterRowStrip(QTableView* view, QWidget* parent) : BandStrip(view, parent)
{
}

QSize FilterRowStrip::sizeHint() const
{
    // The height of a default QLineEdit, so the filter edits fit without squeezing.
    return QSize(0, QLineEdit().sizeHint().height());
}

void FilterRowStrip::relayout()
{
    const QAbstractItemModel* model = view()->model();
    const int count = model ? model->columnCount() : 0;
    // Edits are created lazily, one per logical column, and never deleted; edits beyond the
    // current column count are hidden below.
    while (m_edits.size() < count) {
        auto* edit = new QLineEdit(this);
        const int logical = m_edits.size();
        // logical is captured by value, so each edit reports its own column.
        connect(edit, &QLineEdit::textEdited, this, [this, logical](const QString& text) { emit textEdited(logical, text); });
        m_edits << edit;
    }
    for (int l = 0; l < m_edits.size(); ++l) {
        const QRect cell = l < count ? cellRect(l) : QRect();
        // Hidden, zero-width and surplus columns hide their edits.
        m_edits[l]->setVisible(!cell.isNull());
        if (!cell.isNull())
            m_edits[l]->setGeometry(cell);
    }
}

} // namespace kesif::ui
