#pragma once

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QTreeView>
#include <QVariant>

#include <optional>

class QStandardItem;

namespace kesif::db {
class DataSet;
}

namespace kesif::ui {

class TreeListModel;

// Ends the open in-place editor of a view (on its current cell), storing what
// was typed; without an open editor nothing happens.
void commitOpenEditor(QAbstractItemView* view);
// The same, throwing away what was typed.
void discardOpenEditor(QAbstractItemView* view);

// A tree over a db::DataSet whose rows name their parent row by key.
//
// A row whose parent column holds the root value, is empty, or names no row
// (or would close a loop) stands at the top level; every other row stands
// under the row its parent column names. Siblings stand in ascending key
// order, so rows appear in the order their keys were drawn. Each node shows
// the display column; editing a node in place writes that column into the
// dataset (the row goes into edit, nothing is posted). The focused node and
// the dataset's current row move together, so moving to another node posts a
// pending edit.
//
// The tree reads every row of the dataset. It follows the dataset's changes:
// rows added, removed or re-parented rebuild the nodes (expanded nodes stay
// expanded), a changed display text changes only its node.
class TreeList : public QTreeView
{
    Q_OBJECT
public:
    explicit TreeList(QWidget* parent = nullptr);
    ~TreeList() override;

    void setDataSet(db::DataSet* ds, const QString& keyField, const QString& parentField,
                    const QString& displayField, qint64 rootValue = -1);
    db::DataSet* dataSet() const { return m_ds; }

    // A read-only tree takes no in-place edits.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    // The column's caption; empty (the default) hides the header.
    void setCaption(const QString& caption);

    // The node of a key, invalid when no node carries it.
    QModelIndex indexOfKey(qint64 key) const;
    // The key a node carries; null for an invalid index.
    QVariant keyAt(const QModelIndex& index) const;
    // Every node, at any depth.
    int nodeCount() const;

    // Gives the tree the focus, focuses the node of the dataset's current row
    // and opens its in-place editor.
    void editCurrent();
    // Writes (or throws away) what the open in-place editor holds.
    void commitEdit();
    void discardEdit();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    friend class TreeListModel;

    struct Node
    {
        qint64 key = 0;
        QString text;
    };

    void onReset();
    void onRowsInserted();
    void rebuild();
    void onRowChanged(int row);
    void showDataSetRow();
    // What a dataset row says about its node; false for a row without a key.
    bool nodeOf(int row, Node* node) const;
    // Every row's parent value by key.
    QHash<qint64, QVariant> parentsByKey() const;
    // The key of the node a node stands under; nothing at the top level.
    std::optional<qint64> placement(qint64 key, const QHash<qint64, QVariant>& parents) const;
    int dataSetRowOfKey(qint64 key) const;
    // Writes an edited node's text into the dataset.
    bool storeText(const QModelIndex& index, const QString& text);

    TreeListModel* m_model;
    QPointer<db::DataSet> m_ds;
    QString m_keyField;
    QString m_parentField;
    QString m_displayField;
    qint64 m_rootValue = -1;
    bool m_readOnly = false;
    QHash<qint64, QStandardItem*> m_items;
    bool m_syncing = false;
    bool m_filling = false;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace kesif::ui
