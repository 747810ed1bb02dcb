#pragma once

#include "core/decimal.h"
#include "ui/gridcolumn.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QVector>

class QModelIndex;

namespace kesif::ui {

class DataSetModel;
class GridFilterProxy;

// The footer of a DataGrid: each footer column's count or sum over the rows
// the filters let through, through its footer pattern or the column's own
// format.
//
// Counts and sums follow the rows one change at a time: a row inserted,
// changed or removed adds or takes away its own values only. When the
// dataset opens they are worked out again: by the database when not every
// row is read yet (the rows read later are already in them), else over the
// rows here. While a filter holds they are summed over the rows it lets
// through (filtering has every row here).
//
// A sum column may ask for one value of a key column (the unit): its sum is
// shown only while the rows counted share one key, and stays empty otherwise.
//
// Over read rows only (setOverReadRows): when the database cannot answer, the
// counts and sums cover the rows read so far instead of having every row
// read, and the count carries a "+" while more rows remain.
class GridFooter : public QObject
{
    Q_OBJECT
public:
    GridFooter(DataSetModel* model, GridFilterProxy* proxy, QObject* parent = nullptr);

    void setColumns(const QList<GridColumn>& columns);
    void setOverReadRows(bool on);
    // Whether any column has a footer.
    bool isShown() const { return m_shown; }
    // The text under a column: never null for a footer column, null for any other.
    QString text(int logical) const;
    // Numbers sit on the right, other texts on the left.
    Qt::Alignment alignment(int logical) const;
    // Works every value out again when next asked for.
    void markDirty();
    // The database could not give the counts and sums of a dataset not read
    // to its end: the grid reads every row for them.
    bool needsAllRows() const;

signals:
    void changed();

private:
    void rebuild() const;
    QVector<Decimal> rowValues(int row) const;
    QString rowKey(int row) const;
    void addKey(const QString& key, int delta) const;
    bool moreRowsToRead() const;
    void onRowsInserted(int first, int last);
    void onRowsAboutToBeRemoved(int first, int last);
    void onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void textsChanged();
    void updateTexts() const;
    QString format(int logical, const Decimal& value, bool count) const;

    DataSetModel* m_model;
    GridFilterProxy* m_proxy;
    QList<GridColumn> m_columns;
    QList<int> m_sumColumns;  // logical columns with a sum
    int m_keyColumn = -1;     // logical column of the key some sums ask for
    bool m_overReadRows = false;
    bool m_shown = false;
    mutable bool m_rebuild = true;
    // The values of the sum columns of each row of the model (null as 0).
    mutable QVector<QVector<Decimal>> m_rowValues;
    mutable qint64 m_count = 0;
    mutable QVector<Decimal> m_sums;
    // With a key column: the key of each row of the model ("" for an empty
    // cell), and how many rows hold each key; from the database only the
    // number of keys.
    mutable QVector<QString> m_rowKeys;
    mutable QHash<QString, qint64> m_keyCounts;
    mutable qint64 m_distinctKeys = 0;
    // The counts and sums came from the database: rows read later are in them.
    mutable bool m_fromDatabase = false;
    mutable bool m_needsAllRows = false;
    mutable bool m_textsDirty = true;
    mutable QVector<QString> m_texts;
};

} // namespace kesif::ui
