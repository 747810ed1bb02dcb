/*
 * Keeps the footer's counts and sums in step with a DataSetModel and turns them into texts through
 * a GridFilterProxy. setColumns picks the sum columns and the key column. rebuild, run lazily
 * whenever m_rebuild is set, records each model row's sum values and key, and takes its totals
 * from gridqueries or from those rows. After that, the model's row and data signals adjust the
 * totals one row at a time. text() calls updateTexts, which redoes the strings only after
 * textsChanged has marked them dirty, summing over the proxy's rows while a filter holds;
 * changed() tells the strips to ask again.
 */
#include "ui/gridfooter.h"

#include "core/displaypattern.h"
#include "db/dataset.h"
#include "ui/datagrid_proxy.h"
#include "ui/datasetmodel.h"
#include "ui/gridqueries.h"

#include <QSet>

#include <algorithm>

namespace kesif::ui {

GridFooter::GridFooter(DataSetModel* model, GridFilterProxy* proxy, QObject* parent)
    : QObject(parent), m_model(model), m_proxy(proxy)
{
    // The proxy hears the model first (it was connected first), so a filtered
    // count sees the proxy's rows as they are now.
    connect(m_model, &QAbstractItemModel::modelReset, this, &GridFooter::markDirty);
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { onRowsInserted(first, last); });
    connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { onRowsAboutToBeRemoved(first, last); });
    // Removed rows were taken out of the totals in onRowsAboutToBeRemoved, while their indexes
    // still held. Here only the texts are marked, which also lets a rebuild marked there run on
    // the next read.
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &GridFooter::textsChanged);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &GridFooter::onDataChanged);
    // What a filter lets through.
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, &GridFooter::textsChanged);
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, &GridFooter::textsChanged);
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, &GridFooter::textsChanged);
    connect(m_proxy, &QAbstractItemModel::modelReset, this, &GridFooter::textsChanged);
}

void GridFooter::setColumns(const QList<GridColumn>& columns)
{
    m_columns = columns;
    // With no footer column, rebuild keeps no rows at all.
    m_shown = std::any_of(columns.cbegin(), columns.cend(),
                          [](const GridColumn& c) { return c.footer != FooterKind::None; });
    m_sumColumns.clear();
    m_keyColumn = -1;
    for (int l = 0; l < columns.size(); ++l) {
        if (columns[l].footer != FooterKind::Sum)
            continue;
        m_sumColumns << l;
        // Only the first sum column naming a key field sets m_keyColumn, and the inner loop keeps
        // the last column whose field matches, ignoring case. A later sum column naming another
        // field is still judged by that one key column.
        if (!columns[l].sumOnlyWhenOne.isEmpty() && m_keyColumn < 0) {
            for (int k = 0; k < columns.size(); ++k) {
                if (columns[k].field.compare(columns[l].sumOnlyWhenOne, Qt::CaseInsensitive) == 0)
                    m_keyColumn = k;
            }
        }
    }
    markDirty();
}

void GridFooter::setOverReadRows(bool on)
{
    m_overReadRows = on;
    markDirty();
}

bool GridFooter::moreRowsToRead() const
{
    const db::DataSet* ds = m_model->dataSet();
    // The "+" is only for totals taken over read rows: totals from the database already include
    // the unread rows.
    return m_overReadRows && !m_fromDatabase && ds && ds->isOpen() && !ds->allFetched();
}

void GridFooter::markDirty()
{
    m_rebuild = true;
    textsChanged();
}

void GridFooter::textsChanged()
{
    m_textsDirty = true;
    emit changed();
}

bool GridFooter::needsAllRows() const
{
    if (m_rebuild)
        rebuild();
    return m_needsAllRows;
}

QVector<Decimal> GridFooter::rowValues(int row) const
{
    QVector<Decimal> values(m_sumColumns.size());
    for (int i = 0; i < m_sumColumns.size(); ++i) {
        if (const auto d = DataSetModel::toDecimal(m_model->rawValue(row, m_sumColumns[i])))
            values[i] = *d;
    }
    return values;
}

QString GridFooter::rowKey(int row) const
{
    if (m_keyColumn < 0)
        return {};
    const QString key = m_model->rawValue(row, m_keyColumn).toString();
    // An empty cell is kept under the key "".
    return key.isNull() ? QStringLiteral("") : key;
}

void GridFooter::addKey(const QString& key, int delta) const
{
    if (m_keyColumn < 0)
        return;
    // A key whose rows are all gone leaves the hash, so its size is the number of distinct keys.
    // With two rows under "kg", removing both takes the count from 2 to 0 and drops the key.
    qint64& n = m_keyCounts[key];
    n += delta;
    if (n <= 0)
        m_keyCounts.remove(key);
}

void GridFooter::rebuild() const
{
    // Everything is cleared first, so an early return below leaves zero totals and no rows.
    m_rebuild = false;
    m_textsDirty = true;
    m_rowValues.clear();
    m_rowKeys.clear();
    m_keyCounts.clear();
    m_distinctKeys = 0;
    m_count = 0;
    m_sums = QVector<Decimal>(m_sumColumns.size());
    m_fromDatabase = false;
    m_needsAllRows = false;
    // The model may still hold another grid's columns while the grid changes datasets.
    if (!m_shown || m_model->columns().size() != m_columns.size())
        return;
    const int rows = m_model->rowCount();
    m_rowValues.reserve(rows);
    // Every row's values and key are kept even when the database gives the totals, because
    // filtered sums and later edits and removals read them from here.
    for (int row = 0; row < rows; ++row) {
        m_rowValues << rowValues(row);
        if (m_keyColumn >= 0)
            m_rowKeys << rowKey(row);
    }
    if (gridqueries::worthAsking(m_model)) {
        if (const auto totals = gridqueries::totals(m_model, m_sumColumns, m_keyColumn)) {
            m_fromDatabase = true;
            m_count = totals->count;
            m_sums = totals->sums;
            m_distinctKeys = totals->distinctKeys;
            return;
        }
        // The database could not answer. Unless read rows are enough, the grid is asked to read
        // every row; meanwhile the totals cover the rows read so far.
        m_needsAllRows = !m_overReadRows;
    }
    m_count = rows;
    for (const QVector<Decimal>& values : std::as_const(m_rowValues)) {
        for (int i = 0; i < values.size(); ++i)
            m_sums[i] += values[i];
    }
    for (const QString& key : std::as_const(m_rowKeys))
        addKey(key, 1);
}

void GridFooter::onRowsInserted(int first, int last)
{
    if (m_rebuild || !m_shown)
        return;
    // Rows read from a cursor the database has already counted; rows the user
    // inserts it has not.
    const db::DataSet* ds = m_model->dataSet();
    // While the dataset is still fetching, the rows that arrive belong to a cursor the database
    // has already totalled. They are recorded but not added again.
    const bool counted = m_fromDatabase && ds && ds->isFetching();
    for (int row = first; row <= last; ++row) {
        const QVector<Decimal> values = rowValues(row);
        // Inserted at the model's index, so m_rowValues and m_rowKeys keep one entry per model
        // row.
        m_rowValues.insert(row, values);
        if (m_keyColumn >= 0)
            m_rowKeys.insert(row, rowKey(row));
        if (counted)
            continue;
        if (m_keyColumn >= 0)
            addKey(m_rowKeys[row], 1);
        ++m_count;
        for (int i = 0; i < values.size(); ++i)
            m_sums[i] += values[i];
    }
    textsChanged();
}

void GridFooter::onRowsAboutToBeRemoved(int first, int last)
{
    if (m_rebuild || !m_shown)
        return;
    // The database's number of keys cannot lose one row's key: asked again.
    if (m_fromDatabase && m_keyColumn >= 0) {
        // rebuild runs when the texts are next asked for, after rowsRemoved has marked them.
        m_rebuild = true;
        return;
    }
    // Works from the last row down, so each removal leaves unchanged the indexes of the rows still
    // to go; rows beyond the stored ones are passed by.
    for (int row = last; row >= first && row < m_rowValues.size(); --row) {
        const QVector<Decimal>& values = m_rowValues[row];
        --m_count;
        for (int i = 0; i < values.size(); ++i)
            m_sums[i] = m_sums[i] - values[i];
        m_rowValues.remove(row);
        if (m_keyColumn >= 0) {
            addKey(m_rowKeys.value(row), -1);
            m_rowKeys.remove(row);
        }
    }
}

void GridFooter::onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    if (!m_rebuild && m_shown) {
        // The whole row is read again whatever columns changed, and the sums take the difference:
        // a value going from 5 to 8 adds 3.
        for (int row = topLeft.row(); row <= bottomRight.row() && row < m_rowValues.size(); ++row) {
            const QVector<Decimal> values = rowValues(row);
            for (int i = 0; i < values.size(); ++i)
                m_sums[i] += values[i] - m_rowValues[row][i];
            m_rowValues[row] = values;
            // Totals from the database carry only a number of keys, with no per-key counts to
            // adjust.
            if (m_keyColumn >= 0 && !m_fromDatabase) {
                addKey(m_rowKeys[row], -1);
                m_rowKeys[row] = rowKey(row);
                addKey(m_rowKeys[row], 1);
            }
        }
    }
    textsChanged();
}

QString GridFooter::format(int logical, const Decimal& value, bool count) const
{
    const GridColumn& c = m_columns[logical];
    if (!c.footerPattern.isEmpty())
        return DisplayPattern::format(c.footerPattern, value);
    // A count shows as a plain whole number, e.g. 42 as "42"; a sum goes through the model's
    // format for that column.
    return count ? QString::number(value.rescaled(0).mantissa()) : m_model->formatNumber(logical, value);
}

void GridFooter::updateTexts() const
{
    if (m_rebuild)
        rebuild();
    if (!m_textsDirty)
        return;
    m_textsDirty = false;
    m_texts = QVector<QString>(m_columns.size());
    qint64 count = m_count;
    QVector<Decimal> sums = m_sums;
    qint64 keys = m_fromDatabase ? m_distinctKeys : m_keyCounts.size();
    // A filter discards the running totals and sums over the rows it lets through, found by their
    // source rows. The number of keys is then the distinct keys among those rows.
    if (m_proxy->isFiltering()) {
        // The rows a filter lets through (every row is here while one holds).
        count = m_proxy->rowCount();
        sums.fill(Decimal());
        QSet<QString> seen;
        for (int r = 0; r < count; ++r) {
            const int row = m_proxy->mapToSource(m_proxy->index(r, 0)).row();
            if (row < 0 || row >= m_rowValues.size())
                continue;
            for (int i = 0; i < sums.size(); ++i)
                sums[i] += m_rowValues[row][i];
            if (m_keyColumn >= 0)
                seen.insert(m_rowKeys.value(row));
        }
        keys = seen.size();
    }
    for (int l = 0; l < m_columns.size(); ++l) {
        // A sum with a unit shows only when exactly one key is counted. Rows under "kg" and "pcs"
        // give 2 keys and leave its text null; columns without a footer also keep null texts.
        if (m_columns[l].footer == FooterKind::Count)
            m_texts[l] = format(l, Decimal::fromInt(count), true);
        else if (m_columns[l].footer == FooterKind::Sum
                 && (m_columns[l].sumOnlyWhenOne.isEmpty() || m_keyColumn < 0 || keys == 1))
            m_texts[l] = format(l, sums.value(m_sumColumns.indexOf(l)), false);
    }
}

QString GridFooter::text(int logical) const
{
    if (logical < 0 || logical >= m_columns.size() || m_columns[logical].footer == FooterKind::None)
        return {};
    updateTexts();
    // Never null for a footer column, so the strip draws its box.
    const QString text = m_texts.value(logical);
    // The "+" is checked on each call, not cached with the texts.
    if (m_columns[logical].footer == FooterKind::Count && moreRowsToRead())
        return text + u'+';
    return text.isNull() ? QStringLiteral("") : text;
}

Qt::Alignment GridFooter::alignment(int logical) const
{
    const GridColumn& c = m_columns.at(logical);
    // Lookups show text even over numeric keys, so they sit on the left.
    return DataSetModel::isNumeric(c.kind) && !c.lookupSet ? Qt::AlignRight : Qt::AlignLeft;
}

} // namespace kesif::ui
