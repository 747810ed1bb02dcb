#pragma once

#include "core/numberformat.h"
#include "db/dataset.h"
#include "ui/gridcolumn.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QVector>

#include <functional>
#include <optional>

class QItemSelectionModel;

namespace kesif {
class Decimal;
}

namespace kesif::ui {

// A table model over a db::DataSet: one model column per GridColumn, rows as
// the dataset has fetched them. The view asks for more rows through
// canFetchMore()/fetchMore(), so a list of a million rows opens at once.
//
// Display text by column kind: money and quantities through the shared number
// formats (every cell is redrawn when one of them changes), dates dd.MM.yyyy,
// times HH:mm:ss or HH:mm, check columns as Qt::CheckStateRole, passwords
// masked. Edits go through DataSet::setValue on the edited row, which becomes
// the dataset's current row first.
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DataSetModel(QObject* parent = nullptr);

    void setDataSet(db::DataSet* ds, const QList<GridColumn>& columns, NumberFormat* money = nullptr,
                    NumberFormat* quantity = nullptr);
    db::DataSet* dataSet() const { return m_ds; }
    const QList<GridColumn>& columns() const { return m_columns; }
    const GridColumn& column(int col) const { return m_columns.at(col); }
    NumberFormat* moneyFormat() const { return m_money; }
    NumberFormat* quantityFormat() const { return m_quantity; }

    // Rows that stand out (RowMark): asked for each dataset row shown;
    // nothing for an ordinary row.
    void setRowMark(std::function<std::optional<RowMark>(int row)> mark);

    // Editable columns take edits only while the model is not read-only.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    // The dataset's value under a column (the key for lookup columns); null
    // when the column names no field of the dataset.
    QVariant rawValue(int row, int col) const;
    // The text a cell shows (lookup columns: the looked-up text; check
    // columns: "True" or "False").
    QString displayText(int row, int col) const;
    // The text a cell holding that dataset value shows (of a row not read here).
    QString displayTextOf(int col, const QVariant& value) const { return valueText(col, value); }
    // A number as the column shows it (money, quantity, number, integer).
    QString formatNumber(int col, const Decimal& value) const;
    // Decimals the column's numbers carry (0 for integers and non-numbers,
    // -1 for a number column that shows the decimals each value needs).
    int numberDecimals(int col) const;
    // The text an editor of the cell starts with: numbers through the
    // column's edit format (the company's decimals for money and quantities),
    // other kinds as the edit role gives them.
    QString editorText(int row, int col) const;
    // A number without the trailing zeros of its scale: 18.0000 is 18.
    static Decimal trimmedDecimal(const Decimal& value);
    static bool isNumeric(ColumnKind kind);
    // The exact value of a number cell; nothing for null or non-numbers.
    static std::optional<Decimal> toDecimal(const QVariant& v);
    // Text under which keys compare: 5, 5.0000 and "5" name the same row.
    static QString keyText(const QVariant& v);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    // Reads every row of an open dataset (counts, sums, sorting, filters and exports need them all).
    void fetchAll();

signals:
    // An edit through setData (a cell editor, a check box) was written into
    // the dataset's row; a window that stores every change at once posts here.
    void cellEdited(int row, int column);

private:
    void connectDataSet();
    void resolveFields();
    void onAboutToReset();
    void onReset();
    void beginReset();
    void endReset();
    void redrawAll();
    void lookupSetChanged(db::DataSet* set);
    QString lookupText(int col, const QVariant& key) const;
    QString valueText(int col, const QVariant& v) const;
    QVariant editValue(int col, const QVariant& v) const;
    std::optional<QVariant> storedValue(int col, const QVariant& edited) const;

    QPointer<db::DataSet> m_ds;
    QList<GridColumn> m_columns;
    QVector<int> m_fieldIndex;  // dataset column of each model column, -1 when missing
    QPointer<NumberFormat> m_money;
    QPointer<NumberFormat> m_quantity;
    bool m_readOnly = false;
    std::function<std::optional<RowMark>(int row)> m_rowMark;
    bool m_resetting = false;
    // From the start to the end of a reset, an insert or a removal no rows
    // can be fetched: listeners of the change would see rows inserted before
    // the change they are being told about.
    bool m_changing = false;
    QList<QMetaObject::Connection> m_connections;
    // Lookup texts by key, built when first needed and dropped when the lookup
    // dataset changes.
    mutable QHash<int, QHash<QString, QString>> m_lookupCache;
    mutable bool m_buildingLookup = false;
};

// Keeps a view's current row and its dataset's current row together: a click
// or a key in the view moves the dataset, and a dataset moved by code moves the
// view. The selection model may sit on the DataSetModel itself or on proxy
// models over it.
class CurrentRowLink : public QObject
{
    Q_OBJECT
public:
    CurrentRowLink(QItemSelectionModel* selection, DataSetModel* model, QObject* parent = nullptr);

    // Column the view's current index takes when the view has none yet.
    void setFallbackColumn(int sourceColumn) { m_fallbackColumn = sourceColumn; }
    // Moves the view to the dataset's current row (when the view shows it).
    void showDataSetRow();
    // The dataset row behind a row of the view's model, -1 when none.
    int dataSetRow(const QModelIndex& viewIndex) const;
    QModelIndex viewIndex(int dataSetRow, int sourceColumn) const;

private:
    void viewRowChanged(const QModelIndex& current);
    void dataSetRowChanged(int row);

    QItemSelectionModel* m_selection;
    DataSetModel* m_model;
    QMetaObject::Connection m_dataSetConnection;
    int m_fallbackColumn = 0;
    bool m_updating = false;
};

} // namespace kesif::ui
