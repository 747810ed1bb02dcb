/*
 * Lists the serial numbers still in stock whose expiry date falls on or before today plus a chosen
 * number of days. The constructor wires a ListPanel: the criteria fields (DEPO_ID, STOK) that live
 * in Tbl_Sorgu, the criteria panel from buildCriteria, the grid over Tbl_Miad, and statement() as
 * the query source. statement() reads the lookups' values from Tbl_Sorgu and the day count from
 * m_days each time it runs. showEvent runs bt_sorgulaClick once after the first show, and the
 * Sorgula button runs it again on demand.
 */
#include "movements/tfrm_miad_yaklasan.h"

#include "db/conditions.h"
#include "db/dataset.h"
#include "db/memtable.h"
#include "movements/expirymark.h"
#include "movements/voucherlists.h"
#include "ui/command.h"
#include "ui/datagrid.h"
#include "ui/lookupbox.h"
#include "ui/windowframe.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace kesif {

namespace {

// These are the criteria record's columns; the lookups in buildCriteria bind to them, and
// statement() filters on them.
QVector<db::FieldInfo> criteriaFields()
{
    return {db::FieldInfo{QStringLiteral("DEPO_ID"), db::FieldType::Integer},
            db::FieldInfo{QStringLiteral("STOK"), db::FieldType::Integer}};
}

QList<ui::GridColumn> listColumns()
{
    using ui::ColumnKind;
    // Every column can be sorted by clicking its header; a column with no width given is 110 wide.
    auto col = [](const char* field, const char* caption, ColumnKind kind = ColumnKind::Text, int width = 110) {
        return ui::gridColumn(QString::fromLatin1(field), QString::fromUtf8(caption), kind, width).sortableByHeader();
    };
    return {
        col("DEPO_ADI", "Depo", ColumnKind::Text, 120),
        col("STOK_KODU", "Ürün Kodu"),
        col("STOK_ADI", "Ürün Adı", ColumnKind::Text, 250),
        col("ADET", "Adet", ColumnKind::Number, 60).withDecimals(0),
        col("SERINO", "Seri No", ColumnKind::Text, 140).withFooter(ui::FooterKind::Count, QStringLiteral("Seri No: ,0")),
        col("PARTI_NO", "Parti No"),
        col("MIAD", "Miad Tarihi", ColumnKind::Date, 90),
        col("KALAN_GUN", "Kalan Gün", ColumnKind::Number, 75).withDecimals(0),
        col("ACIKLAMA", "Açıklama", ColumnKind::Text, 180),
    };
}

} // namespace

// m_days is created here, before buildCriteria, because buildCriteria reparents it into the
// criteria panel and lays it out there.
TFrm_Miad_Yaklasan::TFrm_Miad_Yaklasan(AppContext& context, int days, QWidget* parent)
    : ListWindow(context, QStringLiteral("Frm_Miad_Yaklasan"), QStringLiteral("Miadı Yaklaşanlar"), parent)
{
    ui::takeWorkArea(this);
    addTitleBand(QStringLiteral("MİADI YAKLAŞANLAR"));
    ListPanel* list = panel();
    list->setCriteriaFields(criteriaFields());
    m_days = new QSpinBox(this);
    m_days->setValue(days);
    list->setCriteriaPanel(buildCriteria());
    list->setGrid(QStringLiteral("grd_miad"), listColumns(), QStringLiteral("Tbl_Miad"));
    list->setStatement([this] { return statement(); });
    // This is given the same context's today that statement() uses for BUGUN and SON.
    markExpired(grid(), Tbl_Miad(), context.today);
    addAction(QStringLiteral("Excel'e Aktar"), "bt_excel_aktar", [this] {
        // Exporting an empty list is skipped without a message.
        if (panel()->hasRows())
            bt_excelClick();
    });
    addAction(QStringLiteral("Yazdır"), "bt_yazdir", [this] { bt_yazdirClick(false); });
    // Both print actions share one handler; only the design flag differs.
    addAction(QStringLiteral("Çıktı Tasarla"), "bt_cikti_tasarla", [this] { bt_yazdirClick(true); });
}

TFrm_Miad_Yaklasan::~TFrm_Miad_Yaklasan() = default;

QWidget* TFrm_Miad_Yaklasan::buildCriteria()
{
    auto* criteria = new QWidget(this);
    criteria->setObjectName(QStringLiteral("pn_kriter"));
    db::DataSet* sorgu = Tbl_Sorgu();
    ListPanel* list = panel();
    // The warehouse list feeds a plain lookup, and the stock list feeds a searching one. Both
    // write their chosen ID into Tbl_Sorgu.
    db::DataSet* depolar =
        list->addBoxList(QStringLiteral("Tbl_Depo_Lkp"), QStringLiteral("select id, depo_adi from depo order by depo_adi"));
    db::DataSet* stoklar = list->addSearchList(QStringLiteral("Tbl_Stok_Lkp"), QStringLiteral("STOK"), QStringLiteral("ID"),
                                               QStringLiteral("STOK_ADI"));
    m_days->setParent(criteria);
    m_days->setObjectName(QStringLiteral("se_gun"));
    // 0 lists only numbers that have already expired or expire today; the upper bound is ten
    // years.
    m_days->setRange(0, 3650);
    m_days->setSuffix(QStringLiteral(" gün"));
    ui::LookupBox* depo = ui::boundLookup("lk_depo", depolar, "ID", "DEPO_ADI", sorgu, "DEPO_ID", criteria);
    ui::LookupBox* stok = ui::boundSearchLookup("lk_stok", stoklar, "STOK", "ID", "STOK_ADI", sorgu, "STOK", criteria);
    QPushButton* sorgula = command(QStringLiteral("Sorgula"), "bt_sorgula", criteria, [this] { bt_sorgulaClick(); });
    // Pressing Enter in the day box runs the query, so a changed day count applies without
    // pressing Sorgula.
    list->runQueryOnEnter({m_days});

    auto* grid = new QGridLayout(criteria);
    grid->addWidget(new QLabel(QStringLiteral("Miadı geçen ya da"), criteria), 0, 0);
    auto* days = new QHBoxLayout;
    days->addWidget(m_days);
    days->addWidget(new QLabel(QStringLiteral("içinde dolan seri numaraları"), criteria));
    days->addStretch();
    grid->addLayout(days, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Depo"), criteria), 1, 0);
    grid->addWidget(depo, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Ürün Adı"), criteria), 2, 0);
    grid->addWidget(stok, 2, 1);
    grid->addWidget(sorgula, 2, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return criteria;
}

// A row qualifies when it entered (GIRIS_CIKIS 1), has not gone out (CIKIS 0) and has a MIAD on or
// before SON. Because the entry line and warehouse are left-joined, a number with no entry line
// still appears, with an empty warehouse. ADET is counted over the rows that pass the filter, per
// warehouse and stock. KALAN_GUN is negative once the date has passed. For example, with 30 days,
// an expiry 9 days ago shows -9 and one 31 days ahead is left out.
SelectStatement TFrm_Miad_Yaklasan::statement() const
{
    // In stock: an entry row nothing has issued. Its warehouse is its entry line's.
    QString sql = QStringLiteral(
        "select r.ID, r.SERINO, r.PARTI_NO, r.MIAD, r.ACIKLAMA, r.STOK_ID, r.FIS_ID, s.STOK_KODU, s.STOK_ADI, "
        "s.BIRIM, l.DEPO_ID, d.DEPO_ADI, datediff(day from cast(:BUGUN as date) to r.MIAD) as KALAN_GUN, "
        "count(*) over (partition by l.DEPO_ID, r.STOK_ID) as ADET "
        "from SERINO r join STOK s on s.ID = r.STOK_ID "
        "left join ISLEM_SATIR l on l.ID = r.STOK_GIRIS left join DEPO d on d.ID = l.DEPO_ID "
        "where r.GIRIS_CIKIS = 1 and r.CIKIS = 0 and r.MIAD is not null and r.MIAD <= :SON ");
    db::ConditionBuilder where(*Tbl_Sorgu());
    where.equals(QStringLiteral("DEPO_ID"), QStringLiteral("l.DEPO_ID")).equals(QStringLiteral("STOK"), QStringLiteral("r.STOK_ID"));
    sql += where.andClause();
    // r.ID comes last so that numbers with the same expiry keep a fixed order.
    sql += QStringLiteral(" order by d.DEPO_ADI, s.STOK_KODU, r.MIAD, r.ID");
    QHash<QString, QVariant> params = where.params();
    // A single today serves both parameters, so KALAN_GUN and the cut-off agree.
    const QDate today = m_context.today();
    params.insert(QStringLiteral("BUGUN"), today);
    params.insert(QStringLiteral("SON"), today.addDays(m_days->value()));
    return {sql, params};
}

void TFrm_Miad_Yaklasan::showEvent(QShowEvent* event)
{
    // The base handler runs first so the window is fully shown before the query is queued.
    ListWindow::showEvent(event);
    // The list is what the window is opened for: read once it shows.
    if (!m_queried) {
        m_queried = true;
        // The zero-delay timer runs the query after the show event returns, and m_queried limits
        // this to the first show.
        QTimer::singleShot(0, this, [this] { ui::runCommand(this, [this] { bt_sorgulaClick(); }); });
    }
}

// design is true when the call comes from "Çıktı Tasarla" and false when it comes from "Yazdır".
void TFrm_Miad_Yaklasan::bt_yazdirClick(bool design)
{
    voucherlists::printList(m_context, panel(), QStringLiteral("MiadYaklasan.lrxml"), design);
}

} // namespace kesif
