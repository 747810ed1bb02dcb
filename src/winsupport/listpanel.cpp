/*
 * A list window's body: a read-only grid over one dataset read in the list transaction, with an
 * optional criteria record, criteria panel and side panel. The owner sets the grid, the statement
 * callback and the layout file. runQuery then hands over the typed criteria, closes the list and
 * opens it again with the statement's SQL and parameters, running it through a busy window. Helper
 * lists for boxes open at once and close with the list in finish, which also saves the grid layout
 * and runs only once. Enter in registered boxes runs the query through the panel's event filter.
 */
#include "winsupport/listpanel.h"

#include "db/dataset.h"
#include "db/memtable.h"
#include "ui/busywindow.h"
#include "ui/command.h"
#include "ui/dialogs.h"
#include "ui/datagrid.h"
#include "ui/fieldbinding.h"
#include "ui/inputlimits.h"
#include "ui/lookupbox.h"
#include "winsupport/appcontext.h"
#include "winsupport/navigator.h"
#include "winsupport/tfrm_datamodule.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kesif {

ListPanel::ListPanel(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_layout(new QVBoxLayout(this))
    , m_list(new db::DataSet(context.dm->IBDatabase, context.dm->Tr_List, this))
    , m_grid(new ui::DataGrid(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_list->setMayModify(false);
    // The list's statement runs off the window thread, with the busy window
    // and its "İptal" when it takes long.
    m_list->setBlockingRunner([this](const std::function<void()>& work) {
        ui::runWithBusyWindow(this, m_list->database(), work);
    });
    m_grid->setReadOnly(true);
    m_grid->setHorizontalLinesOnly(true);
    m_layout->addWidget(m_grid, 1);
}

ListPanel::~ListPanel() = default;

void ListPanel::setCriteriaFields(const QVector<db::FieldInfo>& fields)
{
    // The record the criteria boxes edit; runQuery posts it before reading the list.
    m_criteria = new db::MemTable(fields, this);
    m_criteria->setObjectName(QStringLiteral("Tbl_Sorgu"));
}

void ListPanel::setCriteriaPanel(QWidget* panel)
{
    // A criterion goes to the database as a parameter: what its code page
    // cannot hold is refused in the box, bound to the criteria record or not.
    for (QLineEdit* box : panel->findChildren<QLineEdit*>())
        ui::limitToStorableText(box);
    // Index 0 places the criteria above the grid.
    m_layout->insertWidget(0, panel);
}

void ListPanel::setSidePanel(QWidget* panel)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    // The grid moves out of the column into a row with the panel on its right, and the row takes
    // the grid's stretch.
    m_layout->removeWidget(m_grid);
    row->addWidget(m_grid, 1);
    row->addWidget(panel);
    m_layout->addLayout(row, 1);
}

void ListPanel::runQueryOnEnter(const QList<QWidget*>& boxes)
{
    for (QWidget* w : boxes) {
        // Only these widgets run the query on Enter; the panel filters their key presses.
        m_enterRunsQuery << w;
        w->installEventFilter(this);
    }
}

void ListPanel::setGrid(const QString& gridName, const QList<ui::GridColumn>& columns, const QString& dataSetName)
{
    m_list->setObjectName(dataSetName);
    m_grid->setObjectName(gridName);
    // The data module's money and quantity decimal formats are passed to the grid.
    m_grid->setDataSet(m_list, columns, m_context.dm->para_ondalik_format, m_context.dm->miktar_ondalik_format);
}

void ListPanel::setStatement(std::function<SelectStatement()> statement)
{
    m_statement = std::move(statement);
}

void ListPanel::setLayoutFile(const QString& name)
{
    m_layoutFile = name;
}

void ListPanel::closeWithList(db::DataSet* ds)
{
    m_closeWithList << ds;
}

db::DataSet* ListPanel::addBoxList(const QString& name, const QString& selectSql)
{
    auto* ds = new db::DataSet(m_context.dm->IBDatabase, m_context.dm->Tr_List, this);
    ds->setObjectName(name);
    ds->setSelectSql(selectSql);
    ds->setMayModify(false);
    ds->open();
    closeWithList(ds);
    return ds;
}

db::DataSet* ListPanel::addSearchList(const QString& name, const QString& table, const QString& keyField,
                                      const QString& displayField)
{
    auto* ds = new db::DataSet(m_context.dm->IBDatabase, m_context.dm->Tr_List, this);
    ds->setObjectName(name);
    ds->setSelectSql(ui::LookupBox::searchSql(table, {keyField, displayField}, displayField));
    // The search parameter starts as the LIKE wildcard %.
    ds->setParam(ui::LookupBox::kSearchParam, QStringLiteral("%"));
    ds->setMayModify(false);
    ds->open();
    closeWithList(ds);
    return ds;
}

void ListPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The layout is restored once, at the first show, and only when a file was set; finish saves
    // it only if it was restored here.
    if (!m_layoutRestored && !m_layoutFile.isEmpty()) {
        m_layoutRestored = true;
        m_grid->restoreLayoutUnlessShift(m_context.settingsPath(m_layoutFile));
    }
}

bool ListPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Both Return and the keypad's Enter run the query; returning true consumes the key, so
        // the box does not handle it too.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter)
            && m_enterRunsQuery.contains(qobject_cast<QWidget*>(watched))) {
            ui::runCommand(this, [this] { runQuery(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ListPanel::runQuery()
{
    // 1. The criteria as typed; the result closed.
    ui::FieldBinding::commitAll(window());
    if (m_criteria && m_criteria->isEditing())
        m_criteria->post();
    m_list->close();
    // 2. The statement with its parameters, read anew.
    const SelectStatement statement = m_statement ? m_statement() : SelectStatement{};
    m_list->setSelectSql(statement.sql);
    for (auto it = statement.params.cbegin(); it != statement.params.cend(); ++it)
        m_list->setParam(it.key(), it.value());
    m_list->open();
}

void ListPanel::reread()
{
    // A list that was never run stays closed.
    if (m_list->isOpen())
        m_list->reopen();
}

bool ListPanel::hasRows() const
{
    // A current row below 0 means no row is focused.
    return m_list->isOpen() && !m_list->isEmpty() && m_list->currentRow() >= 0;
}

bool ListPanel::requireFocusedRow(const QString& emptyMessage)
{
    // A list that was never run fails without a message; an open list without a focused row shows
    // emptyMessage.
    if (!m_list->isOpen())
        return false;
    if (!hasRows()) {
        ui::Dialogs::information(this, emptyMessage);
        return false;
    }
    return true;
}

qint64 ListPanel::focusedId() const
{
    return m_list->field(QStringLiteral("ID")).asInt();
}

void ListPanel::chooseColumns()
{
    if (m_context.navigator)
        m_context.navigator->chooseColumns(m_grid, window());
}

void ListPanel::exportToExcel()
{
    m_grid->exportWithDialog(window());
}

void ListPanel::finish()
{
    // Only the first call does the work; later calls return at once.
    if (m_finished)
        return;
    m_finished = true;
    // The grid filter is cleared before the layout is saved.
    m_grid->clearFilter();
    if (m_layoutRestored)
        m_grid->saveLayoutUnlessShift(m_context.settingsPath(m_layoutFile));
    if (m_criteria)
        m_criteria->close();
    m_list->close();
    for (db::DataSet* ds : std::as_const(m_closeWithList))
        ds->close();
}

} // namespace kesif
