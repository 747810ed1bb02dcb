#pragma once

#include "ui/gridcolumn.h"

#include <QHeaderView>
#include <QList>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QWidget>

#include <functional>

class QLineEdit;

namespace kesif::ui {

class DataSetModel;

// A keyboard move of the current cell.
enum class CellMove { Left, Right, Next, Previous, Up, Down, PageUp, PageDown, Home, End };

// What a band's view hands to its grid: the grid moves the current cell
// across its bands, searches as the user types and decides what Enter does.
struct GridViewHooks
{
    std::function<QModelIndex(CellMove, Qt::KeyboardModifiers)> moveCell;
    std::function<bool()> enterPressed;  // true when the grid took the key
    std::function<void(const QString&)> typed;
    // An incremental search is under way: typing goes on searching and
    // starts no editor.
    std::function<bool()> searching;
    std::function<void(bool forward)> editNextCell;
};

// The table view of one band of a DataGrid.
class GridView : public QTableView
{
    Q_OBJECT
public:
    GridView(const GridViewHooks& hooks, QWidget* parent = nullptr);
    void keyboardSearch(const QString& search) override;
    bool isEditing() const { return state() == EditingState; }

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    GridViewHooks m_hooks;
};

// A horizontal header whose filterable sections carry a drop-down button.
class GridHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit GridHeader(QWidget* parent = nullptr);
    void setFilterState(const QSet<int>& filterable, const QSet<int>& filtered);
    // One line of caption, the same in every band, so the rows of the bands
    // line up; as long as the header. The line's height is measured once per
    // font and style: the view asks for it after every row it is given.
    QSize sizeHint() const override;

signals:
    void filterButtonClicked(int logicalIndex, const QPoint& globalPos);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QRect buttonRect(const QRect& section) const;

    QSet<int> m_filterable;
    QSet<int> m_filtered;
    mutable int m_lineHeight = -1;
};

// Editors by column kind (lookup combo boxes, masked passwords, date and time
// editors) and horizontal-only grid lines.
class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    GridDelegate(DataSetModel* model, QObject* parent = nullptr);
    void setHorizontalLinesOnly(bool on) { m_horizontalLines = on; }
    void setEnterMovesToNextCell(bool on) { m_enterMoves = on; }

    // An editor of a dataset column refuses what the column cannot hold.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* editor, QEvent* event) override;

private:
    // The index of the DataSetModel behind an index of a view's (proxy) model.
    QModelIndex sourceIndex(const QModelIndex& index) const;
    void limitToColumn(QWidget* editor, const GridColumn& column) const;

    DataSetModel* m_model;
    bool m_horizontalLines = false;
    bool m_enterMoves = false;
};

// A strip under (footer) or over (filter row) a band's view whose cells line
// up with the view's visible columns.
class BandStrip : public QWidget
{
    Q_OBJECT
public:
    BandStrip(QTableView* view, QWidget* parent = nullptr);
    // Places the cells again after columns moved, resized, scrolled or hid.
    virtual void relayout() { update(); }

protected:
    // Cell rectangle of a column, null when the column is hidden in the view.
    QRect cellRect(int logicalIndex) const;
    void resizeEvent(QResizeEvent* event) override;
    QTableView* view() const { return m_view; }

private:
    QTableView* m_view;
};

class FooterStrip : public BandStrip
{
    Q_OBJECT
public:
    // text: a column's footer text, null for a column without a footer.
    FooterStrip(QTableView* view, std::function<QString(int)> text, std::function<Qt::Alignment(int)> align,
                QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<QString(int)> m_text;
    std::function<Qt::Alignment(int)> m_align;
};

class FilterRowStrip : public BandStrip
{
    Q_OBJECT
public:
    FilterRowStrip(QTableView* view, QWidget* parent = nullptr);
    void relayout() override;
    QSize sizeHint() const override;
    QLineEdit* edit(int logicalIndex) const { return m_edits.value(logicalIndex); }

signals:
    void textEdited(int logicalIndex, const QString& text);

private:
    QList<QLineEdit*> m_edits;
};

} // namespace kesif::ui
