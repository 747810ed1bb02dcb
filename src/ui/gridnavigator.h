#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

class QModelIndex;

namespace kesif::ui {

enum class CellMove;
class DataSetModel;
class GridBands;
class GridFilterProxy;

// The keyboard of a DataGrid: moves of the current cell across the bands
// (reading rows as the moves need them), what Enter does, editing one cell
// after another, and incremental search in the current column.
class GridNavigator : public QObject
{
    Q_OBJECT
public:
    GridNavigator(GridBands* bands, GridFilterProxy* proxy, DataSetModel* model, QObject* parent = nullptr);

    // Enter moves to the next cell and edits it; otherwise Enter activates the row.
    void setEnterMovesToNextCell(bool on) { m_enterMoves = on; }

    // The cell a key leads to from the current cell, among the columns the
    // keyboard reaches. Any move starts the incremental search over.
    QModelIndex moveCell(CellMove move, Qt::KeyboardModifiers modifiers);
    // Makes a cell current (its row selected) and, when asked and allowed, edits it.
    void goToCell(const QModelIndex& index, bool edit);
    // Enter outside an editor; true when the key was taken.
    bool enterPressed();
    // An editor closed towards the next (or previous) cell.
    void editNextCell(bool forward);

    // Typing adds to the search text and goes to the first row from the
    // current one whose shown text in the current column starts with it,
    // ignoring case the Turkish way. A key that would find nothing is refused;
    // a pause longer than the keyboard input interval starts over. A search
    // only moves the current cell: it never opens an editor, and while it
    // goes on the keys typed go to it, not to the cell it moved to.
    void typed(const QString& text);
    QString searchText() const { return m_searchText; }
    // A search has found something and the keyboard input interval since the
    // last key has not passed: the next key adds to it.
    bool isSearching() const;
    void resetSearch() { m_searchText.clear(); }
    // The current cell moved: the search starts over unless it moved it.
    void currentChanged();

signals:
    void rowActivated(int row);

private:
    bool ensureRow(int row);
    int findRow(int logical, const QString& folded, int start);

    GridBands* m_bands;
    GridFilterProxy* m_proxy;
    DataSetModel* m_model;
    bool m_enterMoves = false;

    QString m_searchText;
    QElapsedTimer m_searchClock;
    bool m_searchMoving = false;
};

} // namespace kesif::ui
