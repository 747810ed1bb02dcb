#include "movements/tfrm_hareket.h"

#include "ui/command.h"

#include "db/conditions.h"
#include "db/dataset.h"
#include "db/memtable.h"
#include "db/query.h"
#include "movements/voucherlists.h"
#include "ui/datagrid.h"
#include "ui/dateedit.h"
#include "ui/lookupbox.h"
#include "ui/windowframe.h"
#include "winsupport/reports.h"
#include "winsupport/tfrm_datamodule.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kesif {


QVector<db::FieldInfo> TFrm_Hareket::criteriaFields()
{
    auto text = [](const char* name, int size) {
        return db::FieldInfo{QString::fromLatin1(name), db::FieldType::String, 0, size};
    };
    auto typed = [](const char* name, db::FieldType type) { return db::FieldInfo{QString::fromLatin1(name), type, 0, 0}; };
    return {text("EVRAK_NO", 50),
            typed("ISLEM_TIPI", db::FieldType::Integer),
            typed("FTARIH", db::FieldType::Date),
            typed("ETARIH", db::FieldType::Date),
            text("CARI", 200),
            typed("DEPO_ID", db::FieldType::Integer),
            typed("SARF_ID", db::FieldType::Integer),
            typed("GIRIS_CIKIS", db::FieldType::Integer),
            text("URUN_KODU", 50),
            text("URUN_ADI", 250),
            typed("URUN_GRUP", db::FieldType::Integer)};
}

namespace {

// The columns of a movement: the line, its voucher's header, the names of
// the account, voucher type, the line's warehouse and consumption place, the
// stock and its group.
struct Column
{
    const char* table;
    const char* column;
};
constexpr Column kColumns[] = {
    {"ISLEM_SATIR", "ID"},        {"ISLEM_SATIR", "ISLEM_ID"},   {"ISLEM_SATIR", "STOK_ID"},
    {"ISLEM_SATIR", "MIKTAR"},    {"ISLEM_SATIR", "FIYAT"},      {"ISLEM_SATIR", "TUTAR"},
    {"ISLEM_SATIR", "GIRIS_CIKIS"}, {"ISLEM_SATIR", "GIRIS"},    {"ISLEM_SATIR", "CIKIS"},
    {"ISLEM_SATIR", "DEPO_ID"},   {"ISLEM_SATIR", "SARF_ID"},    {"ISLEM_SATIR", "KESIF_ID"},
    {"ISLEM", "TARIH"},           {"ISLEM", "SAAT"},             {"ISLEM", "EVRAK_NO"},
    {"ISLEM", "ISLEM_TIPI_ID"},   {"ISLEM", "TESLIM_ALAN"},      {"ISLEM", "TESLIM_EDEN"},
    {"ISLEM", "TESLIM_YERI"},     {"ISLEM", "TESLIM_TARIHI"},    {"ISLEM", "TESLIM_SEKLI"},
    {"ISLEM", "GONDERIM_TARIHI"}, {"ISLEM", "KAYIT_TARIHI"},     {"ISLEM", "NOTLAR"},
    {"CARI", "UNVANI"},           {"ISLEM_TIPI", "ISLEM_TIPI"},  {"DEPO", "DEPO_ADI"},
    {"SARF_YERI", "SARFYERI"},    {"STOK", "STOK_KODU"},         {"STOK", "BARKOD"},
    {"STOK", "STOK_ADI"},         {"STOK", "BIRIM"},             {"STOK", "MARKA"},
    {"STOK", "MODEL"},            {"STOK", "URETICI"},           {"STOK", "URETICI_KODU"},
    {"STOK", "OZELKOD1"},         {"STOK", "OZELKOD2"},          {"STOK", "OZELKOD3"},
    {"STOK", "RAF"},              {"STOK", "GOZ"},               {"STOK", "STOK_TIPI"},
    {"STOK_GRUP", "PR_NAME"},
};

QString joined(const std::function<QString(const Column&)>& piece)
{
    QStringList parts;
    for (const Column& c : kColumns)
        parts << piece(c);
    return parts.join(QStringLiteral(", "));
}

QString selectList()
{
    return joined([](const Column& c) { return QString::fromLatin1(c.table) + u'.' + QString::fromLatin1(c.column); });
}

// The 1-based position of a column in the select list.
int position(const char* column)
{
    for (int i = 0; i < int(std::size(kColumns)); ++i) {
        if (qstrcmp(kColumns[i].column, column) == 0)
            return i + 1;
    }
    return 0;
}

// The joins after the line and its header: names of the header's account and
// type, of the line's own warehouse and consumption place, the stock, its group.
const QString kNameJoins = QStringLiteral(
    " left join cari on (islem.cari_id = cari.id)"
    " left join islem_tipi on (islem.islem_tipi_id = islem_tipi.id)"
    " left join depo on (islem_satir.depo_id = depo.id)"
    " left join sarf_yeri on (islem_satir.sarf_id = sarf_yeri.id)"
    " left join stok on (islem_satir.stok_id = stok.id)"
    " left outer join stok_grup on (stok.stok_grup_id = stok_grup.pr_id)");
const QString kStockJoins = QStringLiteral(
    " left join cari on (islem.cari_id = cari.id)"
    " left join islem_tipi on (islem.islem_tipi_id = islem_tipi.id)"
    " left join depo on (islem_satir.depo_id = depo.id)"
    " left join sarf_yeri on (islem_satir.sarf_id = sarf_yeri.id)"
    " left outer join stok_grup on (stok.stok_grup_id = stok_grup.pr_id)");

// The voucher's conditions, then the line's and the stock's, in the order the
// criteria boxes show them.
void addHeaderConditions(db::ConditionBuilder& where)
{
    where.contains(QStringLiteral("EVRAK_NO"), QStringLiteral("islem.evrak_no"))
        .contains(QStringLiteral("CARI"), QStringLiteral("cari.unvani"))
        .dateRange(QStringLiteral("FTARIH"), QStringLiteral("ETARIH"), QStringLiteral("islem.tarih"))
        .equals(QStringLiteral("ISLEM_TIPI"), QStringLiteral("islem.islem_tipi_id"));
}

void addLineConditions(db::ConditionBuilder& where)
{
    where.equals(QStringLiteral("DEPO_ID"), QStringLiteral("islem_satir.depo_id"))
        .equals(QStringLiteral("SARF_ID"), QStringLiteral("islem_satir.sarf_id"))
        .equals(QStringLiteral("GIRIS_CIKIS"), QStringLiteral("islem_satir.giris_cikis"));
}

void addStockConditions(db::ConditionBuilder& where)
{
    where.inGroup(QStringLiteral("URUN_GRUP"), QStringLiteral("stok.stok_grup_id"))
        .contains(QStringLiteral("URUN_KODU"), QStringLiteral("stok.stok_kodu"))
        .contains(QStringLiteral("URUN_ADI"), QStringLiteral("stok.stok_adi"));
}

// The declared type of a block parameter carrying this value.
QString parameterType(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return QStringLiteral("date");
    case QMetaType::QString:
        return QStringLiteral("varchar(1000) character set utf8");
    default:
        return QStringLiteral("bigint");
    }
}

// With a stock criterion the stocks found lead: their lines through the
// stock index, then sorted. A line without a stock never meets a stock
// criterion, so only lines of existing stocks are read; the outer join keeps
// the stocks first whatever the index statistics say, and the line's key
// (never null) makes it an inner one.
SelectStatement stockLedStatement(const db::DataSet& criteria)
{
    db::ConditionBuilder where(criteria);
    addHeaderConditions(where);
    addLineConditions(where);
    addStockConditions(where);
    const QString sql = QStringLiteral("select ") + selectList()
                        + QStringLiteral(" from stok left join islem_satir on (islem_satir.stok_id = stok.id)"
                                         " left join islem on (islem_satir.islem_id = islem.id)")
                        + kStockJoins + QStringLiteral(" where islem_satir.id is not null") + where.andClause()
                        + QStringLiteral(" order by islem.tarih, islem.saat, stok.stok_kodu, stok.stok_adi, islem_satir.id");
    return {sql, where.params()};
}

// Without one, the lines are read one voucher date and time after another:
// the distinct dates and times of the vouchers in order, and for each the
// lines of its vouchers sorted by stock code and name. The block hands rows
// over as they are found, so the first screen does not wait for the sort
// of every line. Lines of no voucher come first with the vouchers of no date
// and time, as the nulls sort first. A line of no voucher is one without a
// voucher key, found through its index, when the database keeps every
// line's voucher (the foreign key); in a database that could not take the
// key it is also one whose voucher row is gone, which takes a pass over
// every line.
SelectStatement streamedStatement(const db::DataSet& criteria, bool voucherKept)
{
    db::ConditionBuilder header(criteria);
    addHeaderConditions(header);
    db::ConditionBuilder all(criteria);
    addHeaderConditions(all);
    addLineConditions(all);

    QStringList inputs;
    const QHash<QString, QVariant>& params = all.params();
    QStringList names = params.keys();
    names.sort();
    for (const QString& name : std::as_const(names))
        inputs << QStringLiteral("%1 %2 = :%1").arg(name, parameterType(params.value(name)));
    const QString outputs = joined([](const Column& c) {
        return QStringLiteral("%1 type of column %2.%1").arg(QString::fromLatin1(c.column), QString::fromLatin1(c.table));
    });
    const QString into = joined([](const Column& c) { return u':' + QString::fromLatin1(c.column); });
    const QString list = selectList();
    // The voucher leads, through its date index, then its lines through
    // theirs: an outer join keeps that order whatever the index statistics
    // say, and the line's key (never null) makes it an inner one.
    const QString lineOfVoucher =
        QStringLiteral(" from islem left join islem_satir on (islem_satir.islem_id = islem.id)") + kNameJoins;
    const QString hasLine = QStringLiteral(" and islem_satir.id is not null");
    const QString conditions = all.andClause();

    QString sql = QStringLiteral("execute block ");
    if (!inputs.isEmpty())
        sql += u'(' + inputs.join(QStringLiteral(", ")) + QStringLiteral(") ");
    sql += QStringLiteral("returns (") + outputs + QStringLiteral(") as "
           "declare variable g_tarih date; declare variable g_saat time; "
           "begin ");
    // Lines of no voucher and vouchers without date and time.
    sql += QStringLiteral("for select ") + list
           + QStringLiteral(" from islem_satir left join islem on (islem_satir.islem_id = islem.id)") + kNameJoins
           + (voucherKept ? QStringLiteral(" where islem_satir.islem_id is null") : QStringLiteral(" where islem.id is null"))
           + conditions
           + QStringLiteral(" union all select ") + list + lineOfVoucher
           + QStringLiteral(" where islem.tarih is null and islem.saat is null") + hasLine + conditions
           + QStringLiteral(" order by %1, %2, %3").arg(position("STOK_KODU")).arg(position("STOK_ADI")).arg(position("ID"))
           + QStringLiteral(" into ") + into + QStringLiteral(" do suspend; ");
    // Every other date and time of the vouchers found, in order.
    const bool byAccount = !criteria.field(QStringLiteral("CARI")).asString().isEmpty();
    sql += QStringLiteral("for select distinct islem.tarih, islem.saat from islem")
           + (byAccount ? QStringLiteral(" left join cari on (islem.cari_id = cari.id)") : QString())
           + QStringLiteral(" where (islem.tarih is not null or islem.saat is not null)")
           + header.andClause()
           + QStringLiteral(" order by 1, 2 into :g_tarih, :g_saat do "
                            "for select ")
           + list + lineOfVoucher
           + QStringLiteral(" where islem.tarih is not distinct from :g_tarih and islem.saat is not distinct from :g_saat")
           + hasLine + conditions
           + QStringLiteral(" order by stok.stok_kodu, stok.stok_adi, islem_satir.id into ") + into
           + QStringLiteral(" do suspend; end");
    return {sql, params};
}

QList<ui::GridColumn> listColumns(db::DataSet* directions)
{
    using ui::ColumnKind;
    auto col = [](const char* field, const char* caption, ColumnKind kind = ColumnKind::Text, int width = 100) {
        return ui::gridColumn(QString::fromLatin1(field), QString::fromUtf8(caption), kind, width);
    };
    QList<ui::GridColumn> columns = voucherlists::voucherLeftColumns();
    // Totals: the lines, their amounts, and their quantities only while the
    // lines listed share one unit (kilograms and pieces make no total).
    columns[0].withFooter(ui::FooterKind::Count, QStringLiteral("Satır: ,0"));
    columns << QList<ui::GridColumn>{
        col("STOK_KODU", "Ürün Kodu", ColumnKind::Text, 110),
        col("STOK_ADI", "Ürün Adı", ColumnKind::Text, 200),
        col("MIKTAR", "Miktar", ColumnKind::Quantity, 80).withFooter(ui::FooterKind::Sum).sumWhenOneValueOf(QStringLiteral("BIRIM")),
        col("BIRIM", "Birim", ColumnKind::Text, 60),
        col("FIYAT", "Birim Fiyat", ColumnKind::Money, 90),
        col("TUTAR", "Tutar", ColumnKind::Money, 90).withFooter(ui::FooterKind::Sum),
        col("UNVANI", "Cari Hesap", ColumnKind::Text, 180),
        col("DEPO_ADI", "Depo"),
        col("SARFYERI", "Sarf Yeri"),
        col("BARKOD", "Barkod").hidden(),
        col("URETICI_KODU", "Üretici Kodu"),
        col("URETICI", "Üretici"),
        col("MARKA", "Marka"),
        col("MODEL", "Model"),
        col("OZELKOD1", "Özel Alan 1"),
        col("OZELKOD2", "Özel Alan 2"),
        col("OZELKOD3", "Özel Alan 3"),
        col("STOK_TIPI", "Ürün Tipi"),
        col("PR_NAME", "Ürün Grubu"),
        col("RAF", "Raf", ColumnKind::Text, 60),
        col("GOZ", "Göz", ColumnKind::Text, 60),
    };
    columns << voucherlists::voucherEndColumns(directions);
    return columns;
}

} // namespace

TFrm_Hareket::TFrm_Hareket(AppContext& context, QWidget* parent)
    : VoucherListWindow(context, QStringLiteral("Frm_Hareket"), QStringLiteral("Ürün Hareket Listesi"),
                        // The line alone; its serial numbers go by the database's rules, the
                        // voucher stays even without lines.
                        {QStringLiteral("ISLEM_ID"), QStringLiteral("delete from islem_satir where id = :ID"),
                         QStringLiteral("StokHareket.lrxml"), Reports::ReportFlag::MovementList},
                        parent)
{
    ui::takeWorkArea(this);
    addTitleBand(QStringLiteral("ÜRÜN HAREKET LİSTESİ"));
    ListPanel* list = panel();
    list->setCriteriaFields(criteriaFields());
    list->setCriteriaPanel(buildCriteria());
    list->setGrid(QStringLiteral("grd_hareket"), listColumns(voucherlists::directionNames(list)), QStringLiteral("Tbl_Hareket"));
    list->setStatement([this] {
        TFrm_DataModule* dm = m_context.dm;
        return listStatement(*Tbl_Sorgu(), linesKeepTheirVoucher(dm->IBDatabase, dm->Tr_List));
    });
    list->setLayoutFile(QStringLiteral("Hareket"));
    grid()->setHeaderColumnMenu(true);
    // Read as the grid scrolls: totals over what is read until the end.
    grid()->setFooterOverReadRows(true);

    addCommands(true);
}

TFrm_Hareket::TFrm_Hareket(AppContext& context, const ForStock& stock, QWidget* parent) : TFrm_Hareket(context, parent)
{
    m_forStock = stock;
}

TFrm_Hareket::~TFrm_Hareket() = default;

QWidget* TFrm_Hareket::buildCriteria()
{
    using namespace voucherlists;
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pn_kriter"));
    db::DataSet* sorgu = Tbl_Sorgu();
    ListPanel* list = this->panel();
    db::DataSet* depolar = list->addBoxList(QStringLiteral("Tbl_Depo_Lkp"), QStringLiteral("select id, depo_adi from depo"));
    db::DataSet* tipler = list->addBoxList(QStringLiteral("Tbl_Islem_Tipi_Lkp"),
                                           QStringLiteral("select id, islem_tipi from islem_tipi"));
    db::DataSet* sarfYerleri = list->addBoxList(QStringLiteral("Tbl_SarfYeri_Lkp"),
                                                QStringLiteral("select id, sarfyeri from sarf_yeri"));
    db::DataSet* gruplar = list->addBoxList(QStringLiteral("Tbl_Stok_Grup_Lkp"),
                                            QStringLiteral("select pr_id, pr_name from stok_grup"));

    QLineEdit* evrakNo = textBox("ed_evrak_no", sorgu, "EVRAK_NO", panel);
    m_evrakNo = evrakNo;
    ui::LookupBox* tip = ui::boundLookup("lk_islem_tipi", tipler, "ID", "ISLEM_TIPI", sorgu, "ISLEM_TIPI", panel);
    ui::DateEdit* ftarih = dateBox(m_context, "dt_ftarih", sorgu, "FTARIH", panel);
    ui::DateEdit* etarih = dateBox(m_context, "dt_etarih", sorgu, "ETARIH", panel);
    QLineEdit* cari = textBox("ed_cari", sorgu, "CARI", panel);
    ui::LookupBox* depo = ui::boundLookup("lk_depo", depolar, "ID", "DEPO_ADI", sorgu, "DEPO_ID", panel);
    ui::LookupBox* sarf = ui::boundLookup("lk_sarf_yeri", sarfYerleri, "ID", "SARFYERI", sorgu, "SARF_ID", panel);
    QComboBox* yon = choiceBox("cb_giris_cikis",
                               {{QStringLiteral("Ürün Giriş"), 1}, {QStringLiteral("Ürün Çıkış"), 2},
                                {QStringLiteral("Tümü"), QVariant()}},
                               sorgu, "GIRIS_CIKIS", panel);
    QLineEdit* kod = textBox("ed_urun_kodu", sorgu, "URUN_KODU", panel);
    QLineEdit* adi = textBox("ed_urun_adi", sorgu, "URUN_ADI", panel);
    ui::LookupBox* grup = ui::boundLookup("lk_urun_grup", gruplar, "PR_ID", "PR_NAME", sorgu, "URUN_GRUP", panel);
    QPushButton* sorgula = command(QStringLiteral("Sorgula"), "bt_sorgula", panel, [this] { bt_sorgulaClick(); });
    QPushButton* temizle = command(QStringLiteral("Temizle"), "bt_temizle", panel, [this] { bt_temizleClick(); });
    list->runQueryOnEnter({evrakNo, cari, kod, adi});

    auto* evrak = new QHBoxLayout;
    evrak->addWidget(evrakNo, 1);
    evrak->addWidget(new QLabel(QStringLiteral("/"), panel));
    evrak->addWidget(tip, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(sorgula);
    buttons->addWidget(temizle);

    auto* grid = new QGridLayout(panel);
    auto caption = [&](const QString& text, int row, int column) {
        grid->addWidget(new QLabel(text, panel), row, column);
    };
    caption(QStringLiteral("Evrak No "), 0, 0);
    grid->addLayout(evrak, 0, 1);
    caption(QStringLiteral("Evrak Tarihi"), 1, 0);
    grid->addWidget(dateRange(ftarih, etarih, panel), 1, 1);
    caption(QStringLiteral("Cari Hesap"), 2, 0);
    grid->addWidget(cari, 2, 1);
    caption(QStringLiteral("Depo"), 0, 2);
    grid->addWidget(depo, 0, 3);
    caption(QStringLiteral("Sarf Yeri"), 1, 2);
    grid->addWidget(sarf, 1, 3);
    caption(QStringLiteral("Giriş/Çıkış"), 2, 2);
    grid->addWidget(yon, 2, 3);
    caption(QStringLiteral("Ürün Kodu "), 0, 4);
    grid->addWidget(kod, 0, 5);
    caption(QStringLiteral("Ürün Adı"), 1, 4);
    grid->addWidget(adi, 1, 5);
    caption(QStringLiteral("Ürün Grubu"), 2, 4);
    grid->addWidget(grup, 2, 5);
    grid->addLayout(buttons, 2, 6);
    for (int c : {1, 3, 5})
        grid->setColumnStretch(c, 1);
    return panel;
}

SelectStatement TFrm_Hareket::listStatement(const db::DataSet& criteria, bool voucherKept)
{
    db::ConditionBuilder stock(criteria);
    addStockConditions(stock);
    return stock.conditions().isEmpty() ? streamedStatement(criteria, voucherKept) : stockLedStatement(criteria);
}

bool TFrm_Hareket::linesKeepTheirVoucher(db::Database* db, db::Transaction* tr)
{
    return db::Query::scalar(db, tr,
                             QStringLiteral("select count(*) from rdb$relation_constraints "
                                            "where rdb$constraint_name = 'FK_ISLEM_SATIR_ISLEM'"))
               .toLongLong()
           > 0;
}

void TFrm_Hareket::showEvent(QShowEvent* event)
{
    VoucherListWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        // A command of the window: its errors and the busy window's "İptal"
        // end here, never in Qt's show.
        ui::runCommand(this, [this] { FormShow(); });
    }
}

void TFrm_Hareket::FormShow()
{
    // Opened by the inventory for one stock: its movements at once.
    if (!m_forStock)
        return;
    db::MemTable* sorgu = Tbl_Sorgu();
    sorgu->setValue(QStringLiteral("URUN_KODU"), m_forStock->code);
    sorgu->setValue(QStringLiteral("URUN_ADI"), m_forStock->name);
    sorgu->post();
    bt_sorgulaClick();
}

void TFrm_Hareket::bt_temizleClick()
{
    Tbl_Sorgu()->resetRow();
    m_evrakNo->setFocus();
}

} // namespace kesif
