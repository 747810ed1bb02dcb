/*
 * Builds the voucher list window over islem: the fields of the criteria record, the box panel
 * bound to them, the grid columns and the select statement built from those criteria. The
 * constructor hands ListPanel these pieces in order: the fields, then the panel whose boxes bind
 * to those field names, then the grid, then a statement callback. buildCriteria writes the
 * criteria into Tbl_Sorgu and statement reads them back from it. The key, delete statement and
 * report passed to the base class drive deleting and printing.
 */
#include "movements/tfrm_giris_cikis.h"

#include "db/conditions.h"
#include "db/dataset.h"
#include "db/memtable.h"
#include "movements/voucherlists.h"
#include "ui/dateedit.h"
#include "ui/lookupbox.h"
#include "ui/windowframe.h"
#include "winsupport/reports.h"
#include "winsupport/tfrm_datamodule.h"
#include "winsupport/voucherdraft.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kesif {

namespace {

// The criteria record's fields. Text fields carry their size and typed fields have size 0.
// GIRIS_CIKIS holds the direction box's value: 1, 2 or null.
QVector<db::FieldInfo> criteriaFields()
{
    auto text = [](const char* name, int size) {
        return db::FieldInfo{QString::fromLatin1(name), db::FieldType::String, 0, size};
    };
    auto typed = [](const char* name, db::FieldType type) { return db::FieldInfo{QString::fromLatin1(name), type, 0, 0}; };
    return {text("EVRAK_NO", 50),
            typed("FTARIH", db::FieldType::Date),
            typed("ETARIH", db::FieldType::Date),
            text("CARI", 200),
            typed("DEPO_ID", db::FieldType::Integer),
            typed("ISLEM_TIPI", db::FieldType::Integer),
            typed("GIRIS_CIKIS", db::FieldType::Integer),
            text("TESLIM_EDEN", 200),
            text("TESLIM_ALAN", 200)};
}

QList<ui::GridColumn> listColumns(db::DataSet* directions)
{
    // The voucher columns come first. Next come the account and warehouse names that statement()'s
    // joins return as UNVANI and DEPO_ADI. The closing columns come last and take the direction
    // names list.
    QList<ui::GridColumn> columns = voucherlists::voucherLeftColumns();
    columns << ui::gridColumn(QStringLiteral("UNVANI"), QStringLiteral("Cari Hesap"), ui::ColumnKind::Text, 200)
            << ui::gridColumn(QStringLiteral("DEPO_ADI"), QStringLiteral("Depo"));
    columns << voucherlists::voucherEndColumns(directions);
    return columns;
}

} // namespace

TFrm_Giris_Cikis::TFrm_Giris_Cikis(AppContext& context, QWidget* parent)
    : VoucherListWindow(context, QStringLiteral("Frm_Giris_Cikis"), QStringLiteral("Ürün Giriş/Çıkış Listesi"),
                        // The voucher's lines and serial numbers go with it by the database's rules.
                        {QStringLiteral("ID"), QStringLiteral("delete from islem where id = :ID"),
                         QStringLiteral("StokFis.lrxml"), Reports::ReportFlag::VoucherList},
                        parent)
{
    ui::takeWorkArea(this);
    addTitleBand(QStringLiteral("ÜRÜN GİRİŞ / ÇIKIŞ LİSTESİ"));
    ListPanel* list = panel();
    // The fields are set before the panel is built, because buildCriteria binds each box to one of
    // these field names.
    list->setCriteriaFields(criteriaFields());
    list->setCriteriaPanel(buildCriteria());
    list->setGrid(QStringLiteral("grd_giris_cikis"), listColumns(voucherlists::directionNames(list)), QStringLiteral("Tbl_Giris_Cikis"));
    // The list calls this at each query, so the SQL always reflects what Tbl_Sorgu holds at that
    // moment.
    list->setStatement([this] { return statement(); });

    addCommands(false);
    // A voucher saved anywhere shows here once the list has been queried.
    connect(&context.dm->voucherDraft(), &VoucherDraft::saved, this, [this] { rereadList(); });
}

TFrm_Giris_Cikis::~TFrm_Giris_Cikis() = default;

QWidget* TFrm_Giris_Cikis::buildCriteria()
{
    using namespace voucherlists;
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pn_kriter"));
    db::DataSet* sorgu = Tbl_Sorgu();
    ListPanel* list = this->panel();
    // Each lookup list is registered on the panel. Its ID and name columns feed the warehouse and
    // voucher type boxes below.
    db::DataSet* depolar = list->addBoxList(QStringLiteral("Tbl_Depo_Lkp"), QStringLiteral("select id, depo_adi from depo"));
    db::DataSet* tipler = list->addBoxList(QStringLiteral("Tbl_Islem_Tipi_Lkp"),
                                           QStringLiteral("select id, islem_tipi from islem_tipi"));

    QLineEdit* evrakNo = textBox("ed_evrak_no", sorgu, "EVRAK_NO", panel);
    ui::DateEdit* ftarih = dateBox(m_context, "dt_ftarih", sorgu, "FTARIH", panel);
    ui::DateEdit* etarih = dateBox(m_context, "dt_etarih", sorgu, "ETARIH", panel);
    QLineEdit* cari = textBox("ed_cari", sorgu, "CARI", panel);
    ui::LookupBox* depo = ui::boundLookup("lk_depo", depolar, "ID", "DEPO_ADI", sorgu, "DEPO_ID", panel);
    ui::LookupBox* tip = ui::boundLookup("lk_islem_tipi", tipler, "ID", "ISLEM_TIPI", sorgu, "ISLEM_TIPI", panel);
    // Each item carries the value stored in GIRIS_CIKIS: 1 for entry, 2 for exit and null for
    // Tümü.
    QComboBox* yon = choiceBox("cb_giris_cikis",
                               {{QStringLiteral("Ürün Giriş"), 1}, {QStringLiteral("Ürün Çıkış"), 2},
                                {QStringLiteral("Tümü"), QVariant()}},
                               sorgu, "GIRIS_CIKIS", panel);
    QLineEdit* eden = textBox("ed_teslim_eden", sorgu, "TESLIM_EDEN", panel);
    QLineEdit* alan = textBox("ed_teslim_alan", sorgu, "TESLIM_ALAN", panel);
    QPushButton* sorgula = command(QStringLiteral("Sorgula"), "bt_sorgula", panel, [this] { bt_sorgulaClick(); });
    // Enter runs the query only in the four free-text boxes. The date, lookup and direction boxes
    // are left out.
    list->runQueryOnEnter({evrakNo, cari, eden, alan});

    auto* grid = new QGridLayout(panel);
    // Puts a caption label in the given cell of the grid, owned by the panel.
    auto caption = [&](const QString& text, int row, int column) {
        grid->addWidget(new QLabel(text, panel), row, column);
    };
    caption(QStringLiteral("Evrak No "), 0, 0);
    grid->addWidget(evrakNo, 0, 1);
    caption(QStringLiteral("Evrak Tarihi"), 1, 0);
    grid->addWidget(dateRange(ftarih, etarih, panel), 1, 1);
    caption(QStringLiteral("Cari Hesap"), 2, 0);
    grid->addWidget(cari, 2, 1);
    caption(QStringLiteral("Depo"), 0, 2);
    grid->addWidget(depo, 0, 3);
    caption(QStringLiteral("İşlem Tipi"), 1, 2);
    grid->addWidget(tip, 1, 3);
    caption(QStringLiteral("Giriş/Çıkış"), 2, 2);
    grid->addWidget(yon, 2, 3);
    caption(QStringLiteral("Teslim Eden"), 0, 4);
    grid->addWidget(eden, 0, 5);
    caption(QStringLiteral("Teslim Alan"), 1, 4);
    grid->addWidget(alan, 1, 5);
    grid->addWidget(sorgula, 2, 5);
    // Only the box columns stretch, so the caption columns keep their natural width.
    for (int c : {1, 3, 5})
        grid->setColumnStretch(c, 1);
    return panel;
}

SelectStatement TFrm_Giris_Cikis::statement() const
{
    // Outer joins keep a voucher whose type, warehouse or account is unset or missing. Its name
    // columns then come back null.
    QString sql = QStringLiteral(
        "SELECT islem.*,  islem_tipi.islem_tipi,depo.depo_adi,cari.unvani  from islem "
        "left outer join islem_tipi on (islem.islem_tipi_id = islem_tipi.id) "
        "left outer join depo on (islem.depo_id = depo.id) "
        "left outer join cari on (islem.cari_id = cari.id) ");
    // Each condition reads the named field of Tbl_Sorgu and maps it to the column beside it. The
    // SQL goes out together with where.params().
    db::ConditionBuilder where(*Tbl_Sorgu());
    where.contains(QStringLiteral("EVRAK_NO"), QStringLiteral("islem.evrak_no"))
        .contains(QStringLiteral("CARI"), QStringLiteral("cari.unvani"))
        .equals(QStringLiteral("DEPO_ID"), QStringLiteral("islem.depo_id"))
        .dateRange(QStringLiteral("FTARIH"), QStringLiteral("ETARIH"), QStringLiteral("islem.tarih"))
        .equals(QStringLiteral("ISLEM_TIPI"), QStringLiteral("islem.islem_tipi_id"))
        .equals(QStringLiteral("GIRIS_CIKIS"), QStringLiteral("islem.giris_cikis"))
        .contains(QStringLiteral("TESLIM_EDEN"), QStringLiteral("islem.teslim_eden"))
        .contains(QStringLiteral("TESLIM_ALAN"), QStringLiteral("islem.teslim_alan"));
    sql += where.whereClause();
    // Vouchers are ordered by date, then id, so vouchers of the same date keep a fixed order from
    // one query to the next.
    sql += QStringLiteral(" order by islem.tarih,islem.id ");
    return {sql, where.params()};
}

} // namespace kesif
