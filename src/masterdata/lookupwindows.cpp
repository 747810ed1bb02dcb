/*
 * Implements the definition windows. DefinitionWindow holds a shared data-module dataset and the
 * view that edits it, and lets the window close only through save or cancel. Saving commits the
 * definitions transaction Tr_Tanim, while cancelling rolls it back, and both keep it open
 * (retaining) and reopen the dataset. LookupWindow is a fixed-size grid over one of nine
 * definition tables chosen by LookupKind, with add, delete, save and cancel buttons and room for
 * extra buttons before the stretch. TFrm_Depo adds a warehouse-type column and a button that opens
 * the type window inside the same transaction.
 */
#include "masterdata/lookupwindows.h"

#include "winsupport/rights.h"
#include "winsupport/tfrm_datamodule.h"
#include "db/dataset.h"
#include "db/transaction.h"
#include "ui/datagrid.h"
#include "ui/dialogs.h"
#include "ui/treelist.h"
#include "ui/command.h"
#include "ui/windowframe.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace kesif {

namespace {

// What sets the members of the one design apart.
struct Member
{
    const char* objectName;
    const char* caption;
    db::DataSet* TFrm_DataModule::*dataSet;
    const char* keyCaption;
    const char* nameCaption;
    const char* nameField;
    // True only for the warehouses.
    bool typeColumn;  // the warehouses' "Depo Tipi", looked up in the warehouse types
    QSize clientSize;
};

// The array is indexed by the enum's value, so its nine entries must stay in LookupKind's order.
const Member& member(LookupKind kind)
{
    // Eight of the nine windows use this size; only the warehouses are larger.
    const QSize small(362, 395);
    static const Member members[] = {
        {"Frm_Depo_Tipi", "Depo Tipi Tanımları", &TFrm_DataModule::Tbl_Depo_Tipi, "Kodu", "Depo Tipi", "DEPO_TIPI",
         false, small},
        {"Frm_Depo", "Depo Tanımları", &TFrm_DataModule::Tbl_Depo, "Depo Kodu", "Depo Adı", "DEPO_ADI", true,
         QSize(533, 436)},
        {"Frm_Islem_Tipi", "İşlem Tipi Tanımları", &TFrm_DataModule::Tbl_Islem_Tipi, "Kodu", "İşlem Tipi",
         "ISLEM_TIPI", false, small},
        {"Frm_Uretici", "Üretici Tanımları", &TFrm_DataModule::Tbl_Uretici, "Kodu", "Üretici", "URETICI", false,
         small},
        {"Frm_Urun_Tipi", "Ürün Tipi Tanımları", &TFrm_DataModule::Tbl_Stok_Tipi, "Kodu", "Ürün Tipi", "STOK_TIPI",
         false, small},
        {"Frm_Marka", "Marka Tanımları", &TFrm_DataModule::Tbl_Marka, "Kodu", "Marka", "MARKA", false, small},
        {"Frm_Birim", "Birim Tanımları", &TFrm_DataModule::Tbl_Birim, "Kodu", "Birim", "BIRIM", false, small},
        {"Frm_Raf", "Raf Tanımları", &TFrm_DataModule::Tbl_Raf, "Kodu", "Raf", "RAF", false, small},
        {"Frm_Sarfyeri", "Sarf Yeri Tanımları", &TFrm_DataModule::Tbl_SarfYeri, "Kodu", "Sarf Yeri", "SARFYERI",
         false, small},
    };
    return members[static_cast<int>(kind)];
}

// The grid shows a hidden integer ID column, which the constructor sorts by, and the editable name
// with a row-count footer. The warehouses add an editable type that is looked up by ID in
// Tbl_Depo_Tipi and shown as its DEPO_TIPI, which is why TFrm_Depo opens that table on show.
QList<ui::GridColumn> columnsOf(const Member& m, TFrm_DataModule& dm)
{
    QList<ui::GridColumn> columns{
        ui::gridColumn(QStringLiteral("ID"), QString::fromUtf8(m.keyCaption), ui::ColumnKind::Integer).hidden(),
        ui::gridColumn(QString::fromLatin1(m.nameField), QString::fromUtf8(m.nameCaption), ui::ColumnKind::Text, 200)
            .editableCell()
            .withFooter(ui::FooterKind::Count),
    };
    if (m.typeColumn) {
        columns << ui::gridColumn(QStringLiteral("DEPO_TIPI"), QStringLiteral("Depo Tipi"), ui::ColumnKind::Text, 150)
                       .editableCell()
                       .withLookup(dm.Tbl_Depo_Tipi, QStringLiteral("ID"), QStringLiteral("DEPO_TIPI"));
    }
    return columns;
}

} // namespace

// ---- DefinitionWindow ----

DefinitionWindow::DefinitionWindow(AppContext& context, db::DataSet* dataSet, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_dataSet(dataSet)
{
    ui::setTitleButtons(this, ui::TitleButtons::NoButtons);
}

// m_shown makes FormShow run on the first show only, not when a hidden window shows again. Running
// it through runCommand keeps a failure in FormShow inside the command handling.
void DefinitionWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        ui::runCommand(this, [this] { FormShow(); });
    }
}

// The steps run in order: the open cell goes into the row, the row is posted, and the whole of
// Tr_Tanim is committed, which covers the rows posted earlier by the add buttons too. The dataset
// is then reopened to show what is committed.
void DefinitionWindow::saveAndClose()
{
    if (m_editorView)
        ui::commitOpenEditor(m_editorView);
    m_dataSet->post();
    m_context.dm->Tr_Tanim->commitRetaining();
    m_dataSet->reopen();
    finish(QDialog::Accepted);
}

// Rolling back Tr_Tanim also removes the rows the add buttons already posted, and any row the add
// buttons or TFrm_Depo posted since the last commit or rollback.
void DefinitionWindow::cancelAndClose()
{
    if (m_editorView)
        ui::discardOpenEditor(m_editorView);
    m_dataSet->cancel();
    m_context.dm->Tr_Tanim->rollbackRetaining();
    m_dataSet->reopen();
    finish(QDialog::Rejected);
}

// m_closing is set before done(), so the reject and closeEvent that follow let the window close.
// FormClose runs before the dialog ends.
void DefinitionWindow::finish(int result)
{
    m_closing = true;
    FormClose();
    done(result);
}

void DefinitionWindow::reject()
{
    // Escape does not close the window: only its save and cancel do.
    if (m_closing)
        QDialog::reject();
}

void DefinitionWindow::closeEvent(QCloseEvent* event)
{
    // The window manager's close (Alt+F4) is the window's "İptal".
    if (m_closing) {
        QDialog::closeEvent(event);
        return;
    }
    // The close is refused here and replaced by cancelAndClose, which closes the window through
    // finish once m_closing is set.
    event->ignore();
    ui::runCommand(this, [this] { cancelAndClose(); });
}

// ---- LookupWindow ----

LookupWindow::LookupWindow(AppContext& context, LookupKind kind, QWidget* parent)
    : DefinitionWindow(context, context.dm->*member(kind).dataSet, parent)
    , m_kind(kind)
    , m_grid(new ui::DataGrid(this))
    , m_buttons(new QHBoxLayout)
{
    const Member& m = member(kind);
    setObjectName(QString::fromLatin1(m.objectName));
    setWindowTitle(QString::fromUtf8(m.caption));

    m_grid->setObjectName(QStringLiteral("grd_tanim"));
    m_grid->setDataSet(m_dataSet, columnsOf(m, *context.dm), context.dm->para_ondalik_format,
                       context.dm->miktar_ondalik_format);
    m_grid->setReadOnly(false);
    m_grid->setEnterMovesToNextCell(true);
    setEditorView(m_grid->view());
    // Rows in the order they were created.
    m_grid->sortByColumn(0, Qt::AscendingOrder);
    QTableView* view = m_grid->view();
    QPalette palette = view->palette();
    // The alternate rows of the stripes take the tooltip base colour.
    palette.setColor(QPalette::AlternateBase, palette.color(QPalette::ToolTipBase));
    view->setPalette(palette);
    m_grid->setStriped(true);
    view->horizontalHeader()->setFixedHeight(23);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    auto* add = new QPushButton(QStringLiteral("Kayıt Ekle"), this);
    add->setObjectName(QStringLiteral("bt_kayit_ekle"));
    auto* remove = new QPushButton(QStringLiteral("Kayıt Sil"), this);
    remove->setObjectName(QStringLiteral("bt_kayit_sil"));
    auto* save = new QPushButton(QStringLiteral("Kaydet"), this);
    save->setObjectName(QStringLiteral("bt_kaydet"));
    auto* cancel = new QPushButton(QStringLiteral("İptal"), this);
    cancel->setObjectName(QStringLiteral("bt_iptal"));
    for (QPushButton* b : {add, remove, save, cancel})
        b->setAutoDefault(false);
    m_buttons->addWidget(add);
    m_buttons->addWidget(remove);
    // Extra buttons go at this index, after "Kayıt Sil" and before the stretch. For example, the
    // first addButton call inserts at 2 and the next at 3.
    m_nextButton = m_buttons->count();
    m_buttons->addStretch();
    m_buttons->addWidget(save);
    m_buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(m_buttons);
    // The window's size is fixed at the member's size.
    setFixedSize(m.clientSize);

    ui::onClick(add, [this] { bt_kayit_ekleClick(); });
    ui::onClick(remove, [this] { bt_kayit_silClick(); });
    ui::onClick(save, [this] { bt_kaydetClick(); });
    ui::onClick(cancel, [this] { bt_iptalClick(); });
}

QPushButton* LookupWindow::addButton(const QString& text, const QString& name)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(name);
    button->setAutoDefault(false);
    m_buttons->insertWidget(m_nextButton++, button);
    return button;
}

void LookupWindow::FormShow()
{
    // An open dataset stays as its opener left it.
    m_dataSet->open();
    m_grid->setFocus();
}

void LookupWindow::bt_kayit_ekleClick()
{
    if (!hasRight(*m_context.firma, Right::Ekle, this))
        return;
    ui::commitOpenEditor(m_grid->view());
    // Written at once, with its key and an empty name, inside Tr_Tanim.
    m_dataSet->last();
    m_dataSet->append();
    m_dataSet->post();
    m_grid->setFocus();
    // The cursor is left on the name column so the new row's name can be typed right away.
    m_grid->setCurrentColumn(m_grid->columnIndex(QString::fromLatin1(member(m_kind).nameField)));
}

void LookupWindow::bt_kayit_silClick()
{
    if (!hasRight(*m_context.firma, Right::Sil, this))
        return;
    ui::commitOpenEditor(m_grid->view());
    // An empty dataset only gets a warning, and nothing is removed.
    if (m_dataSet->isEmpty()) {
        ui::Dialogs::warning(this, QStringLiteral("Silinecek kayıt bulunamadı !"));
        return;
    }
    if (!ui::Dialogs::ask(this, QStringLiteral("Dikkat"), QStringLiteral("Seçili kaydı silmek istiyor musunuz?"),
                          ui::MsgIcon::Warning))
        return;
    m_dataSet->remove();
    // The dataset is reopened after the removal, which stays uncommitted inside Tr_Tanim until
    // save or cancel.
    m_dataSet->reopen();
    m_grid->setFocus();
}

void LookupWindow::bt_kaydetClick()
{
    saveAndClose();
}

void LookupWindow::bt_iptalClick()
{
    cancelAndClose();
}

// ---- Members ----

TFrm_Depo_Tipi::TFrm_Depo_Tipi(AppContext& context, QWidget* parent)
    : LookupWindow(context, LookupKind::DepoTipi, parent)
{
}

TFrm_Depo::TFrm_Depo(AppContext& context, QWidget* parent) : LookupWindow(context, LookupKind::Depo, parent)
{
    // The button is inserted through addButton, between "Kayıt Sil" and the stretch.
    ui::onClick(addButton(QStringLiteral("Depo Tipi Ekle"), QStringLiteral("bt_depo_tipi_ekle")), [this] { bt_depo_tipi_ekleClick(); });
}

void TFrm_Depo::FormShow()
{
    // The type table is opened before the grid's own dataset, so the type column's lookup has rows
    // when the grid first shows.
    m_context.dm->Tbl_Depo_Tipi->open();
    LookupWindow::FormShow();
}

void TFrm_Depo::FormClose()
{
    // Called from finish on both save and cancel, so the type table is closed whichever way the
    // window ends.
    m_context.dm->Tbl_Depo_Tipi->close();
}

void TFrm_Depo::bt_depo_tipi_ekleClick()
{
    if (!hasRight(*m_context.firma, Right::Ekle, this))
        return;
    ui::commitOpenEditor(grid()->view());
    // What was typed here goes into the definitions transaction now, so that the
    // type window's save or cancel ends it along with everything else.
    dataSet()->post();
    {
        // The type window lives only in this block, so it is gone before this window reopens its
        // dataset.
        TFrm_Depo_Tipi window(m_context, this);
        ui::Dialogs::exec(&window);
    }
    // The type window's save or cancel ended the whole definitions
    // transaction, this window's rows included: show what is there now.
    dataSet()->reopen();
}

TFrm_Islem_Tipi::TFrm_Islem_Tipi(AppContext& context, QWidget* parent)
    : LookupWindow(context, LookupKind::IslemTipi, parent)
{
}

TFrm_Uretici::TFrm_Uretici(AppContext& context, QWidget* parent) : LookupWindow(context, LookupKind::Uretici, parent)
{
}

TFrm_Urun_Tipi::TFrm_Urun_Tipi(AppContext& context, QWidget* parent)
    : LookupWindow(context, LookupKind::StokTipi, parent)
{
}

TFrm_Marka::TFrm_Marka(AppContext& context, QWidget* parent) : LookupWindow(context, LookupKind::Marka, parent)
{
}

TFrm_Birim::TFrm_Birim(AppContext& context, QWidget* parent) : LookupWindow(context, LookupKind::Birim, parent)
{
}

TFrm_Raf::TFrm_Raf(AppContext& context, QWidget* parent) : LookupWindow(context, LookupKind::Raf, parent)
{
}

TFrm_Sarfyeri::TFrm_Sarfyeri(AppContext& context, QWidget* parent)
    : LookupWindow(context, LookupKind::SarfYeri, parent)
{
}

// Each LookupKind has its own case, and the window is deleted when this function returns.
int openLookupWindow(AppContext& context, LookupKind kind, QWidget* parent)
{
    std::unique_ptr<LookupWindow> window;
    switch (kind) {
    case LookupKind::DepoTipi:
        window = std::make_unique<TFrm_Depo_Tipi>(context, parent);
        break;
    case LookupKind::Depo:
        window = std::make_unique<TFrm_Depo>(context, parent);
        break;
    case LookupKind::IslemTipi:
        window = std::make_unique<TFrm_Islem_Tipi>(context, parent);
        break;
    case LookupKind::Uretici:
        window = std::make_unique<TFrm_Uretici>(context, parent);
        break;
    case LookupKind::StokTipi:
        window = std::make_unique<TFrm_Urun_Tipi>(context, parent);
        break;
    case LookupKind::Marka:
        window = std::make_unique<TFrm_Marka>(context, parent);
        break;
    case LookupKind::Birim:
        window = std::make_unique<TFrm_Birim>(context, parent);
        break;
    case LookupKind::Raf:
        window = std::make_unique<TFrm_Raf>(context, parent);
        break;
    case LookupKind::SarfYeri:
        window = std::make_unique<TFrm_Sarfyeri>(context, parent);
        break;
    }
    return ui::Dialogs::exec(window.get());
}

} // namespace kesif
