/*
 * Builds the product status report window on ListWindow. It has a criteria panel whose editors are
 * bound to the criteria record (Tbl_Sorgu), a banded result grid, and a statement built by
 * stockstatus::inventoryStatement from that record. The grouping combo chooses which grouping
 * column statement() shows each time the list queries: 2 shows the warehouse and 3 the consumption
 * place. The "diger" radio group writes its checked id into the same record. Print and design
 * first commit the editors and bind the result list and the company to the report file. The report
 * module gets the criteria record on construction and loses it, with the report flag, in
 * FormClose.
 */
#include "reports/tfrm_envanter.h"

#include "db/dataset.h"
#include "db/memtable.h"
#include "ui/command.h"
#include "ui/datagrid.h"
#include "ui/dateedit.h"
#include "ui/fieldbinding.h"
#include "ui/lookupbox.h"
#include "ui/windowframe.h"
#include "winsupport/navigator.h"
#include "winsupport/reports.h"
#include "winsupport/stockstatus.h"
#include "winsupport/tfrm_datamodule.h"
#include "winsupport/tfrm_datamodule_firma.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kesif {

namespace {

using Flag = Reports::ReportFlag;

// Left band: stock code and name; right band: on hand, unit and overall on hand; all other columns
// are in the middle. Only Raf, Minimum and İhtiyac can be filtered from the header. statement()
// hides DEPO_ADI and SARFYERI unless the grouping chooses one of them.
QList<ui::GridColumn> inventoryColumns()
{
    using ui::Band;
    using ui::ColumnKind;
    // Field names are ASCII, so they are read as Latin-1; captions carry Turkish letters, so they
    // are read as UTF-8.
    const auto col = [](const char* field, const char* caption, ColumnKind kind, Band band, int width) {
        return ui::gridColumn(QString::fromLatin1(field), QString::fromUtf8(caption), kind, width).inBand(band);
    };
    // A plain number shows the decimals it has.
    const auto number = [&](const char* field, const char* caption, Band band, int width) {
        return col(field, caption, ColumnKind::Number, band, width).withDecimals(ui::GridColumn::ValueDecimals);
    };
    return {
        col("STOK_KODU", "Ürün Kodu", ColumnKind::Text, Band::Left, 110),
        col("STOK_ADI", "Ürün Adı", ColumnKind::Text, Band::Left, 220),
        col("DEPO_ADI", "Depo", ColumnKind::Text, Band::Middle, 120),
        col("SARFYERI", "Sarf Yeri", ColumnKind::Text, Band::Middle, 120),
        // Headed by the column's name as the list's statement spells it.
        col("BARKOD", "Barkod", ColumnKind::Text, Band::Middle, 110),
        col("URETICI_KODU", "Üretici Kodu", ColumnKind::Text, Band::Middle, 100).sortableByHeader(),
        col("RAF", "Raf", ColumnKind::Text, Band::Middle, 70).sortableByHeader().filterableByHeader(),
        col("MARKA", "Marka", ColumnKind::Text, Band::Middle, 100).sortableByHeader(),
        col("MODEL", "Model", ColumnKind::Text, Band::Middle, 100).sortableByHeader(),
        col("ALIS_FIYAT", "Alış Fiyatı", ColumnKind::Money, Band::Middle, 90).sortableByHeader(),
        col("SATIS_FIYAT", "Satış Fiyatı", ColumnKind::Money, Band::Middle, 90).sortableByHeader(),
        col("PR_NAME", "Ürün Grubu", ColumnKind::Text, Band::Middle, 120).sortableByHeader(),
        col("TGIRIS", "Giriş", ColumnKind::Quantity, Band::Middle, 80).sortableByHeader(),
        col("TCIKIS", "Çıkış", ColumnKind::Quantity, Band::Middle, 80).sortableByHeader(),
        number("MINIMUM", "Minimum Miktar", Band::Middle, 90).sortableByHeader().filterableByHeader(),
        number("IHTIYAC", "İhtiyac Miktarı", Band::Middle, 90).sortableByHeader().filterableByHeader(),
        col("MEVCUT", "Mevcut", ColumnKind::Quantity, Band::Right, 80).sortableByHeader(),
        col("BIRIM", "Birim", ColumnKind::Text, Band::Right, 60).sortableByHeader(),
        number("GMEVCUT", "Genel Mevcut", Band::Right, 90),
    };
}

// A named line edit bound to one field of the criteria record, so typing changes the criterion
// directly.
QLineEdit* criterionEdit(const char* name, db::DataSet* criteria, const char* field, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    ui::FieldBinding::bind(edit, criteria, QString::fromLatin1(field));
    return edit;
}

ui::DateEdit* criterionDate(const char* name, db::DataSet* criteria, const char* field, QWidget* parent)
{
    auto* edit = new ui::DateEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    // The date field may be left empty.
    edit->setAllowEmpty(true);
    ui::FieldBinding::bind(edit, criteria, QString::fromLatin1(field));
    return edit;
}


} // namespace

TFrm_Envanter::TFrm_Envanter(AppContext& context, QWidget* parent)
    : ListWindow(context, QStringLiteral("Frm_Envanter"), QStringLiteral("Ürün Durum Raporu"), parent)
{
    ui::takeWorkArea(this);
    addTitleBand(QStringLiteral("ÜRÜN RAPOR"));

    ListPanel* list = panel();
    list->setCriteriaFields(stockstatus::inventoryCriteriaFields());
    // The record starts at 0, the id of "Tüm Ürünler", so the first radio is the one checked.
    list->criteria()->setValue(QStringLiteral("diger"), 0);
    list->setCriteriaPanel(buildCriteria());
    list->setGrid(QStringLiteral("grd_envanter"), inventoryColumns(), QStringLiteral("Tbl_Stok_Liste"));
    // The statement is built again at each query, so a changed grouping takes effect at the next
    // "Sorgula".
    list->setStatement([this] { return statement(); });
    list->setLayoutFile(QStringLiteral("Mevcut"));
    // The header's own menu shows and hides columns.
    grid()->setHeaderColumnMenu(true);

    addAction(QStringLiteral("Ürün\nHareket"), "bt_urun_hareket", [this] { bt_urun_hareketClick(); });
    addAction(QStringLiteral("Kolon Göster\nGizle"), "bt_kolon", [this] { bt_kolonClick(); });
    addAction(QStringLiteral("Yazdır"), "bt_yazdir", [this] { bt_yazdirClick(); });
    addAction(QStringLiteral("Çıktı Tasarla"), "bt_tasarla", [this] { bt_tasarlaClick(); });
    addAction(QStringLiteral("Excel'e Aktar >>"), "bt_excel", [this] { bt_excelClick(); });

    // The report dates come from this window's date boxes.
    if (m_context.rapor)
        m_context.rapor->setFlagCriteria(Flag::Inventory, Tbl_Sorgu());
}

TFrm_Envanter::~TFrm_Envanter() = default;

QWidget* TFrm_Envanter::buildCriteria()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pn_kriter"));
    db::DataSet* sorgu = Tbl_Sorgu();
    ListPanel* list = this->panel();

    QLineEdit* kod = criterionEdit("ed_urun_kodu", sorgu, "urun_kodu", panel);
    QLineEdit* barkod = criterionEdit("ed_barkod", sorgu, "barkod", panel);
    QLineEdit* adi = criterionEdit("ed_urun_adi", sorgu, "urun_adi", panel);
    QLineEdit* raf = criterionEdit("ed_raf", sorgu, "raf", panel);
    ui::DateEdit* ftarih = criterionDate("ed_ftarih", sorgu, "ftarih", panel);
    ui::DateEdit* etarih = criterionDate("ed_etarih", sorgu, "etarih", panel);
    ftarih->setToday(m_context.today);
    etarih->setToday(m_context.today);

    db::DataSet* groups = list->addBoxList(QStringLiteral("Tbl_Grup"), QStringLiteral("select * from stok_grup"));
    db::DataSet* depots = list->addBoxList(QStringLiteral("Tbl_Depo"), QStringLiteral("SELECT * from depo"));
    db::DataSet* accounts = list->addSearchList(QStringLiteral("Tbl_Cari"), QStringLiteral("CARI"), QStringLiteral("ID"),
                                                QStringLiteral("UNVANI"));
    // Consumption places come from the shared data module table; it is opened only if closed, and
    // FormClose leaves it open.
    db::DataSet* places = m_context.dm->Tbl_SarfYeri;
    if (!places->isOpen())
        places->open();
    ui::LookupBox* grup = ui::boundLookup("lk_urun_grup", groups, "PR_ID", "PR_NAME", sorgu, "urun_grup", panel);
    ui::LookupBox* depo = ui::boundLookup("lk_depo", depots, "ID", "DEPO_ADI", sorgu, "depo_id", panel);
    ui::LookupBox* sarf = ui::boundLookup("lk_sarf", places, "ID", "SARFYERI", sorgu, "sarf_id", panel);
    ui::LookupBox* cari = ui::boundSearchLookup("lk_cari", accounts, "CARI", "ID", "UNVANI", sorgu, "cari_id", panel);

    // statement() reads 2 in "grup" as grouping by warehouse and 3 as grouping by consumption
    // place; any other value shows neither column.
    m_grup = new QComboBox(panel);
    m_grup->setObjectName(QStringLiteral("cb_grup"));
    m_grup->addItem(QStringLiteral("Ürünlere Göre"), 1);
    m_grup->addItem(QStringLiteral("Depolara Göre"), 2);
    m_grup->addItem(QStringLiteral("Sarf Yerine Göre"), 3);
    ui::FieldBinding::bind(m_grup, sorgu, QStringLiteral("grup"));
    auto* grupLabel = new QLabel(QStringLiteral("Gruplandır"), panel);
    grupLabel->setStyleSheet(QStringLiteral("color: red;"));

    // "diger": the radio buttons' ids 0 to 5.
    auto* digerBox = new QGroupBox(panel);
    digerBox->setObjectName(QStringLiteral("rg_diger"));
    m_diger = new QButtonGroup(digerBox);
    auto* digerLayout = new QGridLayout(digerBox);
    const char* selections[] = {"Tüm Ürünler",
                                "Stokta Bulunanlar Ürünler",
                                "Minumum Seviyede Olan Ürünler",
                                "Maksimum Seviyede Olan Ürünler",
                                "Ekside Olan Ürünler",
                                "Mevcut Sıfır Olan Ürünler"};
    for (int i = 0; i < 6; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(selections[i]), digerBox);
        radio->setObjectName(QStringLiteral("rb_diger_%1").arg(i));
        m_diger->addButton(radio, i);
        // Three rows per column: ids 0–2 fill the first column and 3–5 the second; id 4, for
        // example, goes to row 1, column 1.
        digerLayout->addWidget(radio, i % 3, i / 3);
    }
    // With no radio checked, checkedId is -1 and the getter writes 0. A null value checks id 0; an
    // id with no button leaves the check unchanged.
    ui::FieldBinding* digerBinding = ui::FieldBinding::bindCustom(
        digerBox, sorgu, QStringLiteral("diger"), [this] { return QVariant(std::max(0, m_diger->checkedId())); },
        [this](const QVariant& v) {
            if (QAbstractButton* b = m_diger->button(v.isNull() ? 0 : v.toInt()))
                b->setChecked(true);
        });
    // A switch fires idToggled twice, once unchecking the old button and once checking the new
    // one; only the checked call commits, so the record takes the new id once.
    connect(m_diger, &QButtonGroup::idToggled, digerBinding, [digerBinding](int, bool checked) {
        if (!checked)
            return;
        digerBinding->markEdited();
        digerBinding->commitFromEditor();
    });

    QPushButton* sorgula = command(QStringLiteral("Sorgula"), "bt_sorgula", panel, [this] { bt_sorgulaClick(); });

    // Two editors side by side with a "/" between them, such as code/barcode and from/to date.
    const auto pair = [panel](QWidget* a, QWidget* b) {
        auto* row = new QHBoxLayout;
        row->addWidget(a, 1);
        row->addWidget(new QLabel(QStringLiteral("/"), panel));
        row->addWidget(b, 1);
        return row;
    };
    auto* grid = new QGridLayout(panel);
    grid->addWidget(new QLabel(QStringLiteral("Kod/Barkod"), panel), 0, 0);
    grid->addLayout(pair(kod, barkod), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Ürün Adı"), panel), 1, 0);
    grid->addWidget(adi, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Raf"), panel), 2, 0);
    grid->addWidget(raf, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Tarih"), panel), 0, 2);
    grid->addLayout(pair(ftarih, etarih), 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Ürün Grubu"), panel), 1, 2);
    grid->addWidget(grup, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Cari Adı"), panel), 2, 2);
    grid->addWidget(cari, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("Depo"), panel), 0, 4);
    grid->addWidget(depo, 0, 5);
    grid->addWidget(new QLabel(QStringLiteral("Sarf Yeri"), panel), 1, 4);
    grid->addWidget(sarf, 1, 5);
    grid->addWidget(grupLabel, 2, 4);
    grid->addWidget(m_grup, 2, 5);
    grid->addWidget(digerBox, 0, 6, 3, 1);
    grid->addWidget(sorgula, 2, 7);
    // The editor columns share the extra width; the label columns keep their natural width.
    for (int c : {1, 3, 5})
        grid->setColumnStretch(c, 1);
    return panel;
}

void TFrm_Envanter::showEvent(QShowEvent* event)
{
    ListWindow::showEvent(event);
    // m_shown is never reset, so the grouping is set to 1 only on the first show; later shows keep
    // what the user chose.
    if (m_shown)
        return;
    m_shown = true;
    // Grouping by stock at first.
    ui::runCommand(this, [this] {
        Tbl_Sorgu()->setValue(QStringLiteral("grup"), 1);
        // The combo is refreshed because the value was written to the record, not through the
        // combo.
        ui::FieldBinding::bindingOf(m_grup)->refresh();
    });
}

SelectStatement TFrm_Envanter::statement() const
{
    // The grouping's own column shows, the other's hides.
    const qint64 grup = Tbl_Sorgu()->field(QStringLiteral("grup")).asInt(1);
    ui::DataGrid* g = grid();
    g->setColumnVisible(g->columnIndex(QStringLiteral("DEPO_ADI")), grup == 2);
    g->setColumnVisible(g->columnIndex(QStringLiteral("SARFYERI")), grup == 3);
    return stockstatus::inventoryStatement(*Tbl_Sorgu());
}

void TFrm_Envanter::bt_urun_hareketClick()
{
    // With an empty result or no navigator, nothing opens; otherwise the movements of the focused
    // row's stock open.
    if (!panel()->hasRows() || !m_context.navigator)
        return;
    db::DataSet* result = Tbl_Stok_Liste();
    m_context.navigator->showStockMovements(result->field(QStringLiteral("STOK_KODU")).asString(),
                                            result->field(QStringLiteral("STOK_ADI")).asString(), this);
}

QString TFrm_Envanter::bindReport()
{
    // The dates as typed answer the report's date variables.
    ui::FieldBinding::commitAll(this);
    Reports* reports = m_context.rapor;
    reports->bind(QStringLiteral("Fr_Rapor_Ust"), Tbl_Stok_Liste());
    reports->bind(QStringLiteral("Fr_Firma"), m_context.firma->Tbl_Firmalar);
    // The path of Stok.lrxml as the report module resolves it, for printing or design.
    return reports->reportFile(QStringLiteral("Stok.lrxml"));
}

void TFrm_Envanter::bt_yazdirClick()
{
    const QString file = bindReport();
    m_context.rapor->print(file);
}

void TFrm_Envanter::bt_tasarlaClick()
{
    const QString file = bindReport();
    m_context.rapor->design(file);
}

void TFrm_Envanter::FormClose()
{
    // The list, the criteria and the three lookups are closed by the list;
    // the consumption places stay open.
    if (m_context.rapor) {
        // Lowers the flag raised by the main window and drops the criteria record, which closes
        // with this window.
        m_context.rapor->setReportFlag(Flag::Inventory, false);
        m_context.rapor->setFlagCriteria(Flag::Inventory, nullptr);
    }
}

} // namespace kesif
