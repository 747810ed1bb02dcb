/*
 * A flat table that repeats each source row as many times as its count column says, preceded by a
 * number of blank rows. The row map is built lazily by the first rowCount, data or sourceRow call,
 * and is thrown away with a model reset whenever the source signals a change. m_building stops the
 * signals that fire while building from resetting it again.
 */
#include "reports/repeatedrowsmodel.h"

#include <QScopedValueRollback>

#include <algorithm>

namespace kesif {

RepeatedRowsModel::RepeatedRowsModel(const QString& countColumn, QObject* parent)
    : QAbstractTableModel(parent), m_countColumn(countColumn)
{
}

void RepeatedRowsModel::setSourceModel(QAbstractItemModel* source)
{
    beginResetModel();
    // The old source is fully disconnected first, so its signals no longer reset this model.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        connect(source, &QAbstractItemModel::modelReset, this, &RepeatedRowsModel::rebuild);
        connect(source, &QAbstractItemModel::layoutChanged, this, &RepeatedRowsModel::rebuild);
        connect(source, &QAbstractItemModel::rowsInserted, this, &RepeatedRowsModel::rebuild);
        connect(source, &QAbstractItemModel::rowsRemoved, this, &RepeatedRowsModel::rebuild);
        connect(source, &QAbstractItemModel::dataChanged, this, &RepeatedRowsModel::rebuild);
        // A destroyed source leaves no dangling pointer: the model resets and builds as empty.
        connect(source, &QObject::destroyed, this, [this] {
            m_source = nullptr;
            rebuild();
        });
    }
    m_rows.clear();
    m_built = false;
    endResetModel();
}

void RepeatedRowsModel::setLeadingBlanks(int blanks)
{
    // Negative counts become 0, and larger ones MaxCopies.
    m_blanks = int(std::clamp<qlonglong>(blanks, 0, MaxCopies));
    rebuild();
}

void RepeatedRowsModel::rebuild()
{
    // Fetching the source's rows while laying out announces them again.
    if (m_building)
        return;
    beginResetModel();
    m_rows.clear();
    m_built = false;
    endResetModel();
}

void RepeatedRowsModel::ensureBuilt() const
{
    // const_cast lets the const readers build the map on demand.
    if (!m_built)
        const_cast<RepeatedRowsModel*>(this)->build();
}

void RepeatedRowsModel::build()
{
    m_rows.clear();
    m_built = true;
    if (!m_source)
        return;
    const QScopedValueRollback<bool> building(m_building, true);
    // Every row of the source: a report takes them all.
    while (m_source->canFetchMore({}))
        m_source->fetchMore({});
    // The count column is found by header text, ignoring case; without one, every row appears
    // once.
    int countColumn = -1;
    for (int c = 0; c < m_source->columnCount(); ++c) {
        if (m_source->headerData(c, Qt::Horizontal).toString().compare(m_countColumn, Qt::CaseInsensitive) == 0) {
            countColumn = c;
            break;
        }
    }
    const int rows = m_source->rowCount();
    for (int r = 0; r < rows; ++r) {
        qlonglong copies = 1;
        if (countColumn >= 0) {
            const QVariant value = m_source->data(m_source->index(r, countColumn));
            bool ok = false;
            // Null or non-numeric counts give zero copies, leaving the row out; 2.6 rounds to 3,
            // and a negative count adds nothing.
            copies = value.isNull() ? 0 : qRound64(value.toDouble(&ok));
            if (!ok)
                copies = 0;
        }
        for (qlonglong i = 0; i < std::min(copies, MaxCopies); ++i)
            m_rows.append(r);
    }
    // Blanks go only ahead of real rows: with 2 blanks and counts 2 and 1 the map is [-1, -1, 0,
    // 0, 1]; with no copies the model stays empty.
    if (!m_rows.isEmpty())
        m_rows.insert(0, m_blanks, -1);
}

int RepeatedRowsModel::sourceRow(int row) const
{
    ensureBuilt();
    return row >= 0 && row < m_rows.size() ? m_rows[row] : -1;
}

int RepeatedRowsModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    ensureBuilt();
    return int(m_rows.size());
}

int RepeatedRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_source ? 0 : m_source->columnCount();
}

QVariant RepeatedRowsModel::data(const QModelIndex& index, int role) const
{
    ensureBuilt();
    // A blank row (-1) reads as an empty value in every column and role.
    if (!index.isValid() || !m_source || index.row() >= m_rows.size() || m_rows[index.row()] < 0)
        return {};
    return m_source->data(m_source->index(m_rows[index.row()], index.column()), role);
}

QVariant RepeatedRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Horizontal headers come from the source, so column names match it.
    if (orientation == Qt::Horizontal && m_source)
        return m_source->headerData(section, orientation, role);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags RepeatedRowsModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

} // namespace kesif
