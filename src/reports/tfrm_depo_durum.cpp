/*
 * Shows, per warehouse, how much of one stock has entered, left and remains. The constructor
 * builds a read-only data set on the list transaction and a read-only grid over it whose on-hand
 * column sums in the footer. Each time the dialog is shown, FormShow sets the statement, binds the
 * stock id to p1 and opens the data set. done and the destructor both run FormClose, which clears
 * the grid's filter and closes the data set; m_closed makes that happen once per showing. Export
 * goes through the grid's own export dialog.
 */
#include "reports/tfrm_depo_durum.h"

#include "winsupport/tfrm_datamodule.h"
#include "db/dataset.h"
#include "ui/datagrid.h"
#include "ui/command.h"
#include "ui/windowframe.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace kesif {

TFrm_Depo_Durum::TFrm_Depo_Durum(AppContext& context, qint64 stockId, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_stockId(stockId)
    , m_liste(new db::DataSet(context.dm->IBDatabase, context.dm->Tr_List, this))
    , m_grid(new ui::DataGrid(this))
{
    ui::setTitleButtons(this, ui::TitleButtons::Close);
    setObjectName(QStringLiteral("Frm_Depo_Durum"));
    setWindowTitle(QStringLiteral("Depo Stok Durum"));
    m_liste->setObjectName(QStringLiteral("Tbl_Stok_Liste"));
    m_liste->setMayModify(false);
    m_grid->setObjectName(QStringLiteral("grd_depo_durum"));

    auto* header = new QLabel(QStringLiteral("DEPO STOK DURUM"), this);
    header->setObjectName(QStringLiteral("lbl_baslik"));
    QFont bold = header->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 4);
    header->setFont(bold);

    using ui::ColumnKind;
    using ui::gridColumn;
    const QList<ui::GridColumn> columns{
        gridColumn(QStringLiteral("DEPO_ADI"), QStringLiteral("Depo"), ColumnKind::Text, 200),
        gridColumn(QStringLiteral("TGIRIS"), QStringLiteral("Giriş"), ColumnKind::Quantity).sortableByHeader(),
        gridColumn(QStringLiteral("TCIKIS"), QStringLiteral("Çıkış"), ColumnKind::Quantity).sortableByHeader(),
        gridColumn(QStringLiteral("MEVCUT"), QStringLiteral("Mevcut"), ColumnKind::Quantity)
            .sortableByHeader()
            .withFooter(ui::FooterKind::Sum, QStringLiteral(",0.00")),
    };
    m_grid->setDataSet(m_liste, columns, context.dm->para_ondalik_format, context.dm->miktar_ondalik_format);
    m_grid->setReadOnly(true);
    // The columns share the grid's width.
    m_grid->view()->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    auto* excel = new QPushButton(QStringLiteral("Excel'e Aktar >>"), this);
    excel->setObjectName(QStringLiteral("bt_excel"));
    auto* close = new QPushButton(QStringLiteral("KAPAT"), this);
    close->setObjectName(QStringLiteral("bt_kapat"));
    // Neither button becomes the dialog's default, so Enter pressed in the grid neither exports
    // nor closes.
    for (QPushButton* button : {excel, close})
        button->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(header);
    top->addStretch();
    top->addWidget(close);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(excel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);
    setFixedSize(515, 450);

    ui::onClick(excel, [this] { bt_excelClick(); });
    ui::onClick(close, [this] { bt_kapatClick(); });
}

TFrm_Depo_Durum::~TFrm_Depo_Durum()
{
    // No exception may leave the destructor; when done has already run, FormClose returns at once.
    try {
        FormClose();
    } catch (...) {
    }
}

QString TFrm_Depo_Durum::statement()
{
    // The left outer joins keep a stock that has no voucher lines: it gives one row with a null
    // warehouse name and, through coalesce, zeros. Lines are grouped by the warehouse of their
    // voucher. For example, lines of 10 in and 3 out in warehouse A and 5 in in B give the rows A
    // 10/3/7 and B 5/0/5, and the footer shows 12.
    return QStringLiteral("SELECT  ")
        + QStringLiteral(" depo.depo_adi, ")
        + QStringLiteral(" coalesce(sum(islem_satir.giris),0) tgiris, coalesce(sum(islem_satir.cikis),0) tcikis, "
                         "coalesce(sum(islem_satir.giris-islem_satir.cikis),0) mevcut  ")
        + QStringLiteral("  from stok ")
        + QStringLiteral(" left outer join islem_satir on (stok.id = islem_satir.stok_id) ")
        + QStringLiteral(" left outer join islem on (islem_satir.islem_id = islem.id) ")
        + QStringLiteral(" left outer join depo on (islem.depo_id = depo.id) ")
        + QStringLiteral(" where STOK.ID=:p1 ")
        + QStringLiteral(" group by depo.depo_adi");
}

void TFrm_Depo_Durum::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The query runs on every show, after the base class has handled the event.
    ui::runCommand(this, [this] { FormShow(); });
}

void TFrm_Depo_Durum::FormShow()
{
    // Reopened here, so the next close closes the list again.
    m_closed = false;
    m_liste->setSelectSql(statement());
    m_liste->setParam(QStringLiteral("p1"), m_stockId);
    m_liste->open();
}

void TFrm_Depo_Durum::bt_excelClick()
{
    m_grid->exportWithDialog(this);
}

void TFrm_Depo_Durum::bt_kapatClick()
{
    close();
}

void TFrm_Depo_Durum::done(int result)
{
    // Each ending that passes through done closes the list before the dialog itself ends.
    FormClose();
    QDialog::done(result);
}

void TFrm_Depo_Durum::FormClose()
{
    // The second call, from done and then the destructor, does nothing.
    if (m_closed)
        return;
    m_closed = true;
    m_grid->clearFilter();
    m_liste->close();
}

} // namespace kesif
