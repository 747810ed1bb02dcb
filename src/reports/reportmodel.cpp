/*
 * Presents a db::DataSet as the table model the report engine reads, turning the dataset's signals
 * into model notifications. setDataSet disconnects the old dataset and connectDataSet wires the
 * new one: a full model follows inserts, removals and changes row for row, while a
 * current-row-only model resets on any move or insert. m_resetting records that the dataset's
 * aboutToReset has opened a model reset; while it is set hasRows() hides everything and row
 * signals are ignored, and whichever comes first of the dataset's reset, its destruction or a
 * rebinding closes that reset exactly once. Values pass through reportValue so the engine sees
 * plain numeric types.
 */
#include "reports/reportmodel.h"

#include "core/decimal.h"
#include "db/dataset.h"

namespace kesif {

ReportModel::ReportModel(QObject* parent) : QAbstractTableModel(parent) {}

void ReportModel::setDataSet(db::DataSet* ds, bool currentRowOnly)
{
    // Rebound in the middle of the old dataset's reset: that reset ends here.
    if (m_resetting) {
        m_resetting = false;
        endResetModel();
    }
    // The swap sits inside one reset pair, so views drop everything read from the old dataset.
    beginResetModel();
    // Removes every connection from the old dataset to this model, lambdas included.
    if (m_ds)
        disconnect(m_ds, nullptr, this, nullptr);
    m_ds = ds;
    m_currentOnly = currentRowOnly;
    m_resetting = false;
    connectDataSet();
    endResetModel();
}

db::DataSet* ReportModel::dataSet() const
{
    return m_ds;
}

void ReportModel::connectDataSet()
{
    if (!m_ds)
        return;
    db::DataSet* ds = m_ds;
    // The flag keeps a second aboutToReset from opening a nested reset.
    connect(ds, &db::DataSet::aboutToReset, this, [this] {
        if (!m_resetting) {
            m_resetting = true;
            beginResetModel();
        }
    });
    // A reset arriving without its aboutToReset still gives views a full begin/end pair.
    connect(ds, &db::DataSet::reset, this, [this] {
        if (m_resetting) {
            m_resetting = false;
            endResetModel();
        } else {
            beginResetModel();
            endResetModel();
        }
    });
    if (m_currentOnly) {
        // Whatever moves or changes, the one row is the current one.
        connect(ds, &db::DataSet::rowsInserted, this, &ReportModel::resetNow);
        connect(ds, &db::DataSet::rowsRemoved, this, &ReportModel::resetNow);
        // The single row shows the current row, so moving the cursor changes all its values at
        // once.
        connect(ds, &db::DataSet::currentRowChanged, this, &ReportModel::resetNow);
        connect(ds, &db::DataSet::rowChanged, this, [this](int row) {
            // Only a change to the current row touches the one model row; a column count above
            // zero is needed to form a valid index range.
            if (!m_resetting && row == m_ds->currentRow() && rowCount() == 1 && columnCount() > 0)
                emit dataChanged(index(0, 0), index(0, columnCount() - 1));
        });
    } else {
        // Inside a reset of the dataset (a reopen finding its row again) the
        // rows it fetches come with the reset's end.
        connect(ds, &db::DataSet::rowsAboutToBeInserted, this, [this](int first, int last) {
            // Model rows equal dataset rows here, so the dataset's row numbers pass straight
            // through.
            if (!m_resetting)
                beginInsertRows({}, first, last);
        });
        connect(ds, &db::DataSet::rowsInserted, this, [this](int, int) {
            if (!m_resetting)
                endInsertRows();
        });
        connect(ds, &db::DataSet::rowsAboutToBeRemoved, this, [this](int first, int last) {
            if (!m_resetting)
                beginRemoveRows({}, first, last);
        });
        connect(ds, &db::DataSet::rowsRemoved, this, [this](int, int) {
            if (!m_resetting)
                endRemoveRows();
        });
        connect(ds, &db::DataSet::rowChanged, this, [this](int row) {
            // Rows outside the current count are ignored rather than turned into invalid indexes.
            if (!m_resetting && row >= 0 && row < rowCount() && columnCount() > 0)
                emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        });
    }
    // A dataset freed while bound leaves an empty model behind.
    connect(ds, &QObject::destroyed, this, [this] {
        // A reset still open is closed; afterwards the QPointer holds null, so hasRows() gives an
        // empty model.
        if (m_resetting) {
            m_resetting = false;
            endResetModel();
        } else {
            resetNow();
        }
    });
}

void ReportModel::resetNow()
{
    // Skipped while a dataset reset is open, since its end refreshes views anyway.
    if (m_resetting)
        return;
    beginResetModel();
    endResetModel();
}

int ReportModel::datasetRow(int row) const
{
    // In current-row mode the only model row, row 0, reads the dataset's current row.
    return m_currentOnly ? m_ds->currentRow() : row;
}

bool ReportModel::hasRows() const
{
    // No dataset, a closed one or an open reset all give zero rows and zero columns.
    return m_ds && m_ds->isOpen() && !m_resetting;
}

QVariant ReportModel::reportValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        // Short 5 becomes qlonglong 5, so every whole-number width reaches the engine as one type.
        return value.toLongLong();
    case QMetaType::Float:
    case QMetaType::Double:
        return value.toDouble();
    default:
        break;
    }
    // Decimal is a registered user type the switch cannot name, so it is checked after; 12.50
    // becomes double 12.5. Dates, texts and bytes pass unchanged.
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>().toDouble();
    return value;
}

int ReportModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !hasRows())
        return 0;
    if (m_currentOnly)
        return m_ds->currentRow() >= 0 && m_ds->currentRow() < m_ds->rowCount() ? 1 : 0;
    return m_ds->rowCount();
}

int ReportModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !hasRows())
        return 0;
    return m_ds->fields().size();
}

QVariant ReportModel::data(const QModelIndex& index, int role) const
{
    // Bounds are checked against rowCount, so the current-row model only ever serves row 0.
    if (!index.isValid() || !hasRows() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return reportValue(m_ds->value(datasetRow(index.row()), index.column()));
}

QVariant ReportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_ds->fields().at(section).name;
}

Qt::ItemFlags ReportModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

bool ReportModel::canFetchMore(const QModelIndex& parent) const
{
    // A current-row model never fetches: its one row is already in the dataset.
    return !parent.isValid() && hasRows() && !m_currentOnly && !m_ds->allFetched();
}

void ReportModel::fetchMore(const QModelIndex& parent)
{
    if (canFetchMore(parent))
        m_ds->fetchMore();
}

} // namespace kesif
