/*
 * Builds the estimate list window on top of ListWindow. It has a criteria panel bound to the
 * in-memory Tbl_Sorgu, a grid over Tbl_Kesif_Liste, a side panel of line pickers and a row of
 * actions. Each query takes its SQL from statement(), which turns the criteria into a WHERE clause
 * with parameters. New and edit go through showEstimate, which allows one estimate card at a time
 * and rereads the list once the card saves. Delete removes the estimate and its lines directly in
 * Tr_List.
 */
#include "estimates/tfrm_kesif_liste.h"

#include "db/conditions.h"
#include "db/dataset.h"
#include "db/memtable.h"
#include "db/query.h"
#include "db/transaction.h"
#include "estimates/tfrm_kesif.h"
#include "estimates/tfrm_kesif_stok_sec.h"
#include "ui/datagrid.h"
#include "ui/dateedit.h"
#include "ui/dialogs.h"
#include "ui/fieldbinding.h"
#include "ui/lookupbox.h"
#include "ui/windowframe.h"
#include "winsupport/rights.h"
#include "winsupport/tfrm_datamodule.h"
#include "winsupport/voucherdraft.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace kesif {

namespace {

// Criteria field names in Tbl_Sorgu, one for each box of the criteria panel.
const QString kProje = QStringLiteral("proje");
const QString kFTarih = QStringLiteral("ftarih");
const QString kETarih = QStringLiteral("etarih");
const QString kCariId = QStringLiteral("cari_id");
const QString kSarfId = QStringLiteral("sarf_id");
const QString kKesifYapildi = QStringLiteral("kesif_yapildi");
const QString kSozlesmeYapildi = QStringLiteral("sozlesme_yapildi");
const QString kKesifGecen = QStringLiteral("kesif_gecen");

// Values stored by the first two items of each state box. statement() compares the flag fields
// with them, and for kesif_gecen they choose past or coming estimates.
const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");

db::FieldInfo criterion(const QString& name, db::FieldType type, int size = 0)
{
    db::FieldInfo info;
    info.name = name;
    info.type = type;
    info.size = size;
    return info;
}

// The project string is 250 long, matching its box's maximum length, and the three state texts are
// 10 long. The rest are dates and integer keys.
QVector<db::FieldInfo> criteriaFields()
{
    using T = db::FieldType;
    return {criterion(kProje, T::String, 250),          criterion(kFTarih, T::Date),
            criterion(kETarih, T::Date),                criterion(kCariId, T::Integer),
            criterion(kSarfId, T::Integer),             criterion(kKesifYapildi, T::String, 10),
            criterion(kSozlesmeYapildi, T::String, 10), criterion(kKesifGecen, T::String, 10)};
}

QList<ui::GridColumn> listColumns()
{
    // Only the date and account columns are fixed; every other column can be sorted and filtered
    // from its header.
    auto fixed = [](const char* field, const char* caption, ui::ColumnKind kind, int width) {
        return ui::gridColumn(QString::fromLatin1(field), QString::fromUtf8(caption), kind, width);
    };
    auto col = [&](const char* field, const char* caption, ui::ColumnKind kind, int width) {
        return fixed(field, caption, kind, width).sortableByHeader().filterableByHeader();
    };
    using K = ui::ColumnKind;
    return {fixed("TARIH", "Tarih", K::Date, 80),
            fixed("UNVANI", "Cari Hesap", K::Text, 200),
            col("SARFYERI", "Sarf Yeri", K::Text, 120),
            col("PROJE", "Proje", K::Text, 200),
            col("BASLANGIC", "Başlangıç", K::Date, 80),
            col("BITIS", "Bitiş", K::Date, 80),
            col("KESIF_GIDILDI", "Keşife Gidildi", K::Check, 80),
            col("KESIF_GIDIS_TARIHI", "Keşife Gidilen Tarih", K::Date, 110),
            col("KESIF_MUHSENDISI", "Keşif Mühendisi", K::Text, 130),
            col("KESIF_OZET", "Keşif Özet", K::Memo, 150),
            col("KESIF_NOT", "Keşif Notu", K::Memo, 150),
            col("TEKLIF_TARIHI", "Teklif Tarihi", K::Date, 80),
            col("TEKLIF_NO", "Teklif No", K::Text, 90),
            col("TEKLIFI_HAZIRLAYAN", "Teklifi Hazırlayan", K::Text, 130),
            col("SOZLESME_YAPILDI", "Sözleşme Yapıldı", K::Check, 90),
            col("SOZLESME_TARIHI", "Sözleşme Tarihi", K::Date, 90),
            col("SOZLESME_NO", "Sözleşme No", K::Text, 90),
            col("SOZLESME_SORUMLUSU", "Sözleşme Sorumlusu", K::Text, 130),
            col("SOZLESME_YERI", "Sözleşme Yeri", K::Text, 130),
            col("SOZLESME_NOT", "Sözleşme Notu", K::Memo, 150)};
}

// A drop-down of two valued items and "TÜMÜ" (no value).
QComboBox* stateBox(const char* name, const char* yes, const char* no, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->addItem(QString::fromUtf8(yes), kTrue);
    box->addItem(QString::fromUtf8(no), kFalse);
    box->addItem(QStringLiteral("TÜMÜ"));
    return box;
}

} // namespace

TFrm_Kesif_Liste::TFrm_Kesif_Liste(AppContext& context, QWidget* parent)
    : ListWindow(context, QStringLiteral("Frm_Kesif_Liste"), QStringLiteral("Keşif Listesi"), parent)
{
    addTitleBand(QStringLiteral("KEŞİF LİSTESİ"));
    ListPanel* list = panel();
    list->setCriteriaFields(criteriaFields());
    // Accounts are searched as the user types, while consumption places are read whole from one
    // select into a box list.
    m_cariler = list->addSearchList(QStringLiteral("Tbl_Cari"), QStringLiteral("CARI"), QStringLiteral("ID"),
                                    QStringLiteral("UNVANI"));
    m_sarfYerleri = list->addBoxList(QStringLiteral("Tbl_Sarf_Yeri"), QStringLiteral("SELECT * from sarf_yeri"));
    list->setCriteriaPanel(buildCriteria());
    list->setGrid(QStringLiteral("grd_kesif"), listColumns(), QStringLiteral("Tbl_Kesif_Liste"));
    list->setSidePanel(buildStatePanel());
    // The statement is built afresh for each query, from the criteria as they stand at that
    // moment.
    list->setStatement([this] { return statement(); });
    list->setLayoutFile(QStringLiteral("Kesif"));

    addAction(QStringLiteral("Yeni Keşif"), "bt_yeni", [this] { bt_yeniClick(); });
    addAction(QStringLiteral("Düzenle"), "bt_duzenle", [this] { bt_duzenleClick(); });
    addAction(QStringLiteral("Sil"), "bt_sil", [this] { bt_silClick(); });
    // Sevkiyat and İade open the picker on the focused estimate in ship or return mode.
    addAction(QStringLiteral("Sevkiyat"), "bt_sevkiyat", [this] { openPicker(EstimatePick::Ship); });
    addAction(QStringLiteral("İade"), "bt_iade", [this] { openPicker(EstimatePick::Return); });
    addAction(QStringLiteral("Excel'e Aktar >>"), "bt_excel_aktar", [this] { bt_excelClick(); });
    ui::takeWorkArea(this);
}

TFrm_Kesif_Liste::~TFrm_Kesif_Liste() = default;

QWidget* TFrm_Kesif_Liste::buildCriteria()
{
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("pn_kriter"));
    // Every criterion box writes into Tbl_Sorgu, which statement() reads.
    db::MemTable* sorgu = Tbl_Sorgu();

    m_proje = new QLineEdit(panel);
    m_proje->setObjectName(QStringLiteral("ed_proje"));
    m_proje->setMaxLength(250);
    ui::FieldBinding::bind(m_proje, sorgu, kProje);
    auto date = [&](const char* name, const QString& field) {
        auto* box = new ui::DateEdit(panel);
        box->setObjectName(QString::fromLatin1(name));
        box->setAllowEmpty(true);
        box->setToday(m_context.today);
        ui::FieldBinding::bind(box, sorgu, field);
        return box;
    };
    m_ftarih = date("dt_ftarih", kFTarih);
    m_etarih = date("dt_etarih", kETarih);
    auto lookup = [&](const char* name, db::DataSet* list, const char* display, const QString& field) {
        auto* box = new ui::LookupBox(panel);
        box->setObjectName(QString::fromLatin1(name));
        box->setListSource(list, QStringLiteral("ID"), QString::fromLatin1(display));
        box->bind(sorgu, field);
        return box;
    };
    // Bound to cari_id, the same field as kCariId.
    m_cari = ui::boundSearchLookup("lk_cari", m_cariler, "CARI", "ID", "UNVANI", sorgu, "cari_id", panel);
    m_sarf = lookup("lk_sarf_yeri", m_sarfYerleri, "SARFYERI", kSarfId);
    m_kesifYapildi = stateBox("cb_kesif_yapildi", "EVET", "HAYIR", panel);
    m_sozlesmeYapildi = stateBox("cb_sozlesme_yapildi", "EVET", "HAYIR", panel);
    m_kesifGecen = stateBox("cb_kesif_gecen", "GEÇMİŞ OLANLAR", "HENÜZ GELMEMİŞ", panel);
    ui::FieldBinding::bind(m_kesifYapildi, sorgu, kKesifYapildi);
    ui::FieldBinding::bind(m_sozlesmeYapildi, sorgu, kSozlesmeYapildi);
    ui::FieldBinding::bind(m_kesifGecen, sorgu, kKesifGecen);

    QPushButton* sorgula = command(QStringLiteral("Sorgula"), "bt_sorgula", panel, [this] { bt_sorgulaClick(); });

    auto* grid = new QGridLayout(panel);
    auto caption = [&](const char* text, int row, int column) {
        grid->addWidget(new QLabel(QString::fromUtf8(text), panel), row, column, Qt::AlignRight);
    };
    caption("Proje", 0, 0);
    grid->addWidget(m_proje, 0, 1);
    caption("Kayıt Tarihi", 1, 0);
    auto* dates = new QHBoxLayout;
    dates->addWidget(m_ftarih);
    dates->addWidget(new QLabel(QStringLiteral("/"), panel));
    dates->addWidget(m_etarih);
    dates->addStretch();
    grid->addLayout(dates, 1, 1);
    caption("Cari Hesap", 0, 2);
    grid->addWidget(m_cari, 0, 3);
    caption("Sarf Yeri", 1, 2);
    grid->addWidget(m_sarf, 1, 3);
    caption("Keşif Yapıldı", 0, 4);
    grid->addWidget(m_kesifYapildi, 0, 5);
    caption("Sözleşme  Yapıldı", 1, 4);
    grid->addWidget(m_sozlesmeYapildi, 1, 5);
    caption("Keşif Tarihi", 0, 6);
    grid->addWidget(m_kesifGecen, 0, 7);
    // The query button spans both rows at the right end.
    grid->addWidget(sorgula, 0, 8, 2, 1);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 2);
    return panel;
}

QWidget* TFrm_Kesif_Liste::buildStatePanel()
{
    auto* side = new QFrame(this);
    side->setObjectName(QStringLiteral("pn_durum"));
    side->setFrameShape(QFrame::StyledPanel);
    auto* text = new QLabel(QStringLiteral("Seçili keşife ait ürün durumlarını seçiniz."), side);
    text->setWordWrap(true);
    auto* layout = new QVBoxLayout(side);
    layout->addWidget(text);
    const struct
    {
        const char* caption;
        const char* name;
        EstimatePick mode;
    } buttons[] = {{"Sevk Edilenler", "bt_sevk_edilenler", EstimatePick::Shipped},
                   {"İade Edilenler", "bt_iade_edilenler", EstimatePick::Returned},
                   {"Bekleyenler", "bt_bekleyenler", EstimatePick::Waiting},
                   {"Tüm Ürünler", "bt_tum_urunler", EstimatePick::All}};
    for (const auto& b : buttons) {
        // Copied per button, so each lambda keeps its own pick mode.
        const EstimatePick mode = b.mode;
        layout->addWidget(command(QString::fromUtf8(b.caption), b.name, side, [this, mode] { openPicker(mode); }));
    }
    layout->addStretch();
    side->setFixedWidth(160);
    return side;
}

SelectStatement TFrm_Kesif_Liste::statement() const
{
    // The left joins keep estimates that have no account or consumption place; for those, UNVANI
    // and SARFYERI are null.
    QString sql = QStringLiteral("SELECT kesif.*,cari.UNVANI,SARF_YERI.SARFYERI  "
                                 "from kesif "
                                 "left outer join cari on (kesif.cari_id = cari.id) "
                                 "left outer join SARF_YERI on (kesif.sarf_id = SARF_YERI.id) ");
    // The flags are compared with the texts they are stored as, so an estimate
    // whose flag was never ticked or cleared matches neither choice. Dated
    // today, an estimate is neither past nor still to come.
    db::ConditionBuilder where(*Tbl_Sorgu());
    where.contains(kProje, QStringLiteral("kesif.PROJE"))
        .equals(kCariId, QStringLiteral("kesif.cari_id"))
        .equals(kSarfId, QStringLiteral("kesif.SARF_ID"))
        .equals(kKesifYapildi, QStringLiteral("kesif.KESIF_GIDILDI"))
        .equals(kSozlesmeYapildi, QStringLiteral("kesif.SOZLESME_YAPILDI"))
        .flag(kKesifGecen, QStringLiteral("kesif.tarih < :BUGUN"), kTrue)
        .flag(kKesifGecen, QStringLiteral("kesif.tarih > :BUGUN"), kFalse)
        .dateRange(kFTarih, kETarih, QStringLiteral("kesif.tarih"));
    // BUGUN is added only when kesif_gecen holds one of the two texts, which are the cases in
    // which a flag condition names it. With TÜMÜ no BUGUN parameter is passed.
    QHash<QString, QVariant> params = where.params();
    if (const QString gecen = Tbl_Sorgu()->field(kKesifGecen).asString(); gecen == kTrue || gecen == kFalse)
        params.insert(QStringLiteral("BUGUN"), m_context.today());
    sql += where.whereClause();
    // Ordered by date, then by key, so the estimates of one day keep a steady order.
    sql += QStringLiteral(" order by kesif.tarih,kesif.id ");
    return {sql, params};
}

void TFrm_Kesif_Liste::showEstimate(bool isNew)
{
    // One estimate window at a time.
    if (m_estimateOpen)
        return;
    // Set for this call and restored when it returns or throws, so a new card can open once this
    // one has closed.
    const QScopedValueRollback<bool> open(m_estimateOpen, true);
    // A new estimate is started as the window opens: when either fails, neither stays.
    std::function<void()> prepare;
    // Only a new estimate is prepared here. For an edit, bt_duzenleClick has already prepared the
    // draft, so prepare stays empty.
    if (isNew)
        prepare = [this] { TFrm_Kesif::prepareNew(m_context); };
    // The estimate's datasets read their whole tables again afterwards.
    const auto finished = qScopeGuard([this] { m_context.dm->estimateDraft().finish(); });
    // rereadList runs only when the card saves.
    TFrm_Kesif::showCard(m_context, this, isNew ? TFrm_Kesif::Mode::New : TFrm_Kesif::Mode::Edit, prepare,
                         [this] { rereadList(); });
}

void TFrm_Kesif_Liste::bt_yeniClick()
{
    if (!hasRight(*m_context.firma, Right::Ekle, this))
        return;
    showEstimate(true);
}

void TFrm_Kesif_Liste::bt_duzenleClick()
{
    if (!hasRight(*m_context.firma, Right::Degistir, this))
        return;
    // Checked before prepareEstimate, so the draft is not reloaded while a card is open.
    if (!panel()->hasRows() || m_estimateOpen)
        return;
    // The focused row's estimate may have been deleted since the list was read; in that case the
    // message shows and no card opens.
    if (!TFrm_Kesif::prepareEstimate(*m_context.dm, panel()->focusedId())) {
        ui::Dialogs::information(this, QStringLiteral("Kayıt bulunamadı !"));
        return;
    }
    showEstimate(false);
}

void TFrm_Kesif_Liste::bt_silClick()
{
    if (!hasRight(*m_context.firma, Right::Sil, this))
        return;
    if (!panel()->requireFocusedRow(QStringLiteral("Silinecek kayıt bulunumadı !")))
        return;
    if (!ui::Dialogs::ask(this, QStringLiteral("Dikkat"),
                          QStringLiteral("Seçili kaydı silmek istiyor musunuz ?\n\n"
                                         "Keşfin ürün satırları da silinir; bu keşiften yapılan sevkiyat ve "
                                         "iade fişleri satırlarıyla birlikte kalır."),
                          ui::MsgIcon::Warning))
        return;
    TFrm_DataModule* dm = m_context.dm;
    // The estimate and its lines go together, or neither does.
    const QHash<QString, QVariant> id{{QStringLiteral("ID"), panel()->focusedId()}};
    try {
        // The lines go first, then the header. commitRetaining keeps Tr_List and its cursors open.
        // On any failure both deletes are rolled back, the transaction is retained and the
        // exception passes on.
        db::Query::exec(dm->IBDatabase, dm->Tr_List, QStringLiteral("delete from KESIF_STOK where KESIF_ID = :ID"), id);
        db::Query::exec(dm->IBDatabase, dm->Tr_List, QStringLiteral("delete from KESIF where ID = :ID"), id);
        dm->Tr_List->commitRetaining();
    } catch (...) {
        dm->Tr_List->rollbackRetaining();
        throw;
    }
    // The list is reread only after a successful delete.
    rereadList();
}

void TFrm_Kesif_Liste::openPicker(EstimatePick mode)
{
    // Without a row there is no estimate key to give.
    if (!panel()->hasRows())
        return;
    // The estimate key comes from the panel's focused row, and the account key from CARI_ID of
    // Tbl_Kesif_Liste's current row.
    TFrm_Kesif_Stok_Sec picker(m_context, mode, panel()->focusedId(), Tbl_Kesif_Liste()->value(QStringLiteral("CARI_ID")),
                               this);
    ui::Dialogs::exec(&picker);
}

} // namespace kesif
