/*
 * Searches serial numbers in sp_serino by text, expiry range, stock, direction, stock state and
 * expiry state, and opens the voucher behind a chosen row. The constructor makes a modeless,
 * stay-on-top window that deletes itself on close. It registers the criteria fields in Tbl_Sorgu,
 * builds the criteria panel whose boxes bind to those fields, and hands the grid and statement()
 * to the ListPanel. Each query rebuilds the SQL from Tbl_Sorgu's current values, and the grid's
 * filter row then narrows what was read. Fiş İncele needs the Degistir right, a row, and no
 * voucher already open in the navigator.
 */
#include "movements/tfrm_serino_sorgu.h"

#include "winsupport/navigator.h"

#include "db/conditions.h"
#include "db/dataset.h"
#include "db/memtable.h"
#include "movements/voucherlists.h"
#include "ui/datagrid.h"
#include "ui/dateedit.h"
#include "ui/dialogs.h"
#include "ui/lookupbox.h"
#include "ui/windowframe.h"
#include "winsupport/rights.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kesif {

namespace {


// SERINO is a 50-character string. GIRIS_CIKIS, SERINO_DURUM and MIAD_DURUM hold the code of the
// chosen item, which is null for TÜMÜ, and FTARIH/ETARIH bound the expiry date.
QVector<db::FieldInfo> criteriaFields()
{
    auto typed = [](const char* name, db::FieldType type) { return db::FieldInfo{QString::fromLatin1(name), type, 0, 0}; };
    return {db::FieldInfo{QStringLiteral("SERINO"), db::FieldType::String, 0, 50},
            typed("FTARIH", db::FieldType::Date),
            typed("ETARIH", db::FieldType::Date),
            typed("STOK", db::FieldType::Integer),
            typed("GIRIS_CIKIS", db::FieldType::Integer),
            typed("SERINO_DURUM", db::FieldType::Integer),
            typed("MIAD_DURUM", db::FieldType::Integer)};
}

// SERINO and MIAD sit in the left band, so they stay in view while the other columns scroll.
QList<ui::GridColumn> listColumns(db::DataSet* directions)
{
    using ui::Band;
    using ui::ColumnKind;
    auto col = [](const char* field, const char* caption, ColumnKind kind = ColumnKind::Text, int width = 110) {
        return ui::gridColumn(QString::fromLatin1(field), QString::fromUtf8(caption), kind, width).sortableByHeader();
    };
    return {
        col("SERINO", "Seri No", ColumnKind::Text, 130).inBand(Band::Left),
        col("MIAD", "Miad Tarihi", ColumnKind::Date, 85).inBand(Band::Left),
        // Wide enough for the filter row's prompt, which sits above it.
        col("STOK_ADI", "Ürün Adı", ColumnKind::Text, 300),
        col("STOK_KODU", "Ürün Kodu"),
        col("PARTI_NO", "Parti No"),
        col("STOK_GRUBU", "Ürün Grubu"),
        col("MARKA", "Marka"),
        col("MODEL", "Model"),
        col("TARIH", "Tarih", ColumnKind::Date, 85),
        col("EVRAK_NO", "Evrak No"),
        col("CARI_UNVAN", "Adı/Ünvanı", ColumnKind::Text, 180),
        col("SARF_YERI", "Sarf Yeri"),
        col("PROJE", "Proje"),
        // Each direction with its icon beside its name.
        voucherlists::directionColumn("GIRIS_CIKIS", directions)
            .sortableByHeader()
            .withIcon(QStringLiteral("1"), QApplication::style()->standardIcon(QStyle::SP_ArrowDown), QStringLiteral("Ürün Giriş"))
            .withIcon(QStringLiteral("2"), QApplication::style()->standardIcon(QStyle::SP_ArrowUp), QStringLiteral("Ürün Çıkış")),
    };
}

} // namespace

TFrm_SeriNo_Sorgu::TFrm_SeriNo_Sorgu(AppContext& context, QWidget* parent)
    : ListWindow(context, QStringLiteral("Frm_SeriNo_Sorgu"), QStringLiteral("Seri No Sorgulama"), parent)
{
    // The window deletes itself when closed, so a caller must not keep its pointer after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    ui::takeWorkArea(this);
    addTitleBand(QStringLiteral("SERİ NO SORGULAMA"));
    ListPanel* list = panel();
    list->setCriteriaFields(criteriaFields());
    list->setCriteriaPanel(buildCriteria());
    // directionNames supplies the name list that the direction column reads its captions from.
    list->setGrid(QStringLiteral("grd_serino"), listColumns(voucherlists::directionNames(list)), QStringLiteral("Tbl_SeriNo_Sorgu"));
    list->setStatement([this] { return statement(); });
    // The filter row works on the rows already read; it does not run a new query.
    grid()->setFilterRowVisible(true);
    grid()->setFilterRowPrompt(QStringLiteral("Arama ve filtre tanımlamak için buraya tıklayın."));
}

TFrm_SeriNo_Sorgu::~TFrm_SeriNo_Sorgu() = default;

QWidget* TFrm_SeriNo_Sorgu::buildCriteria()
{
    using namespace voucherlists;
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pn_kriter"));
    db::DataSet* sorgu = Tbl_Sorgu();
    ListPanel* list = this->panel();
    db::DataSet* stoklar = list->addSearchList(QStringLiteral("Tbl_Stok_Lkp"), QStringLiteral("STOK"), QStringLiteral("ID"),
                                               QStringLiteral("STOK_ADI"));

    // Every box writes its value straight into Tbl_Sorgu, where statement() reads it.
    QLineEdit* serino = textBox("ed_serino", sorgu, "SERINO", panel);
    ui::DateEdit* ftarih = dateBox(m_context, "dt_ftarih", sorgu, "FTARIH", panel);
    ui::DateEdit* etarih = dateBox(m_context, "dt_etarih", sorgu, "ETARIH", panel);
    ui::LookupBox* stok = ui::boundSearchLookup("lk_stok", stoklar, "STOK", "ID", "STOK_ADI", sorgu, "STOK", panel);
    // Each item carries the code stored in GIRIS_CIKIS; TÜMÜ stores null, which leaves the
    // direction unfiltered.
    QComboBox* yon = choiceBox("cb_giris_cikis",
                               {{QStringLiteral("STOK GİRİŞ"), 1}, {QStringLiteral("STOK ÇIKIŞ"), 2},
                                {QStringLiteral("TÜMÜ"), QVariant()}},
                               sorgu, "GIRIS_CIKIS", panel);
    // 1 selects rows that entered, 2 rows that went out, and 3 entered rows not yet issued;
    // statement() turns each code into its condition.
    QComboBox* durum = choiceBox("cb_serino_durum",
                                 {{QStringLiteral("GİREN SERİ NO"), 1}, {QStringLiteral("ÇIKAN SERİ NO"), 2},
                                  {QStringLiteral("KALAN SERİ NO"), 3}, {QStringLiteral("TÜMÜ"), QVariant()}},
                                 sorgu, "SERINO_DURUM", panel);
    // 1 selects an expiry before today, 2 today or later, and 3 no expiry at all.
    QComboBox* miad = choiceBox("cb_miad_durum",
                                {{QStringLiteral("GARANTİ/MİAD BİTEN"), 1},
                                 {QStringLiteral("GARANTİ/MİAD DEVAM EDEN"), 2},
                                 {QStringLiteral("GARANTİ/MİAD  OLMAYAN"), 3},
                                 {QStringLiteral("TÜMÜ"), QVariant()}},
                                sorgu, "MIAD_DURUM", panel);
    // "TÜMÜ" shown at first: the criteria start empty.
    for (QComboBox* box : {yon, durum, miad})
        box->setCurrentIndex(box->count() - 1);
    QPushButton* sorgula = command(QStringLiteral("Sorgula"), "bt_sorgula", panel, [this] { bt_sorgulaClick(); });
    QPushButton* fis = command(QStringLiteral("Fiş İncele"), "bt_fis_incele", panel, [this] { bt_fis_inceleClick(); });
    QPushButton* excel =
        command(QStringLiteral("Excel'e Aktar"), "bt_excel_aktar", panel, [this] { bt_excel_aktarClick(); });
    // Pressing Enter in the serial number box runs the query.
    list->runQueryOnEnter({serino});

    auto* grid = new QGridLayout(panel);
    auto caption = [&](const QString& text, int row, int column) {
        grid->addWidget(new QLabel(text, panel), row, column);
    };
    caption(QStringLiteral("Seri No "), 0, 0);
    grid->addWidget(serino, 0, 1);
    caption(QStringLiteral("Miad Tarihi"), 1, 0);
    grid->addWidget(dateRange(ftarih, etarih, panel), 1, 1);
    caption(QStringLiteral("Ürün Adı"), 2, 0);
    grid->addWidget(stok, 2, 1);
    caption(QStringLiteral("Giriş/Çıkış"), 0, 2);
    grid->addWidget(yon, 0, 3);
    caption(QStringLiteral("Seri Numaraları"), 1, 2);
    grid->addWidget(durum, 1, 3);
    caption(QStringLiteral("Miad Durum"), 2, 2);
    grid->addWidget(miad, 2, 3);
    grid->addWidget(sorgula, 2, 4);
    auto* side = new QVBoxLayout;
    side->addWidget(fis);
    side->addWidget(excel);
    side->addStretch();
    // The side buttons span all three criteria rows in column 6, and column 5 stretches as the gap
    // before them.
    grid->addLayout(side, 0, 6, 3, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(5, 1);
    return panel;
}

SelectStatement TFrm_SeriNo_Sorgu::statement() const
{
    // where 1=1 lets every condition from the builder start with "and".
    QString sql = QStringLiteral("select * from sp_serino    where 1=1 ");
    db::ConditionBuilder where(*Tbl_Sorgu());
    const QString durum = QStringLiteral("SERINO_DURUM");
    const QString miad = QStringLiteral("MIAD_DURUM");
    where.contains(QStringLiteral("SERINO"), QStringLiteral("serino"))
        .equals(QStringLiteral("STOK"), QStringLiteral("stok_id"))
        .equals(QStringLiteral("GIRIS_CIKIS"), QStringLiteral("giris_cikis"))
        .flag(durum, QStringLiteral("giris_cikis=1"), 1)
        .flag(durum, QStringLiteral("giris_cikis=2"), 2)
        .flag(durum, QStringLiteral("giris_cikis=1 and cikis=0"), 3)
        .flag(miad, QStringLiteral("miad < :BUGUN"), 1)
        .flag(miad, QStringLiteral("miad >= :BUGUN"), 2)
        .flag(miad, QStringLiteral("miad is null"), 3)
        .dateRange(QStringLiteral("FTARIH"), QStringLiteral("ETARIH"), QStringLiteral("miad"));
    sql += where.andClause();
    // Sorting by id gives the rows one fixed order before any header sort.
    sql += QStringLiteral(" order by id");
    QHash<QString, QVariant> params = where.params();
    // Today by the computer's clock when "Sorgula" is pressed; an expiry of
    // today is still valid.
    if (sql.contains(QStringLiteral(":BUGUN")))
        params.insert(QStringLiteral("BUGUN"), m_context.today());
    return {sql, params};
}

void TFrm_SeriNo_Sorgu::bt_fis_inceleClick()
{
    // The Degistir right is checked first because the voucher opens in Edit mode.
    if (!hasRight(*m_context.firma, Right::Degistir, this))
        return;
    // A second voucher is not opened while the navigator already holds one, and nothing is said in
    // that case.
    if (!panel()->hasRows() || m_context.navigator->voucherOpen())
        return;
    const QVariant fis = Tbl_SeriNo_Sorgu()->value(QStringLiteral("FIS_ID"));
    // A row with no FIS_ID has no voucher to open, so only the message is shown.
    if (fis.isNull()) {
        ui::Dialogs::information(this, QStringLiteral("Kayıt bulunamadı !"));
        return;
    }
    // FIS_ID is passed as a 64-bit id, and this window is given as the parent.
    voucherlists::openVoucher(m_context, fis.toLongLong(), TFrm_Islem::OpenMode::Edit, this);
}

void TFrm_SeriNo_Sorgu::bt_excel_aktarClick()
{
    // Like the list's other export, this does nothing when there are no rows.
    if (panel()->hasRows())
        bt_excelClick();
}

} // namespace kesif
