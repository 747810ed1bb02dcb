#pragma once

#include "ui/gridcolumn.h"

#include <QFrame>
#include <QList>
#include <QSet>

#include <array>
#include <functional>

class QItemSelectionModel;
class QLineEdit;
class QModelIndex;
class QScrollBar;

namespace kesif::ui {

class CurrentRowLink;
class DataSetModel;
class FilterRowStrip;
class FooterStrip;
class GridDelegate;
class GridFilterProxy;
class GridHeader;
class GridView;
struct GridViewHooks;

// The views of a DataGrid: the left and right fixed bands beside the middle
// band, which alone scrolls sideways; all three share one model and one
// selection model and scroll up and down together. A footer strip under each
// view and a filter row strip over it line up with the view's columns; the
// grid's own scroll bars stand beside the right band and under the middle one.
//
// It also keeps the grid's columns: their bands, widths and visibility as the
// user leaves them, and their order (the left band, then the middle, then the
// right, each as the user has arranged it). Indexes here are model columns
// ("logical" columns) unless a name says position.
class GridBands : public QFrame
{
    Q_OBJECT
public:
    // What the footer strips show: a column's text (null for a column without
    // a footer) and its alignment.
    struct FooterSource
    {
        std::function<QString(int)> text;
        std::function<Qt::Alignment(int)> alignment;
    };

    GridBands(GridFilterProxy* proxy, DataSetModel* model, const GridViewHooks& hooks, const FooterSource& footer,
              QWidget* parent = nullptr);

    GridView* view(Band band) const;
    // The view of a column's band (the middle view for no column).
    GridView* viewFor(int logical) const;
    QItemSelectionModel* selection() const { return m_selection; }
    CurrentRowLink* link() const { return m_link; }
    // Whether the focus is in one of the views or their editors.
    bool ownsFocus() const;
    // Rows a page key moves by.
    int pageRows() const;

    // Takes the columns as they were given; the views show them after the
    // model has taken them, through showBuiltInOrder().
    void setColumns(const QList<GridColumn>& columns);
    // Each band's columns in the order given, with their widths and visibility.
    void showBuiltInOrder();
    const QList<GridColumn>& columns() const { return m_columns; }
    // Takes widths and visibility from states (the same columns) and shows the
    // columns in that order.
    void rearrange(const QList<GridColumn>& states, const QList<int>& order);

    // Logical columns in the shown order, hidden ones in their places.
    QList<int> orderedColumns() const;
    // The shown order without the hidden columns and those the keyboard skips.
    QList<int> navigableColumns() const;
    int logical(int position) const;
    int position(int logical) const;

    void setColumnVisible(int logical, bool visible);
    void setColumnWidth(int logical, int width);

    void setFooterShown(bool shown);
    void repaintFooters();
    void setFilterRowShown(bool shown);
    bool isFilterRowShown() const { return m_filterRowShown; }
    // The text the filter row's first shown edit offers while empty.
    void setFilterRowPrompt(const QString& prompt);
    QLineEdit* filterRowEdit(int logical) const;
    void clearFilterRow();

    void setHeaderFilterState(const QSet<int>& filterable, const QSet<int>& filtered);
    void setSortIndicator(int logical, Qt::SortOrder order);
    void setHeaderColumnMenu(bool on);

    void setEnterMovesToNextCell(bool on);
    void setEditorAlwaysShown(bool on);
    void setStriped(bool on);
    void setHorizontalLinesOnly(bool on);
    void setMultiSelect(bool on);

signals:
    void headerClicked(int logical);
    void filterButtonClicked(int logical, const QPoint& globalPos);
    void columnMenuRequested(const QPoint& globalPos);
    // A row double-clicked, as a dataset row.
    void rowActivated(int row);
    void filterRowEdited(int logical, const QString& text);

private:
    void applyColumnStates();
    void updateBands();
    void relayoutStrips();
    void syncVertical(int value);
    void updateFallbackColumn();

    std::array<GridView*, 3> m_views{};
    std::array<GridHeader*, 3> m_headers{};
    std::array<GridDelegate*, 3> m_delegates{};
    std::array<FooterStrip*, 3> m_footers{};
    std::array<FilterRowStrip*, 3> m_filterRows{};
    QItemSelectionModel* m_selection = nullptr;
    CurrentRowLink* m_link = nullptr;
    QScrollBar* m_vbar = nullptr;
    QScrollBar* m_hbar = nullptr;

    QList<GridColumn> m_columns;  // widths and visibility kept current
    bool m_footerShown = false;
    bool m_filterRowShown = false;
    QString m_filterPrompt;
};

} // namespace kesif::ui
