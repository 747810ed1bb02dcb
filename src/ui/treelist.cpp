/*
 * Builds a tree from a dataset: each row with a numeric key becomes a QStandardItem under the item
 * its parent column names. rebuild recreates every item from the dataset into m_items by key and
 * keeps expanded nodes expanded; onRowChanged only changes a node's text unless its place changed.
 * The current node and the dataset's current row follow each other: showDataSetRow moves the view
 * and currentChanged moves the dataset, with m_syncing stopping the echo. m_filling mutes the
 * change handlers while fetchAll loads rows, and in-place edits reach storeText through
 * TreeListModel::setData.
 */
#include "ui/treelist.h"

#include "ui/command.h"

#include "core/decimal.h"
#include "db/dataset.h"
#include "ui/datasetmodel.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QSet>
#include <QStandardItemModel>

#include <algorithm>

namespace kesif::ui {

namespace {

// Each item carries its row's key under this role.
constexpr int KeyRole = Qt::UserRole + 1;

// A null or non-numeric value has no key; a number is brought to scale 0 and its mantissa is the
// key.
std::optional<qint64> keyOf(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    const std::optional<Decimal> d = DataSetModel::toDecimal(v);
    if (!d)
        return std::nullopt;
    return d->rescaled(0).mantissa();
}

QWidget* openEditor(QAbstractItemView* view, QAbstractItemDelegate** delegate)
{
    const QModelIndex index = view->currentIndex();
    // indexWidget also returns an in-place editor open on the cell, and null when none is open.
    QWidget* editor = index.isValid() ? view->indexWidget(index) : nullptr;
    if (editor)
        *delegate = view->itemDelegateForIndex(index);
    return editor;
}

} // namespace

void commitOpenEditor(QAbstractItemView* view)
{
    QAbstractItemDelegate* delegate = nullptr;
    if (QWidget* editor = openEditor(view, &delegate)) {
        // Writes the editor's text into the model first, then closes it.
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void discardOpenEditor(QAbstractItemView* view)
{
    QAbstractItemDelegate* delegate = nullptr;
    // Closes without commitData, so the typed text never reaches the model.
    if (QWidget* editor = openEditor(view, &delegate))
        emit delegate->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

// The nodes, with edits of a node's text passed on to the dataset.
class TreeListModel : public QStandardItemModel
{
public:
    explicit TreeListModel(TreeList* tree) : QStandardItemModel(0, 1, tree), m_tree(tree) {}

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        // Only text edits are routed to the dataset; other roles, such as KeyRole, are stored as
        // they come.
        if (role == Qt::EditRole) {
            // An editor's commit comes from the view's event handling: a
            // failure is shown there and the text stays as it was.
            bool stored = false;
            runCommand(m_tree, [&] { stored = m_tree->storeText(index, value.toString()); });
            // On false the view keeps the node's old text.
            return stored;
        }
        return QStandardItemModel::setData(index, value, role);
    }

private:
    TreeList* m_tree;
};

TreeList::TreeList(QWidget* parent) : QTreeView(parent), m_model(new TreeListModel(this))
{
    setModel(m_model);
    header()->hide();
    header()->setStretchLastSection(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::SelectedClicked);
    setUniformRowHeights(true);
}

TreeList::~TreeList() = default;

void TreeList::setDataSet(db::DataSet* ds, const QString& keyField, const QString& parentField,
                          const QString& displayField, qint64 rootValue)
{
    // Drops the old dataset's connections so it stops driving this tree.
    for (const QMetaObject::Connection& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_ds = ds;
    m_keyField = keyField;
    m_parentField = parentField;
    m_displayField = displayField;
    m_rootValue = rootValue;
    if (ds) {
        m_connections << connect(ds, &db::DataSet::reset, this, &TreeList::onReset);
        m_connections << connect(ds, &db::DataSet::rowsInserted, this, &TreeList::onRowsInserted);
        // A removal needs the same full rebuild as an insertion.
        m_connections << connect(ds, &db::DataSet::rowsRemoved, this, &TreeList::onRowsInserted);
        m_connections << connect(ds, &db::DataSet::rowChanged, this, &TreeList::onRowChanged);
        m_connections << connect(ds, &db::DataSet::currentRowChanged, this, &TreeList::showDataSetRow);
    }
    // Builds the nodes at once, empty when ds is null.
    onReset();
}

void TreeList::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // Applies to the items that exist now; rebuild reads m_readOnly for new ones.
    for (QStandardItem* item : std::as_const(m_items))
        item->setEditable(!readOnly);
}

void TreeList::setCaption(const QString& caption)
{
    m_model->setHorizontalHeaderLabels({caption});
    header()->setVisible(!caption.isEmpty());
}

QModelIndex TreeList::indexOfKey(qint64 key) const
{
    QStandardItem* item = m_items.value(key);
    return item ? item->index() : QModelIndex();
}

QVariant TreeList::keyAt(const QModelIndex& index) const
{
    return index.isValid() ? index.data(KeyRole) : QVariant();
}

int TreeList::nodeCount() const
{
    return m_items.size();
}

bool TreeList::nodeOf(int row, Node* node) const
{
    // A row with no numeric key yields no node.
    const std::optional<qint64> key = keyOf(m_ds->value(row, m_ds->fieldIndex(m_keyField)));
    if (!key)
        return false;
    node->key = *key;
    node->text = m_ds->value(row, m_ds->fieldIndex(m_displayField)).toString();
    return true;
}

QHash<qint64, QVariant> TreeList::parentsByKey() const
{
    QHash<qint64, QVariant> parents;
    const int keyCol = m_ds->fieldIndex(m_keyField);
    const int parentCol = m_ds->fieldIndex(m_parentField);
    for (int row = 0; row < m_ds->rowCount(); ++row) {
        if (const std::optional<qint64> key = keyOf(m_ds->value(row, keyCol)))
            parents.insert(*key, m_ds->value(row, parentCol));
    }
    return parents;
}

std::optional<qint64> TreeList::placement(qint64 key, const QHash<qint64, QVariant>& parents) const
{
    // A parent is empty, non-numeric, the root value or a key no row has: each means top level.
    const auto parentOf = [&](qint64 k) -> std::optional<qint64> {
        const std::optional<qint64> p = keyOf(parents.value(k));
        if (!p || *p == m_rootValue || !parents.contains(*p))
            return std::nullopt;
        return p;
    };
    const std::optional<qint64> parent = parentOf(key);
    if (!parent)
        return std::nullopt;
    // A parent chain that comes back to the node would hide it: such a node
    // stands at the top level.
    std::optional<qint64> up = parent;
    // The step bound ends chains that loop without passing the node. With A under B, B under C and
    // C under B, A never recurs, so the bound stops the walk and A stays under B, while B and C
    // both go to the top.
    for (int steps = 0; up && steps <= parents.size(); ++steps) {
        if (*up == key)
            return std::nullopt;
        up = parentOf(*up);
    }
    return parent;
}

int TreeList::dataSetRowOfKey(qint64 key) const
{
    // A closed or missing dataset has no rows; otherwise the first row holding the key wins.
    if (!m_ds || !m_ds->isOpen())
        return -1;
    const int keyCol = m_ds->fieldIndex(m_keyField);
    for (int row = 0; row < m_ds->rowCount(); ++row) {
        if (keyOf(m_ds->value(row, keyCol)) == key)
            return row;
    }
    return -1;
}

void TreeList::onReset()
{
    if (m_ds && m_ds->isOpen()) {
        // fetchAll's inserts and changes would each rebuild the tree; with m_filling set they are
        // skipped, and the one rebuild follows.
        const QScopedValueRollback guard(m_filling, true);
        m_ds->fetchAll();
    }
    rebuild();
    // After a reset every node starts expanded.
    expandAll();
    showDataSetRow();
}

void TreeList::onRowsInserted()
{
    if (m_filling)
        return;
    rebuild();
    showDataSetRow();
}

void TreeList::rebuild()
{
    // Expanded nodes are noted by key, because the items themselves are about to be deleted.
    QSet<qint64> expanded;
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        if (isExpanded(it.value()->index()))
            expanded.insert(it.key());
    }
    {
        // Removing the rows moves the current index; m_syncing keeps that move from reaching the
        // dataset.
        const QScopedValueRollback guard(m_syncing, true);
        m_model->removeRows(0, m_model->rowCount());
    }
    m_items.clear();
    if (!m_ds || !m_ds->isOpen())
        return;

    QList<Node> nodes;
    for (int row = 0; row < m_ds->rowCount(); ++row) {
        Node node;
        // The first row with a key wins and later duplicates are skipped; the null entry only
        // marks the key as taken.
        if (nodeOf(row, &node) && !m_items.contains(node.key)) {
            nodes << node;
            m_items.insert(node.key, nullptr);
        }
    }
    // This key order becomes each parent's child order.
    std::sort(nodes.begin(), nodes.end(), [](const Node& a, const Node& b) { return a.key < b.key; });
    for (const Node& node : std::as_const(nodes)) {
        auto* item = new QStandardItem(node.text);
        item->setData(node.key, KeyRole);
        item->setEditable(!m_readOnly);
        m_items[node.key] = item;
    }
    // Children join their parents in key order; the top level joins the model last.
    const QHash<qint64, QVariant> parents = parentsByKey();
    QList<QStandardItem*> top;
    for (const Node& node : std::as_const(nodes)) {
        // Every item exists before any is placed, so a child whose key is lower than its parent's
        // still finds it.
        if (const std::optional<qint64> parent = placement(node.key, parents))
            m_items[*parent]->appendRow(m_items[node.key]);
        else
            top << m_items[node.key];
    }
    const QScopedValueRollback guard(m_syncing, true);
    for (QStandardItem* item : std::as_const(top))
        m_model->appendRow(item);
    // Keys that no longer exist are skipped.
    for (qint64 key : std::as_const(expanded)) {
        if (QStandardItem* item = m_items.value(key))
            expand(item->index());
    }
}

void TreeList::onRowChanged(int row)
{
    Node node;
    // Rows without a key have no node, and changes during fetching wait for the rebuild that
    // follows.
    if (m_filling || !m_ds || !nodeOf(row, &node))
        return;
    QStandardItem* item = m_items.value(node.key);
    const std::optional<qint64> wanted = placement(node.key, parentsByKey());
    const std::optional<qint64> now =
        item && item->parent() ? keyOf(item->parent()->data(KeyRole)) : std::optional<qint64>();
    // A new key, or a parent other than the current one, needs a full rebuild. For example, a
    // parent moved from 5 to 7 gives now 5 and wanted 7.
    if (!item || wanted != now) {
        rebuild();
        showDataSetRow();
        return;
    }
    if (item->text() != node.text)
        item->setText(node.text);
}

void TreeList::showDataSetRow()
{
    if (!m_ds || !m_ds->isOpen() || m_filling)
        return;
    Node node;
    const int row = m_ds->currentRow();
    if (row < 0 || !nodeOf(row, &node))
        return;
    const QModelIndex index = indexOfKey(node.key);
    // The node is already current, so it is neither selected again nor scrolled to.
    if (!index.isValid() || index == currentIndex())
        return;
    // Collapsed ancestors would hide the node.
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        expand(up);
    // Without m_syncing, currentChanged would move the dataset again.
    const QScopedValueRollback guard(m_syncing, true);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

void TreeList::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    if (m_syncing || !current.isValid() || !m_ds || !m_ds->isOpen())
        return;
    const std::optional<qint64> key = keyOf(keyAt(current));
    // A node whose key no row holds any longer leaves the dataset where it is.
    const int row = key ? dataSetRowOfKey(*key) : -1;
    // Moving the dataset posts what is pending on the row it leaves.
    if (row >= 0 && row != m_ds->currentRow())
        runCommand(this, [this, row] { m_ds->setCurrentRow(row); });
}

bool TreeList::storeText(const QModelIndex& index, const QString& text)
{
    const std::optional<qint64> key = keyOf(keyAt(index));
    const int row = key ? dataSetRowOfKey(*key) : -1;
    // Refusing keeps the node's old text in the view.
    if (row < 0 || m_readOnly)
        return false;
    // Unchanged text counts as stored without touching the dataset, so the row does not go into
    // edit.
    if (m_ds->value(row, m_ds->fieldIndex(m_displayField)).toString() == text)
        return true;
    // setValue takes no row, so the node's row is made current first.
    if (m_ds->currentRow() != row)
        m_ds->setCurrentRow(row);
    m_ds->setValue(m_displayField, text);
    return true;
}

void TreeList::editCurrent()
{
    setFocus();
    // Brings the current index to the dataset's row before the editor opens on it.
    showDataSetRow();
    const QModelIndex index = currentIndex();
    if (!index.isValid())
        return;
    scrollTo(index);
    edit(index);
}

void TreeList::commitEdit()
{
    commitOpenEditor(this);
}

void TreeList::discardEdit()
{
    discardOpenEditor(this);
}

void TreeList::keyPressEvent(QKeyEvent* event)
{
    // The Delete key deletes nothing: rows go only through the window's commands.
    if (event->key() == Qt::Key_Delete) {
        // Accepted here, the key is not passed on to the parent widgets either.
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

} // namespace kesif::ui
