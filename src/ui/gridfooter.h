#pragma once

#include "ui/gridcolumn.h"

#include <QList>
#include <QObject>
#include <QVector>

namespace kesif::ui {

class DataSetModel;
class GridFilterProxy;

// The footer of a DataGrid: each footer column's count or sum over the rows
// the filters let through, through its footer pattern or the column's own
// format. The values are worked out when first asked for after a change of
// the rows.
class GridFooter : public QObject
{
    Q_OBJECT
public:
    GridFooter(DataSetModel* model, GridFilterProxy* proxy, QObject* parent = nullptr);

    void setColumns(const QList<GridColumn>& columns);
    // Whether any column has a footer.
    bool isShown() const { return m_shown; }
    // The text under a column: never null for a footer column, null for any other.
    QString text(int logical) const;
    // Numbers sit on the right, other texts on the left.
    Qt::Alignment alignment(int logical) const;
    // The rows changed: the values are worked out again when next asked for.
    void markDirty();

signals:
    void changed();

private:
    void updateValues() const;

    DataSetModel* m_model;
    GridFilterProxy* m_proxy;
    QList<GridColumn> m_columns;
    bool m_shown = false;
    mutable bool m_dirty = true;
    mutable QVector<QString> m_values;
};

} // namespace kesif::ui
