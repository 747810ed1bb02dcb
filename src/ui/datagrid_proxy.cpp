/*
 * Filters and sorts the rows of a DataSetModel for a grid. Value filters keep rows whose shown
 * cell text equals a chosen string exactly. Text filters keep rows whose shown text, folded with
 * Turkish case rules, contains the folded typed text. A row must pass every filter of every
 * column. Sorting compares the model's raw values, numbers as decimals and date and time kinds by
 * QVariant order, and otherwise uses Turkish collation of the shown text; each filter setter ends
 * in invalidateFilter so filterAcceptsRow runs again.
 */
#include "ui/datagrid_proxy.h"

#include "core/decimal.h"
#include "ui/datasetmodel.h"

#include <QDateTime>

namespace kesif::ui {

QString foldTurkish(const QString& text)
{
    QString folded = text;
    for (QChar& c : folded) {
        if (c == u'I')
            c = u'ı';
        else if (c == u'İ')
            c = u'i';
    }
    return folded.toLower();
}

GridFilterProxy::GridFilterProxy(DataSetModel* source, QObject* parent)
    : QSortFilterProxyModel(parent), m_source(source), m_collator(QLocale(QLocale::Turkish, QLocale::Turkey))
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    setSourceModel(source);
}

void GridFilterProxy::setValueFilter(int column, const QString& value)
{
    // insert replaces an earlier value for the same column, so a column has at most one value
    // filter.
    m_values.insert(column, value);
    invalidateFilter();
}

void GridFilterProxy::clearValueFilter(int column)
{
    // remove returns how many entries went, so the rows are filtered again only when a filter was
    // actually there.
    if (m_values.remove(column))
        invalidateFilter();
}

void GridFilterProxy::setTextFilter(int column, const QString& text)
{
    // An empty text removes the column's entry, so isFiltering turns false once every filter edit
    // is emptied.
    if (text.isEmpty()) {
        m_texts.remove(column);
        m_foldedTexts.remove(column);
    } else {
        m_texts.insert(column, text);
        // The typed text is kept for textFilter to give back, and the folded copy for matching, so
        // the needle is folded once rather than once per row.
        m_foldedTexts.insert(column, foldTurkish(text));
    }
    invalidateFilter();
}

void GridFilterProxy::clearFilters()
{
    // Skips invalidateFilter, and the full re-filter it causes, when nothing is set.
    if (!isFiltering())
        return;
    m_values.clear();
    m_texts.clear();
    m_foldedTexts.clear();
    invalidateFilter();
}

bool GridFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    // Value filters compare the shown text exactly, case included.
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        if (m_source->displayText(sourceRow, it.key()) != it.value())
            return false;
    }
    for (auto it = m_foldedTexts.cbegin(); it != m_foldedTexts.cend(); ++it) {
        // The cell text is folded on each call, so the needle "ist" matches "İstanbul" as folded
        // "istanbul".
        if (!foldTurkish(m_source->displayText(sourceRow, it.key())).contains(it.value()))
            return false;
    }
    return true;
}

bool GridFilterProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // QSortFilterProxyModel hands lessThan source indexes, so the column and rows go to the model
    // unmapped.
    return valueLess(left.column(), left.row(), right.row());
}

bool GridFilterProxy::valueLess(int col, int rowA, int rowB) const
{
    return valueLess(col, m_source->rawValue(rowA, col), m_source->rawValue(rowB, col));
}

bool GridFilterProxy::valueLess(int col, const QVariant& a, const QVariant& b) const
{
    const GridColumn& c = m_source->column(col);
    // Null is less only than a non-null value; two nulls are not less either way, which keeps the
    // order strict.
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull();  // empty cells first
    // Lookup columns skip value comparison and sort by the looked-up text, not by the key.
    if (!c.lookupSet) {
        if (DataSetModel::isNumeric(c.kind)) {
            const auto x = DataSetModel::toDecimal(a);
            const auto y = DataSetModel::toDecimal(b);
            // When either value fails to convert, the text comparison at the end decides.
            if (x && y)
                return *x < *y;
        }
        switch (c.kind) {
        case ColumnKind::Date:
        case ColumnKind::Time:
        case ColumnKind::ShortTime:
        case ColumnKind::DateTime:
            return QVariant::compare(a, b) == QPartialOrdering::Less;
        default:
            break;
        }
    }
    // Case-insensitive Turkish collation of the shown texts; Check columns thus order "False"
    // before "True".
    return m_collator.compare(m_source->displayTextOf(col, a), m_source->displayTextOf(col, b)) < 0;
}

} // namespace kesif::ui
