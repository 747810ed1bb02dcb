/*
 * Shows a registry table as a read-only list page and a property-grid definition page on the same
 * dataset. The editor starts in list mode; startEditing moves to the definition page and disables
 * "Kapat", and saving or cancelling returns to the list through finishEditing. Saving commits the
 * property grid, passes checkBeforeSave and prepareSave, then posts and commits retaining;
 * cancelling rolls back retaining and reopens. Escape, the title bar and "Kapat" all end in
 * bt_kapatClick, which settles unsaved changes before closing the dataset.
 */
#include "app/registryeditor.h"

#include "winsupport/tfrm_datamodule.h"
#include "winsupport/tfrm_datamodule_firma.h"
#include "db/dataset.h"
#include "ui/datagrid.h"
#include "ui/dialogs.h"
#include "ui/command.h"
#include "ui/windowframe.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kesif {

RegistryEditor::RegistryEditor(AppContext& context, db::DataSet* dataSet, const Texts& texts,
                               const QList<ui::GridColumn>& columns, const QList<ui::PropertyRow>& rows,
                               QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_dataSet(dataSet)
    , m_pages(new QTabWidget(this))
    , m_grid(new ui::DataGrid(this))
    , m_properties(new ui::PropertyGrid(this))
    , m_listButtons(new QWidget(this))
    , m_save(new QPushButton(QStringLiteral("Kaydet"), this))
    , m_cancel(new QPushButton(QStringLiteral("Vazgeç"), this))
    , m_close(new QPushButton(QStringLiteral("Kapat"), this))
{
    ui::setTitleButtons(this, ui::TitleButtons::NoButtons);
    setWindowTitle(texts.caption);
    m_pages->setObjectName(QStringLiteral("pc_sayfalar"));
    m_grid->setObjectName(QStringLiteral("grd_liste"));
    m_properties->setObjectName(QStringLiteral("vg_tanim"));
    m_save->setObjectName(QStringLiteral("bt_kaydet"));
    m_cancel->setObjectName(QStringLiteral("bt_vazgec"));
    m_close->setObjectName(QStringLiteral("bt_kapat"));

    // The list only shows rows; changes are made on the definition page, whose property grid edits
    // the same dataset.
    m_grid->setDataSet(m_dataSet, columns, m_context.dm->para_ondalik_format, m_context.dm->miktar_ondalik_format);
    m_grid->setReadOnly(true);
    m_properties->setRows(rows);
    m_properties->setDataSet(m_dataSet);

    auto* listPage = new QWidget(this);
    auto* listLayout = new QVBoxLayout(listPage);
    auto* buttonRow = new QHBoxLayout(m_listButtons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->addStretch();
    listLayout->addWidget(m_grid, 1);
    listLayout->addWidget(m_listButtons);
    m_pages->addTab(listPage, texts.listPage);

    auto* defPage = new QWidget(this);
    auto* defLayout = new QVBoxLayout(defPage);
    auto* saveRow = new QHBoxLayout;
    saveRow->addWidget(m_save);
    saveRow->addWidget(m_cancel);
    saveRow->addStretch();
    defLayout->addLayout(saveRow);
    defLayout->addWidget(m_properties, 1);
    auto* note = new QLabel(texts.note, defPage);
    note->setObjectName(QStringLiteral("lb_uyari"));
    defLayout->addWidget(note);
    m_pages->addTab(defPage, texts.definitionPage);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addWidget(m_close, 0, Qt::AlignRight);
    resize(560, 520);

    ui::onClick(m_save, [this] { bt_kaydetClick(); });
    ui::onClick(m_cancel, [this] { bt_vazgecClick(); });
    ui::onClick(m_close, [this] { bt_kapatClick(); });

    m_dataSet->open();
    // The editor opens in list mode, with the definition page and its save buttons disabled.
    finishEditing();
    m_grid->setFocus();
}

QPushButton* RegistryEditor::addListButton(const QString& text, const QString& name)
{
    auto* button = new QPushButton(text, m_listButtons);
    button->setObjectName(name);
    m_listButtons->layout()->addWidget(button);
    return button;
}

void RegistryEditor::startEditing(const QString& field)
{
    m_editing = true;
    m_pages->setCurrentIndex(1);
    m_properties->setEnabled(true);
    m_save->setEnabled(true);
    m_cancel->setEnabled(true);
    // "Kapat" stays disabled until the edit is saved or cancelled.
    m_close->setEnabled(false);
    m_properties->editRow(m_properties->rowOf(field));
    editingStarted();
}

void RegistryEditor::finishEditing()
{
    m_editing = false;
    m_properties->setEnabled(false);
    m_save->setEnabled(false);
    m_cancel->setEnabled(false);
    m_close->setEnabled(true);
    m_pages->setCurrentIndex(0);
}

void RegistryEditor::reread()
{
    m_dataSet->reopen();
}

bool RegistryEditor::saveChanges()
{
    // Values still in the property grid's editors reach the dataset before the checks look at it.
    m_properties->commit();
    // A false from either hook leaves the editor on the definition page with the edit kept, since
    // bt_kaydetClick then skips finishEditing.
    if (!checkBeforeSave())
        return false;
    if (!prepareSave())
        return false;
    try {
        m_dataSet->post();
        m_context.firma->IBTransaction->commitRetaining();
    } catch (...) {
        // saveFailed runs before the exception goes on to the caller; the editor stays in editing
        // mode because finishEditing is never reached.
        saveFailed();
        throw;
    }
    // After a successful post the dataset is reopened so the list shows what the database now
    // holds.
    reread();
    return true;
}

void RegistryEditor::cancelChanges()
{
    // The list comes back on the row that was focused (the first one when a
    // new row is dropped), so the next command acts on the same row.
    const QString key = m_dataSet->keyField();
    // With no current row the key is null, and then no locate is done after reopening.
    const QVariant focused = m_dataSet->currentRow() >= 0 ? m_dataSet->value(key) : QVariant();
    m_dataSet->cancel();
    m_context.firma->IBTransaction->rollbackRetaining();
    m_dataSet->close();
    m_dataSet->open();
    if (!focused.isNull())
        m_dataSet->locate(key, focused);
}

void RegistryEditor::bt_kaydetClick()
{
    if (saveChanges())
        finishEditing();
}

void RegistryEditor::bt_vazgecClick()
{
    cancelChanges();
    finishEditing();
}

void RegistryEditor::bt_kapatClick()
{
    if (!mayClose())
        return;
    // A dataset left in an edit state counts too, even when startEditing was never called.
    if (m_editing || m_dataSet->isEditing()) {
        if (ui::Dialogs::ask(this, QStringLiteral("Onay"),
                             QStringLiteral("Yaptığınız değişiklikleri kaydetmek istiyor musunuz?"),
                             ui::MsgIcon::Information)) {
            // A save refused by the checks keeps the window open in editing mode.
            if (!saveChanges())
                return;
        } else {
            cancelChanges();
        }
        finishEditing();
    }
    // Set before the dataset closes so that a following reject or closeEvent does not run this
    // again.
    m_closing = true;
    m_dataSet->close();
    accept();
}

void RegistryEditor::reject()
{
    // Escape and the title bar go the way of "Kapat".
    if (!m_closing)
        bt_kapatClick();
}

void RegistryEditor::closeEvent(QCloseEvent* event)
{
    if (m_closing) {
        QDialog::closeEvent(event);
        return;
    }
    // The close is refused here and redone through bt_kapatClick, which calls accept itself once
    // any changes are settled.
    event->ignore();
    ui::runCommand(this, [this] { bt_kapatClick(); });
}

} // namespace kesif
