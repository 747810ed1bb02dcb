#pragma once

#include "ui/gridcolumn.h"
#include "winsupport/appcontext.h"

#include <QHash>
#include <QList>
#include <QVariant>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace kesif {


namespace db {
class DataSet;
class MemTable;
struct FieldInfo;

}
namespace ui {
class DataGrid;
}

// A select statement with the values of its parameters.
struct SelectStatement
{
    QString sql;
    QHash<QString, QVariant> params;
};

// The working part of every list: an optional criteria record bound to the
// boxes of a criteria panel, "Sorgula" (and Enter in the boxes that ask for
// it), the list's own view-only dataset on the list transaction shown in a
// read-only grid, the grid's layout file (read on first showing, stored when
// the list closes, neither while Shift is held), the column chooser over the
// grid and "Excel'e Aktar". ListWindow puts one in a window; a page of a
// window may hold one directly.
//
// The list's statement (a query, a re-read) runs off the window thread; when
// it takes long the busy window shows, and its "İptal" stops the statement,
// ending the command without an error box and leaving the list empty (see
// ui::runWithBusyWindow).
class ListPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ListPanel(AppContext& context, QWidget* parent = nullptr);
    ~ListPanel() override;

    // --- Building ---
    // The one-row criteria record "Tbl_Sorgu".
    void setCriteriaFields(const QVector<db::FieldInfo>& fields);
    // The panel of criteria boxes, above the grid. Its text boxes refuse
    // characters the database cannot store.
    void setCriteriaPanel(QWidget* panel);
    // A panel beside the grid, at its right.
    void setSidePanel(QWidget* panel);
    // Enter in these boxes runs the query.
    void runQueryOnEnter(const QList<QWidget*>& boxes);
    // The grid (named gridName) and its columns; the dataset is named dataSetName.
    void setGrid(const QString& gridName, const QList<ui::GridColumn>& columns,
                 const QString& dataSetName = QStringLiteral("Tbl_Liste"));
    // The statement the query runs, built from the criteria when it runs.
    void setStatement(std::function<SelectStatement()> statement);
    // The grid's layout file under Ayarlar/ ("Stok"); none by default.
    void setLayoutFile(const QString& name);
    // Shared datasets the list opened for its boxes, closed with it.
    void closeWithList(db::DataSet* ds);
    // A view-only list of the panel's own for a criteria box (the stock
    // groups), on the list transaction: opened now, closed with the list.
    db::DataSet* addBoxList(const QString& name, const QString& selectSql);
    // The same for a searching box over a large table (accounts, stocks; see
    // ui::LookupBox::setSearchSource): the key and the shown column of the
    // first rows of table, in the shown column's order, until the user types.
    db::DataSet* addSearchList(const QString& name, const QString& table, const QString& keyField,
                               const QString& displayField);

    // --- Use ---
    db::MemTable* criteria() const { return m_criteria; }
    db::DataSet* list() const { return m_list; }
    ui::DataGrid* grid() const { return m_grid; }

    // "Sorgula": the criteria as typed, the list read anew.
    void runQuery();
    // Reads the list again keeping the focused row, when it has been queried.
    void reread();
    // The list is open and has rows.
    bool hasRows() const;
    // hasRows(); an open empty list says emptyMessage first.
    bool requireFocusedRow(const QString& emptyMessage);
    // The key (ID) of the focused row; the list has rows.
    qint64 focusedId() const;
    void chooseColumns();
    void exportToExcel();

    // Closing: the grid's filter cleared, its layout stored, the criteria, the
    // list and what closeWithList named closed. Runs once.
    void finish();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppContext& m_context;
    QVBoxLayout* m_layout;
    db::MemTable* m_criteria = nullptr;
    db::DataSet* m_list;
    ui::DataGrid* m_grid;
    std::function<SelectStatement()> m_statement;
    QList<QWidget*> m_enterRunsQuery;
    QList<db::DataSet*> m_closeWithList;
    QString m_layoutFile;
    bool m_layoutRestored = false;
    bool m_finished = false;
};

} // namespace kesif
