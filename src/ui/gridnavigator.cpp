/*
 * Turns keys into moves of a grid's current cell and into incremental search. It works on proxy
 * rows and reads more rows through the proxy whenever a move or search reaches past the rows read
 * so far. moveCell only computes a target index; goToCell makes it current and may open an editor,
 * and enterPressed and editNextCell chain the two. The search keeps its text, a clock of the last
 * key and a flag that is set while the search moves the cell, so currentChanged clears the text
 * only for moves made by something else.
 */
#include "ui/gridnavigator.h"

#include "ui/datagrid_proxy.h"
#include "ui/datagrid_view.h"
#include "ui/datasetmodel.h"
#include "ui/fetchprogress.h"
#include "ui/gridbands.h"
#include "ui/gridqueries.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QScopedValueRollback>

#include <algorithm>

namespace kesif::ui {

GridNavigator::GridNavigator(GridBands* bands, GridFilterProxy* proxy, DataSetModel* model, QObject* parent)
    : QObject(parent), m_bands(bands), m_proxy(proxy), m_model(model)
{
}

// Fetches batch after batch through the proxy until the row exists or nothing is left to read. The
// result is true only for a valid proxy row, so a negative row is false without any fetch.
bool GridNavigator::ensureRow(int row)
{
    while (row >= m_proxy->rowCount() && m_proxy->canFetchMore({}))
        m_proxy->fetchMore({});
    return row >= 0 && row < m_proxy->rowCount();
}

QModelIndex GridNavigator::moveCell(CellMove move, Qt::KeyboardModifiers modifiers)
{
    resetSearch();
    const QModelIndex current = m_bands->selection()->currentIndex();
    const QList<int> cols = m_bands->navigableColumns();
    // With no column the keyboard reaches, or no row at all, the current index comes back
    // unchanged.
    if (cols.isEmpty() || !ensureRow(0))
        return current;
    int row = current.isValid() ? current.row() : 0;
    // pos is an index into cols, not a logical column. A current column the keyboard does not
    // reach (indexOf gives -1) counts as the first navigable one.
    int pos = current.isValid() ? std::max(0, int(cols.indexOf(current.column()))) : 0;
    const bool ctrl = modifiers & Qt::ControlModifier;
    switch (move) {
    case CellMove::Left:
        pos = std::max(0, pos - 1);
        break;
    case CellMove::Right:
        pos = std::min(int(cols.size()) - 1, pos + 1);
        break;
    case CellMove::Next:
        // At the last column, Next wraps to the first column of the next row, reading that row if
        // needed. On the last row it stays put.
        if (pos + 1 < cols.size()) {
            ++pos;
        } else if (ensureRow(row + 1)) {
            ++row;
            pos = 0;
        }
        break;
    case CellMove::Previous:
        if (pos > 0) {
            --pos;
        } else if (row > 0) {
            --row;
            pos = cols.size() - 1;
        }
        break;
    case CellMove::Up:
        row = std::max(0, row - 1);
        break;
    case CellMove::Down:
        if (ensureRow(row + 1))
            ++row;
        break;
    case CellMove::PageUp:
        row = std::max(0, row - m_bands->pageRows());
        break;
    case CellMove::PageDown:
        // Reads up to the target row, then clamps to the last row there is: with 10 rows and
        // pageRows 20, row 3 gives 23, which becomes 9.
        row += m_bands->pageRows();
        ensureRow(row);
        row = std::min(row, m_proxy->rowCount() - 1);
        break;
    case CellMove::Home:
        // With Ctrl, Home goes to row 0 and keeps the column; without it, Home goes to the first
        // navigable column of the same row.
        if (ctrl)
            row = 0;
        else
            pos = 0;
        break;
    case CellMove::End:
        if (ctrl) {
            // A long list is read to its end behind a window that can stop it.
            fetchWithProgress(m_model->dataSet(), m_bands);
            // Whether or not the read ran to the end, this is the last row read so far.
            row = m_proxy->rowCount() - 1;
        } else {
            pos = cols.size() - 1;
        }
        break;
    }
    return m_proxy->index(row, cols[pos]);
}

void GridNavigator::goToCell(const QModelIndex& index, bool edit)
{
    if (!index.isValid())
        return;
    // Rows selects the whole row, while the current index keeps its column.
    m_bands->selection()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The view of the band holding the column opens the editor; a cell not flagged editable is
    // only made current.
    if (edit && (index.flags() & Qt::ItemIsEditable))
        m_bands->viewFor(index.column())->edit(index);
}

bool GridNavigator::enterPressed()
{
    // The key counts as taken even at the very last cell, where the move stays put and that same
    // cell is edited again.
    if (m_enterMoves) {
        goToCell(moveCell(CellMove::Next, Qt::NoModifier), true);
        return true;
    }
    // Maps the current proxy index to a dataset row. A negative row means there is no current row,
    // so Enter is left to others.
    const int row = m_bands->link()->dataSetRow(m_bands->selection()->currentIndex());
    if (row < 0)
        return false;
    emit rowActivated(row);
    return true;
}

void GridNavigator::editNextCell(bool forward)
{
    goToCell(moveCell(forward ? CellMove::Next : CellMove::Previous, Qt::NoModifier), true);
}

void GridNavigator::currentChanged()
{
    // m_searchMoving is true only inside typed's own goToCell, so the search's own move keeps the
    // text.
    if (!m_searchMoving)
        m_searchText.clear();
}

bool GridNavigator::isSearching() const
{
    return !m_searchText.isEmpty() && m_searchClock.isValid()
        && m_searchClock.elapsed() <= QApplication::keyboardInputInterval();
}

void GridNavigator::typed(const QString& text)
{
    // Empty text and any non-printable character, such as a control key, are not search input.
    if (text.isEmpty() || !std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint(); }))
        return;
    if (m_searchClock.isValid() && m_searchClock.elapsed() > QApplication::keyboardInputInterval())
        m_searchText.clear();
    m_searchClock.start();

    const QModelIndex current = m_bands->selection()->currentIndex();
    const QList<int> navigable = m_bands->navigableColumns();
    // With no current cell, the search runs in the first navigable column; with no such column,
    // nothing happens.
    const int col = current.isValid() ? current.column() : (navigable.isEmpty() ? -1 : navigable.first());
    if (col < 0)
        return;
    const QString wanted = m_searchText + text;
    // A longer text may still match the row found so far; a new one starts at the top.
    const int start = m_searchText.isEmpty() || !current.isValid() ? 0 : current.row();
    const int row = findRow(col, foldTurkish(wanted), start);
    if (row < 0)
        return;  // the key is refused; what was found so far stays
    m_searchText = wanted;
    // m_searchMoving goes back to false once goToCell returns, so only a currentChanged call made
    // during this move keeps the text.
    const QScopedValueRollback guard(m_searchMoving, true);
    goToCell(m_proxy->index(row, col), false);
}

int GridNavigator::findRow(int logical, const QString& folded, int start)
{
    // Proxy row r is mapped to its source row before reading the shown text, so filtered and
    // sorted orders are honoured.
    const auto matches = [&](int r) {
        const int row = m_proxy->mapToSource(m_proxy->index(r, logical)).row();
        return foldTurkish(m_model->displayText(row, logical)).startsWith(folded);
    };
    // Searches from start to the end of the rows read, then wraps from the top up to start. With
    // start 5 of 8 rows, it checks rows 5 to 7, then 0 to 4.
    for (int r = start; r < m_proxy->rowCount(); ++r) {
        if (matches(r))
            return r;
    }
    for (int r = 0; r < start && r < m_proxy->rowCount(); ++r) {
        if (matches(r))
            return r;
    }
    db::DataSet* ds = m_model->dataSet();
    // With no dataset, a closed one, or every row already read, the rows checked are all there
    // are.
    if (!ds || !ds->isOpen() || ds->allFetched())
        return -1;
    // None of the rows read so far: the database tells whether reading on can
    // find one at all, so a key that finds nothing reads nothing.
    if (gridqueries::anyStartingWith(m_model, logical, folded) == false)
        return -1;
    // An unknown answer (nullopt) does not compare equal to false, so reading goes on in that case
    // too. checked starts at the first unread row; each call of the callback scans only the rows
    // added since the last call, and its result tells whether a match was found. found stays -1
    // when no new row matches.
    int found = -1;
    int checked = m_proxy->rowCount();
    fetchWithProgress(ds, m_bands, [&] {
        for (; found < 0 && checked < m_proxy->rowCount(); ++checked) {
            if (matches(checked))
                found = checked;
        }
        return found >= 0;
    });
    return found;
}

} // namespace kesif::ui
