/*
 * Shows the stock rows of one estimate, read from SP_KESIF_STOK joined to the stock and stock
 * group tables and filtered by the picker mode, in an in-memory table with an extra SEC tick
 * field. In the two working modes (Ship and Return) the ticks drive the grid's selection, and
 * "Aktar" opens a new voucher through the navigator whose draft transferTicked fills with a header
 * and one line per ticked row. The four view modes hide the tick column, the select-all box and
 * the transfer button, and syncSelection and bt_aktarClick do nothing in them. m_ticking holds
 * back per-row selection syncing while every row is ticked at once.
 */
#include "estimates/tfrm_kesif_stok_sec.h"

#include "db/dataset.h"
#include "db/memtable.h"
#include "db/query.h"
#include "ui/command.h"
#include "ui/datagrid.h"
#include "ui/dialogs.h"
#include "ui/windowframe.h"
#include "winsupport/navigator.h"
#include "winsupport/rights.h"
#include "winsupport/tfrm_datamodule.h"
#include "winsupport/voucherdraft.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace kesif {

namespace {

// The SEC field holds these strings rather than booleans; isTicked compares with kTrue exactly, so
// any other stored value counts as unticked.
const QString kSec = QStringLiteral("SEC");
const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");

struct ModeInfo
{
    const char* condition;
    const char* caption;
};

// Ship and Waiting share the KALAN>0 filter, and Return and Shipped share GIDEN>0; within each
// pair only the caption differs, plus whether the mode works. All, and any value outside the
// listed cases, falls to the last return, which filters by estimate only.
ModeInfo modeInfo(EstimatePick mode)
{
    switch (mode) {
    case EstimatePick::Ship: return {"WHERE KESIF_ID2=:p1 and KALAN>0 ", "Sevk Edilecek Ürün Seçiniz ..."};
    case EstimatePick::Return: return {"WHERE KESIF_ID2=:p1 and GIDEN>0 ", "İade Edilecek Ürün Seçiniz ..."};
    case EstimatePick::Shipped: return {"WHERE KESIF_ID2=:p1 and GIDEN>0 ", "Sevk Edilen Ürünler ..."};
    case EstimatePick::Returned: return {"WHERE KESIF_ID2=:p1 and IADE>0 ", "İade Edilen Ürünler ..."};
    case EstimatePick::Waiting: return {"WHERE KESIF_ID2=:p1 and KALAN>0 ", "Bekleyen Ürünler ..."};
    case EstimatePick::All: break;
    }
    return {"WHERE KESIF_ID2=:p1 ", "Tüm Ürünler ..."};
}

} // namespace

TFrm_Kesif_Stok_Sec::TFrm_Kesif_Stok_Sec(AppContext& context, EstimatePick mode, qint64 estimateId,
                                         const QVariant& accountId, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_mode(mode)
    , m_estimateId(estimateId)
    , m_accountId(accountId)
{
    ui::setTitleButtons(this, ui::TitleButtons::Close, true);
    setObjectName(QStringLiteral("Frm_Kesif_Stok_Sec"));
    // The caption comes from the mode, so the same dialog reads as a shipment, a return or one of
    // the views.
    setWindowTitle(QString::fromUtf8(modeInfo(m_mode).caption));

    // The rows must exist before the grid is built, because setDataSet below binds the grid to
    // m_rows.
    readRows();

    m_tumu = new QCheckBox(this);
    m_tumu->setObjectName(QStringLiteral("cb_tumu"));
    m_tumu->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_tumu, &QCheckBox::toggled, this,
            [this](bool checked) { ui::runCommand(this, [this, checked] { cb_tumuClick(checked); }); });

    m_grid = new ui::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("grid_stok_sec"));
    using K = ui::ColumnKind;
    // Every data column is read-only and skipped by the keyboard, so keyboard movement only lands
    // on the tick column.
    auto shown = [](const char* field, const char* caption, K kind, int width) {
        return ui::gridColumn(QString::fromLatin1(field), QString::fromUtf8(caption), kind, width).skippedByKeyboard();
    };
    // The tick is the one editable column. Its caption is a single space, not empty, and it is
    // hidden in the view modes, where ticks have no use.
    ui::GridColumn tick = ui::gridColumn(kSec, QString(), K::Check, 30).editableCell();
    tick.caption = QStringLiteral(" ");
    if (!isWorkingMode())
        tick.hidden();
    // STOK_ID stays in the grid but hidden; transferTicked reads it from the table, not from the
    // grid.
    const QList<ui::GridColumn> columns{
        shown("STOK_ID", "STOK_ID", K::Integer, 50).hidden(),
        tick,
        shown("STOK_KODU", "Ürün Kodu", K::Text, 100),
        shown("STOK_ADI", "Ürün Adı", K::Text, 200),
        shown("MARKA", "Marka", K::Text, 80),
        shown("MIKTAR", "Miktar", K::Quantity, 65),
        shown("GIDEN", "Sevk", K::Quantity, 65),
        shown("IADE", "İade", K::Quantity, 65),
        shown("KALAN", "Kalan", K::Quantity, 65),
    };
    TFrm_DataModule* dm = m_context.dm;
    m_grid->setDataSet(m_rows, columns, dm->para_ondalik_format, dm->miktar_ondalik_format);
    m_grid->setMultiSelect(true);
    m_grid->setRowIndicator(true);
    // The columns take the grid's width: the name takes what the others leave.
    m_grid->view()->horizontalHeader()->setSectionResizeMode(m_grid->columnIndex(QStringLiteral("STOK_ADI")),
                                                             QHeaderView::Stretch);

    // The selection follows the ticks: after a tick changes, after the focused
    // row moved (once the grid has done its own part), after a click on a row's
    // indicator, which ticks that row.
    connect(m_rows, &db::DataSet::valueChanged, this, [this](const QString& field) {
        // While cb_tumuClick ticks every row, m_ticking is set, so this skips the per-row sync;
        // otherwise n rows would cost n full scans of the table instead of one sync at the end.
        if (field == kSec && !m_ticking)
            syncSelection();
    });
    // Queued so that syncSelection runs after the grid has finished its own selection handling for
    // the move, which would otherwise replace the tick-based selection.
    connect(m_grid, &ui::DataGrid::currentRowChanged, this,
            [this] { QMetaObject::invokeMethod(this, [this] { syncSelection(); }, Qt::QueuedConnection); });
    // A click on the indicator only ticks; it never unticks a row that is already ticked.
    connect(m_grid, &ui::DataGrid::rowIndicatorClicked, this, [this](int row) {
        setTick(row, true);
        QMetaObject::invokeMethod(this, [this] { syncSelection(); }, Qt::QueuedConnection);
    });

    m_aktar = ui::commandButton(QStringLiteral("Aktar >>"), "bt_aktar", this, [this] { bt_aktarClick(); });
    QPushButton* excel = ui::commandButton(QStringLiteral("Excel'e Aktar >>"), "bt_excel_aktar", this,
                                           [this] { bt_excel_aktarClick(); });
    QPushButton* kapat = ui::commandButton(QStringLiteral("Kapat"), "bt_kapat", this, [this] { reject(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(excel);
    buttons->addStretch();
    buttons->addWidget(m_aktar);
    buttons->addWidget(kapat);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tumu);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    // The view modes only show.
    m_tumu->setVisible(isWorkingMode());
    m_aktar->setVisible(isWorkingMode());
    // The box starts unchecked, so setting it here emits toggled and runs cb_tumuClick: working
    // modes open with every row ticked and selected.
    if (isWorkingMode())
        m_tumu->setChecked(true);
    // Its usual size at least; the name column grows with it.
    setMinimumSize(740, 393);
    resize(740, 393);
}

// Static, so the statement can be built without a dialog; the caller must bind :p1 to the estimate
// id.
QString TFrm_Kesif_Stok_Sec::rowsStatement(EstimatePick mode)
{
    return QStringLiteral("select SP_KESIF_STOK.*,"
                          "stok_grup.pr_name,stok.stok_kodu,stok.stok_adi,stok.marka,stok.birim "
                          "from SP_KESIF_STOK "
                          " left join stok on (SP_KESIF_STOK.stok_id = stok.id)"
                          " left join stok_grup on (stok.stok_grup_id = stok_grup.pr_id)")
           + QString::fromLatin1(modeInfo(mode).condition);
}

// The query's fields are copied by position into the in-memory table, with SEC appended last, so
// indexes 0 to row.size()-1 match the query and SEC is never overwritten by the copy. SEC has size
// 5, enough for "False". Each row starts unticked.
void TFrm_Kesif_Stok_Sec::readRows()
{
    TFrm_DataModule* dm = m_context.dm;
    db::Query query(dm->IBDatabase, dm->Tr_List, rowsStatement(m_mode));
    query.bind(QStringLiteral("p1"), m_estimateId);
    query.open();
    // The rows with their tick, held here: ticking writes nothing anywhere.
    QVector<db::FieldInfo> fields = query.fields();
    db::FieldInfo tick;
    tick.name = kSec;
    tick.size = 5;
    fields.append(tick);
    m_rows = new db::MemTable(fields, this);
    m_rows->setObjectName(QStringLiteral("Tbl_StokSec"));
    m_rows->close();
    m_rows->open();
    while (query.next()) {
        m_rows->append();
        const QVector<QVariant> row = query.row();
        for (int i = 0; i < row.size(); ++i)
            m_rows->setValue(i, row[i]);
        m_rows->setValue(kSec, kFalse);
    }
    query.close();
    // Positions on the first row only when there is one; an empty result leaves no current row.
    if (!m_rows->isEmpty())
        m_rows->first();
}

bool TFrm_Kesif_Stok_Sec::isTicked(int row) const
{
    return m_rows->value(row, m_rows->fieldIndex(kSec)).toString() == kTrue;
}

// setValue writes to the current row, so the cursor moves to row, writes, and goes back. It is not
// restored when there was no current row (current is -1) or when it already was row.
void TFrm_Kesif_Stok_Sec::setTick(int row, bool ticked)
{
    const int current = m_rows->currentRow();
    m_rows->setCurrentRow(row);
    m_rows->setValue(kSec, ticked ? kTrue : kFalse);
    if (current >= 0 && current != row)
        m_rows->setCurrentRow(current);
}

// Selects exactly the ticked rows, so unticking a row removes it from the selection too.
void TFrm_Kesif_Stok_Sec::syncSelection()
{
    if (!isWorkingMode())
        return;
    QList<int> ticked;
    for (int row = 0; row < m_rows->rowCount(); ++row) {
        if (isTicked(row))
            ticked << row;
    }
    m_grid->setSelectedRows(ticked);
}

void TFrm_Kesif_Stok_Sec::cb_tumuClick(bool checked)
{
    // An empty table has nothing to tick and no row to move to.
    if (m_rows->isEmpty())
        return;
    m_rows->first();
    {
        const QScopedValueRollback<bool> quiet(m_ticking, true);
        for (int row = 0; row < m_rows->rowCount(); ++row)
            setTick(row, checked);
    }
    syncSelection();
}

void TFrm_Kesif_Stok_Sec::bt_aktarClick()
{
    if (!isWorkingMode())
        return;
    // 1. The add right.
    if (!hasRight(*m_context.firma, Right::Ekle, this))
        return;
    // 2. Rows to work on, and no voucher window open.
    if (m_rows->isEmpty() || m_context.navigator->voucherOpen())
        return;
    // Only Ship makes an exit voucher; Return gives false, so an entry voucher that takes back the
    // shipped amounts.
    const bool shipping = m_mode == EstimatePick::Ship;
    // 3.-5. The voucher, its lines and its window, all or nothing.
    m_context.navigator->openVoucher(EditMode::New, [this, shipping] {
        transferTicked(shipping);
        // The callback reports success; transferTicked itself has no failure path here.
        return true;
    }, this);
    // The picker closes after the voucher window.
    accept();
}

void TFrm_Kesif_Stok_Sec::transferTicked(bool shipping)
{
    TFrm_DataModule* dm = m_context.dm;
    VoucherDraft& draft = dm->voucherDraft();
    // The voucher header: exit for a shipment, entry for a return.
    qint64 depo = 0;
    // The depot is DEPO_ID of the current Tbl_Tanimlar row; it stays 0 when that table is closed
    // or empty, and asInt(0) gives 0 for a value that cannot be read.
    if (dm->Tbl_Tanimlar->isOpen() && !dm->Tbl_Tanimlar->isEmpty())
        depo = dm->Tbl_Tanimlar->field(QStringLiteral("DEPO_ID")).asInt(0);
    draft.startNew({{QStringLiteral("GIRIS_CIKIS"), directionCode(shipping ? Direction::Exit : Direction::Entry)},
                    {QStringLiteral("TARIH"), m_context.today()},
                    {QStringLiteral("DEPO_ID"), depo},
                    {QStringLiteral("KESIF_ID"), m_estimateId},
                    {QStringLiteral("CARI_ID"), m_accountId}});
    // A line for each ticked stock: all that is still to ship, or all that
    // was shipped, at the estimate line's consumption place.
    for (int row = 0; row < m_rows->rowCount(); ++row) {
        if (!isTicked(row))
            continue;
        auto value = [&](const char* field) { return m_rows->value(row, m_rows->fieldIndex(QString::fromLatin1(field))); };
        VoucherDraft::NewLine line;
        line.stockId = value("STOK_ID");
        // A row with KALAN 6 and GIDEN 4 gives a line of 6 on a shipment and 4 on a return.
        line.quantity = value(shipping ? "KALAN" : "GIDEN");
        // The price is left as a null QVariant.
        line.price = QVariant();
        // The line's consumption place comes from the estimate row's SARF_ID2, so lines of one
        // voucher can carry different places.
        line.columns = {{QStringLiteral("KESIF_ID"), m_estimateId}, {QStringLiteral("SARF_ID"), value("SARF_ID2")}};
        draft.addLine(line);
    }
}

void TFrm_Kesif_Stok_Sec::bt_excel_aktarClick()
{
    // Exports what the grid shows, including the hidden columns' absence, through the grid's own
    // file dialog.
    m_grid->exportWithDialog(this);
}

} // namespace kesif
