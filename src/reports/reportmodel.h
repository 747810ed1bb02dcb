#pragma once

#include <QAbstractTableModel>
#include <QPointer>

namespace kesif::db {
class DataSet;
}

namespace kesif {

// A read-only table model over a db::DataSet, as the report engine reads it:
// one model column per dataset column, the column's name as its horizontal
// header (which templates use for their fields), and typed values: whole
// numbers as qlonglong, exact numbers (Decimal) and floats as double, dates
// as QDate, times as QTime, timestamps as QDateTime, texts as QString, blobs
// as QByteArray, null as an invalid QVariant.
//
// Rows are the ones the dataset has fetched; canFetchMore()/fetchMore() ask
// it for more. Set to the current row only, the model has the dataset's
// current row as its one row (none without one), as a report's company row.
// The model follows the dataset's resets and row changes, and shows no rows
// and no columns while it has no dataset (or its dataset is gone or closed).
class ReportModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ReportModel(QObject* parent = nullptr);

    void setDataSet(db::DataSet* ds, bool currentRowOnly = false);
    db::DataSet* dataSet() const;
    bool currentRowOnly() const { return m_currentOnly; }

    // The value a report sees for a dataset value of that column.
    static QVariant reportValue(const QVariant& value);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    bool hasRows() const;
    int datasetRow(int row) const;
    void connectDataSet();
    void resetNow();

    QPointer<db::DataSet> m_ds;
    bool m_currentOnly = false;
    bool m_resetting = false;
};

} // namespace kesif
