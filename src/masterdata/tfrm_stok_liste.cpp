/*
 * Runs the stock list window. The constructor fills the criteria record Tbl_Sorgu, builds the
 * criteria panel bound to it and hands the panel a callback, statement(), which turns the current
 * criteria into the list's SQL on each query. New, copy, edit and view each prepare Tbl_Stok_Kart
 * through a TFrm_Stok_Kart static step before TFrm_Stok_Kart::showCard opens the card on it.
 * Delete checks for voucher lines itself and commits in Tr_Edit. Label printing copies the rows
 * the grid shows into a memory table that is bound to the report only while it prints or is
 * designed.
 */
#include "masterdata/tfrm_stok_liste.h"

#include "db/conditions.h"
#include "db/dataset.h"
#include "db/memtable.h"
#include "db/query.h"
#include "db/transaction.h"
#include "masterdata/tfrm_resim_goster.h"
#include "masterdata/tfrm_stok_kart.h"
#include "ui/command.h"
#include "ui/datagrid.h"
#include "ui/dialogs.h"
#include "ui/fieldbinding.h"
#include "ui/lookupbox.h"
#include "winsupport/navigator.h"
#include "winsupport/stockqueries.h"
#include "winsupport/listcolumns.h"
#include "winsupport/tfrm_datamodule.h"
#include "ui/windowframe.h"
#include "winsupport/reports.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QToolButton>

namespace kesif {

namespace {

// The criteria record's fields. Each name must match, letter case included, the field that
// buildCriteria binds to it ("barkod", "raf" and "diger" are lower case). A string's size is the
// length its binding lets the user type. GRUP_ID, diger and SIRALA hold integers.
QVector<db::FieldInfo> criteriaFields()
{
    auto text = [](const char* name, int size) { return db::FieldInfo{QString::fromLatin1(name), db::FieldType::String, 0, size}; };
    auto integer = [](const char* name) { return db::FieldInfo{QString::fromLatin1(name), db::FieldType::Integer, 0, 0}; };
    return {text("STOK_KODU", 50),  text("barkod", 30),     text("STOK_ADI", 250),  integer("GRUP_ID"),
            text("MARKA", 150),     text("MODEL", 150),     text("OZELALAN1", 150), text("OZELALAN2", 150),
            text("OZELALAN3", 150), text("raf", 150),       integer("diger"),       integer("SIRALA")};
}

// Every list column built here can be filtered from its header. With no kind and width given, it
// is a text column 100 wide.
ui::GridColumn column(const char* field, const char* caption, ui::ColumnKind kind = ui::ColumnKind::Text,
                      int width = 100)
{
    return ui::gridColumn(QString::fromLatin1(field), QString::fromUtf8(caption), kind, width).filterableByHeader();
}

QList<ui::GridColumn> listColumns()
{
    using ui::ColumnKind;
    // Each field is a column of statement()'s result: PR_NAME comes from stok_grup.pr_name, and
    // GIRIS, CIKIS and MEVCUT come from the aliases giris, cikis and mevcut.
    return {
        column("STOK_KODU", "Ürün kodu", ColumnKind::Text, 110),
        column("STOK_ADI", "Ürün Adı", ColumnKind::Text, 220),
        column("PR_NAME", "Ürün Grubu", ColumnKind::Text, 120),
        column("MARKA", "Marka"),
        column("MODEL", "Model"),
        column("OZELKOD1", "Özel Alan 1"),
        column("OZELKOD2", "Özel Alan 2"),
        column("OZELKOD3", "Özel Alan 3"),
        column("BARKOD", "Barkod", ColumnKind::Text, 110),
        column("URETICI_KODU", "Üretici Kodu"),
        column("STOK_TIPI", "Ürün Tipi"),
        column("AGIRLIK", "Ağırlık", ColumnKind::Number, 70).withDecimals(4),
        column("RAF", "Raf", ColumnKind::Text, 70),
        column("GOZ", "Göz", ColumnKind::Text, 60),
        column("URETICI", "Üretici"),
        // A whole or decimal rate, shown with the decimals it has: 18, 1,5.
        column("KDV", "Kdv", ColumnKind::Number, 50).withDecimals(ui::GridColumn::ValueDecimals),
        column("BIRIM", "Birim", ColumnKind::Text, 60),
        column("GIRIS", "Giriş", ColumnKind::Quantity, 80),
        column("CIKIS", "Çıkış", ColumnKind::Quantity, 80),
        // Only the two prices sort by a click on their header.
        column("ALIS_FIYAT", "Alış Fiyat", ColumnKind::Money, 90).sortableByHeader(),
        column("SATIS_FIYAT", "Satış Fiyat", ColumnKind::Money, 90).sortableByHeader(),
        column("MEVCUT", "Mevcut", ColumnKind::Quantity, 80).inBand(ui::Band::Right),
        // A second barcode column, hidden until the column chooser shows it.
        column("BARKOD", "Barkod", ColumnKind::Text, 110).hidden(),
    };
}

// The binding stops typing at the criterion's length.
QLineEdit* criterionEdit(const char* name, db::DataSet* criteria, const char* field, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    ui::FieldBinding::bind(edit, criteria, QString::fromLatin1(field));
    return edit;
}

} // namespace

// Step order matters here. The criteria fields are set before SIRALA gets its default and before
// buildCriteria binds editors to the record. Tbl_Stok_Grup is opened before buildCriteria makes it
// the group box's list source.
TFrm_Stok_Liste::TFrm_Stok_Liste(AppContext& context, QWidget* parent)
    : ListWindow(context, QStringLiteral("Frm_Stok_Liste"), QStringLiteral("Ürünler"), parent)
{
    // The whole work area of the desktop, frame included.
    ui::takeWorkArea(this);

    addTitleBand(QStringLiteral("STOK KARTLARI"));
    ListPanel* list = panel();
    list->setCriteriaFields(criteriaFields());
    // Code ordering by default; the group list.
    list->criteria()->setValue(QStringLiteral("SIRALA"), 1);
    m_context.dm->Tbl_Stok_Grup->open();
    // The group table opened just above is handed to the panel together with the list.
    list->closeWithList(m_context.dm->Tbl_Stok_Grup);
    list->setCriteriaPanel(buildCriteria());
    list->setGrid(QStringLiteral("grd_stok"), listColumns(), QStringLiteral("Tbl_Stok_Liste"));
    // A callback rather than fixed text, so each query reads the criteria as they stand at that
    // moment.
    list->setStatement([this] { return statement(); });
    list->setLayoutFile(QStringLiteral("Stok"));

    // Each toolbar action only calls the handler of the same name.
    addAction(QStringLiteral("Yeni"), "bt_yeni", [this] { bt_yeniClick(); });
    addAction(QStringLiteral("Kopyala"), "bt_kopyala", [this] { bt_kopyalaClick(); });
    addAction(QStringLiteral("Düzenle"), "bt_duzenle", [this] { bt_duzenleClick(); });
    addAction(QStringLiteral("İncele"), "bt_incele", [this] { bt_inceleClick(); });
    addAction(QStringLiteral("Sil"), "bt_sil", [this] { bt_silClick(); });
    addAction(QStringLiteral("Depo Stok Durum"), "bt_depo_durum", [this] { bt_depo_durumClick(); });
    addAction(QStringLiteral("Resim"), "bt_resim", [this] { bt_resimClick(); });
    addAction(QStringLiteral("Kolon Göster/Gizle"), "bt_kolon", [this] { bt_kolonClick(); });
    addAction(QStringLiteral("Excel'e Aktar >>"), "bt_excel", [this] { bt_excelClick(); });
}

TFrm_Stok_Liste::~TFrm_Stok_Liste() = default;

// Every editor built here writes into Tbl_Sorgu, which statement() reads.
QWidget* TFrm_Stok_Liste::buildCriteria()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pn_kriter"));
    db::DataSet* sorgu = Tbl_Sorgu();

    QLineEdit* kod = criterionEdit("ed_stok_kodu", sorgu, "STOK_KODU", panel);
    QLineEdit* barkod = criterionEdit("ed_barkod", sorgu, "barkod", panel);
    QLineEdit* adi = criterionEdit("ed_stok_adi", sorgu, "STOK_ADI", panel);
    auto* grup = new ui::LookupBox(panel);
    grup->setObjectName(QStringLiteral("lk_grup"));
    grup->setListSource(m_context.dm->Tbl_Stok_Grup, QStringLiteral("PR_ID"), QStringLiteral("PR_NAME"));
    grup->bind(sorgu, QStringLiteral("GRUP_ID"));
    QLineEdit* marka = criterionEdit("ed_marka", sorgu, "MARKA", panel);
    QLineEdit* raf = criterionEdit("ed_raf", sorgu, "raf", panel);
    auto* sirala = new QComboBox(panel);
    sirala->setObjectName(QStringLiteral("cb_sirala"));
    // The item order must match orderings in statement(). Item i stores i + 1 as its data, and the
    // binding writes that value as SIRALA. For example, "Marka" stores 3, which maps to
    // orderings[2], "MARKA".
    const char* orders[] = {"Ürün Kodu", "Ürün Adı", "Marka", "Model", "Özel Alan 1", "Özel Alan 2", "Özel Alan 3",
                            "Barkod"};
    for (int i = 0; i < 8; ++i)
        sirala->addItem(QString::fromUtf8(orders[i]), i + 1);
    ui::FieldBinding::bind(sirala, sorgu, QStringLiteral("SIRALA"));
    QLineEdit* ozel1 = criterionEdit("ed_ozelalan1", sorgu, "OZELALAN1", panel);
    QLineEdit* ozel2 = criterionEdit("ed_ozelalan2", sorgu, "OZELALAN2", panel);
    QLineEdit* ozel3 = criterionEdit("ed_ozelalan3", sorgu, "OZELALAN3", panel);
    QLineEdit* model = criterionEdit("ed_model", sorgu, "MODEL", panel);

    // Ticked 1, cleared 0.
    auto* diger = new QCheckBox(QStringLiteral("Stokta bulunan ürünleri göster"), panel);
    diger->setObjectName(QStringLiteral("cb_diger"));
    // A ticked box writes 1 and a cleared one writes 0. When the record is read back, null or any
    // value other than 1 shows the box cleared.
    ui::FieldBinding* digerBinding = ui::FieldBinding::bindCustom(
        diger, sorgu, QStringLiteral("diger"), [diger] { return QVariant(diger->isChecked() ? 1 : 0); },
        [diger](const QVariant& v) { diger->setChecked(!v.isNull() && v.toInt() == 1); });
    // Each toggle is marked edited and committed at once, so Tbl_Sorgu holds the box's state as
    // soon as it changes.
    connect(diger, &QCheckBox::toggled, digerBinding, [digerBinding] {
        digerBinding->markEdited();
        digerBinding->commitFromEditor();
    });

    QPushButton* sorgula = command(QStringLiteral("Sorgula"), "bt_sorgula", panel, [this] { bt_sorgulaClick(); });
    QPushButton* fromExcel = command(QStringLiteral("Excel'den\nAktar"), "bt_excelden_aktar", panel,
                                     [this] { bt_excelden_aktarClick(); });
    // Labels for the stocks found, through the label template Barkod1.
    auto* labels = new QToolButton(panel);
    labels->setObjectName(QStringLiteral("bt_barkod_yazdir"));
    labels->setText(QStringLiteral("Barkod Yazdır"));
    // InstantPopup makes a click open the menu directly. The button has no action of its own; both
    // entries call bt_barkod_yazdirClick, with design false to print and true to design.
    labels->setPopupMode(QToolButton::InstantPopup);
    labels->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* labelMenu = new QMenu(labels);
    labelMenu->setObjectName(QStringLiteral("mn_barkod_yazdir"));
    QAction* print = labelMenu->addAction(QStringLiteral("Barkod Yazdır"));
    print->setObjectName(QStringLiteral("mn_barkod_yazdir_yazdir"));
    ui::onTriggered(print, this, [this] { bt_barkod_yazdirClick(false); });
    QAction* design = labelMenu->addAction(QStringLiteral("Barkod Çıktı Tasarla"));
    design->setObjectName(QStringLiteral("mn_barkod_cikti_tasarla"));
    ui::onTriggered(design, this, [this] { bt_barkod_yazdirClick(true); });
    labels->setMenu(labelMenu);

    // Enter runs the query from these boxes (not from the shelf).
    this->panel()->runQueryOnEnter({kod, barkod, adi, grup, marka, model, ozel1, ozel2, ozel3});

    auto* codes = new QHBoxLayout;
    codes->addWidget(kod);
    codes->addWidget(barkod);
    auto* grid = new QGridLayout(panel);
    grid->addWidget(new QLabel(QStringLiteral("Kod/Barkod"), panel), 0, 0);
    grid->addLayout(codes, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Ürün Adı "), panel), 1, 0);
    grid->addWidget(adi, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Grup Adı"), panel), 2, 0);
    grid->addWidget(grup, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Marka"), panel), 0, 2);
    grid->addWidget(marka, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Raf"), panel), 1, 2);
    grid->addWidget(raf, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Sıralama"), panel), 2, 2);
    grid->addWidget(sirala, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("Özel Alan 1"), panel), 0, 4);
    grid->addWidget(ozel1, 0, 5);
    grid->addWidget(new QLabel(QStringLiteral("Özel Alan 2"), panel), 1, 4);
    grid->addWidget(ozel2, 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("Özel Alan 3"), panel), 2, 4);
    grid->addWidget(ozel3, 2, 5);
    grid->addWidget(new QLabel(QStringLiteral("Model"), panel), 0, 6);
    grid->addWidget(model, 0, 7);
    grid->addWidget(diger, 1, 6, 1, 2);
    grid->addWidget(sorgula, 2, 7);
    grid->addWidget(labels, 2, 6);
    // "Excel'den Aktar" spans rows 1 and 2 of column 8 and grows vertically to fill both.
    grid->addWidget(fromExcel, 1, 8, 2, 1);
    fromExcel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // Only the editor columns take extra width, shared equally; the label columns keep their
    // natural size.
    for (int c : {1, 3, 5, 7})
        grid->setColumnStretch(c, 1);
    return panel;
}

// "Barkod Yazdır" prints the shown rows; "Barkod Çıktı Tasarla" opens the label designer on the
// same data.
void TFrm_Stok_Liste::bt_barkod_yazdirClick(bool design)
{
    // Exactly the rows the list shows (its header filters too), in the shown
    // order, copied: the list itself never stays bound to the report, so
    // its later queries read no more than a screen.
    db::DataSet* list = panel()->list();
    const std::optional<QList<int>> rows = grid()->shownRows();
    // With no shown rows to give, neither printing nor design starts.
    if (!rows)
        return;
    db::MemTable shown(list->fields());
    shown.remove();  // the record's own empty row
    for (int row : *rows) {
        QList<QPair<QString, QVariant>> values;
        values.reserve(list->fields().size());
        // Values are copied by column index, so the copy has the list's fields in the same order.
        for (int c = 0; c < list->fields().size(); ++c)
            values.append({list->fields().at(c).name, list->value(row, c)});
        shown.append(values);
        shown.post();
    }
    // The report starts reading from the first copied row.
    shown.first();
    Reports* reports = m_context.rapor;
    reports->bind(QStringLiteral("Fr_FU"), &shown);
    reports->bind(QStringLiteral("Fr_FT"), m_context.dm->Tbl_Tanimlar);
    const QString file = reports->labelFile(QStringLiteral("Barkod1.lrxml"));
    // The guard is declared after shown, so it runs first when the function returns. Fr_FU is
    // unbound before the local table it points to is destroyed.
    const auto unbind = qScopeGuard([reports] { reports->bind(QStringLiteral("Fr_FU"), nullptr); });
    if (design)
        reports->design(file);
    else
        reports->print(file);
}

// The statement is rebuilt from Tbl_Sorgu on every query.
SelectStatement TFrm_Stok_Liste::statement() const
{
    // Stocks with their group and the three computed quantities; the picture
    // and the notes are read for one stock when shown.
    QString sql = QStringLiteral("SELECT ") + listcolumns::stock() + QStringLiteral(",stok_grup.pr_name, ")
                  + stockqueries::totalInOf()
                  + QStringLiteral(" as giris,") + stockqueries::totalOutOf() + QStringLiteral(" as cikis,")
                  + stockqueries::onHandOf() + QStringLiteral(" as mevcut")
                  + QStringLiteral(" from stok  left outer join stok_grup on (stok.stok_grup_id = stok_grup.pr_id) ");
    // The criteria, each typed value a parameter.
    db::ConditionBuilder where(*Tbl_Sorgu());
    // The list passes true here; the stock picker passes false.
    stockqueries::addStockSearch(where, true);
    sql += where.whereClause();
    // The ordering.
    static const char* const orderings[] = {"stok_kodu", "stok_adi", "MARKA",  "MODEL",
                                            "OZELKOD1",  "OZELKOD2", "OZELKOD3", "Barkod"};
    // An empty SIRALA reads as 0, and any value outside 1 to 8 adds no ORDER BY. For example,
    // SIRALA 2 adds " order by stok_adi collate pxw_turk".
    const qint64 sirala = Tbl_Sorgu()->field(QStringLiteral("SIRALA")).asInt(0);
    if (sirala >= 1 && sirala <= 8)
        sql += QStringLiteral(" order by %1 collate pxw_turk").arg(QString::fromLatin1(orderings[sirala - 1]));
    // The typed values travel as parameters next to the SQL and are never pasted into it.
    return {sql, where.params()};
}

// The mode chosen here must be the one given to the preparing step, which has already set up
// Tbl_Stok_Kart for it.
void TFrm_Stok_Liste::showCard(bool viewOnly)
{
    TFrm_Stok_Kart::showCard(m_context, this, viewOnly ? TFrm_Stok_Kart::OpenMode::View : TFrm_Stok_Kart::OpenMode::Edit,
                             [this] { rereadList(); });
}

// The right is checked before anything is inserted. After the card closes, the list is read again
// whatever the card's outcome, on top of the reread showCard runs when the card saves.
void TFrm_Stok_Liste::bt_yeniClick()
{
    if (!hasRight(*m_context.firma, Right::Ekle, this))
        return;
    TFrm_Stok_Kart::prepareNewStock(*m_context.dm);
    showCard(false);
    rereadList();
}

// The list is read again only when the import reports success.
void TFrm_Stok_Liste::bt_excelden_aktarClick()
{
    if (!hasRight(*m_context.firma, Right::Ekle, this))
        return;
    if (m_context.navigator->importStocks(this))
        rereadList();
}

void TFrm_Stok_Liste::bt_kopyalaClick()
{
    // 1. The add right; a focused stock.
    if (!hasRight(*m_context.firma, Right::Ekle, this))
        return;
    if (!panel()->requireFocusedRow(QStringLiteral("Kayıt bulunamadı !")))
        return;
    // 2.-5. A copy of the stock and its extra barcodes, stored and in edit.
    if (!TFrm_Stok_Kart::prepareCopy(*m_context.dm, panel()->focusedId()))
        return;  // deleted by someone else since the list was read
    // 6. The card on the copy; its "İptal" takes the copy away again.
    showCard(false);
    rereadList();
}

// Only an edit that actually opened the card rereads the list. "İncele" opens the card view-only,
// so its handler rereads nothing.
void TFrm_Stok_Liste::bt_duzenleClick()
{
    if (openFocusedStock(Right::Degistir, false))
        rereadList();
}

void TFrm_Stok_Liste::bt_inceleClick()
{
    openFocusedStock(Right::Incele, true);
}

// The right is checked before the focused row. Either failure returns false before anything is
// prepared.
bool TFrm_Stok_Liste::openFocusedStock(Right right, bool viewOnly)
{
    if (!hasRight(*m_context.firma, right, this))
        return false;
    if (!panel()->requireFocusedRow(QStringLiteral("Kayıt bulunumadı !")))
        return false;
    TFrm_Stok_Kart::prepareStock(*m_context.dm, panel()->focusedId(),
                                 viewOnly ? TFrm_Stok_Kart::OpenMode::View : TFrm_Stok_Kart::OpenMode::Edit);
    showCard(viewOnly);
    return true;
}

void TFrm_Stok_Liste::bt_silClick()
{
    // 1. The delete right; a focused stock.
    if (!hasRight(*m_context.firma, Right::Sil, this))
        return;
    if (!panel()->requireFocusedRow(QStringLiteral("Kayıt bulunumadı !")))
        return;
    TFrm_DataModule* dm = m_context.dm;
    const qint64 id = panel()->focusedId();

    // 2. A stock on any voucher line stays.
    const QVariant moved = db::Query::scalar(dm->IBDatabase, dm->Tr_List,
                                             QStringLiteral("Select first 1 stok_id from islem_satir where  stok_id = :ID"),
                                             {{QStringLiteral("ID"), id}});
    if (!moved.isNull()) {
        ui::Dialogs::information(this, QStringLiteral("Hareket gören kayıt silinemez !"));
        return;
    }

    // 3. Confirmation.
    if (!ui::Dialogs::ask(this, QStringLiteral("Dikkat"), QStringLiteral("Seçili kaydı silmek istiyor musunuz ?"),
                          ui::MsgIcon::Warning))
        return;

    // 4. The stock row alone, committed at once in the edit transaction.
    db::Query::exec(dm->IBDatabase, dm->Tr_Edit, QStringLiteral(" delete from stok where ID =:PR_ID"),
                    {{QStringLiteral("PR_ID"), id}});
    // commitRetaining makes the delete permanent while Tr_Edit stays open for later edits.
    dm->Tr_Edit->commitRetaining();
    rereadList();
}

void TFrm_Stok_Liste::bt_depo_durumClick()
{
    // With no rows there is no focused stock whose warehouse status could be shown.
    if (!panel()->hasRows())
        return;
    // With no navigator in the context, the button does nothing.
    if (m_context.navigator)
        m_context.navigator->showWarehouseStatus(panel()->focusedId(), this);
}

void TFrm_Stok_Liste::bt_resimClick()
{
    if (!panel()->hasRows())
        return;
    // The viewer gets the list dataset itself, not a copy. It is a local dialog, so it is
    // destroyed once it closes.
    TFrm_Resim_Goster viewer(m_context, Tbl_Stok_Liste(), this);
    ui::Dialogs::exec(&viewer);
}

} // namespace kesif
