/*
 * Builds and drives the modal estimate card. Its general page holds the header fields, the line
 * commands, a scan box and the lines grid; its detail page holds the survey, offer and contract
 * fields. All of them are bound to Tbl_Kesif or Tbl_Kesif_Satir of the data module. Saving and
 * cancelling go through the estimate draft, and the static helpers prepare that draft before the
 * window is made. The flag m_storeLineEdits decides whether a grid edit is posted at once; the
 * commands that post or move rows turn it off for their own run, so that their writes do not
 * re-enter lineValueChanged.
 */
#include "estimates/tfrm_kesif.h"

#include "db/dataset.h"
#include "db/transaction.h"
#include "ui/buttons.h"
#include "ui/command.h"
#include "ui/windowframe.h"
#include "ui/datagrid.h"
#include "ui/dateedit.h"
#include "ui/dialogs.h"
#include "ui/enterastab.h"
#include "ui/fieldbinding.h"
#include "ui/lookupbox.h"
#include "winsupport/navigator.h"
#include "winsupport/rights.h"
#include "winsupport/tfrm_datamodule.h"
#include "winsupport/scanbox.h"
#include "winsupport/voucherdraft.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kesif {


namespace {

// Field names shared by the header, the lines and the lookup lists; kId is the key column of each
// lookup list.
const QString kId = QStringLiteral("ID");
const QString kTarih = QStringLiteral("TARIH");
const QString kSarfId = QStringLiteral("SARF_ID");

// Leaves a dataset that is already open as it is, since other windows may use the same lookup
// lists.
void openIfClosed(db::DataSet* ds)
{
    if (!ds->isOpen())
        ds->open();
}

} // namespace

void TFrm_Kesif::prepareNew(AppContext& context)
{
    // The new estimate starts with its date set to today, from the context's date function.
    context.dm->estimateDraft().startNew({{kTarih, context.today()}});
}

bool TFrm_Kesif::prepareEstimate(TFrm_DataModule& dm, qint64 id)
{
    // The draft's result is passed on unchanged, so a missing estimate reaches the caller as
    // false.
    return dm.estimateDraft().openExisting(id, EditMode::Edit);
}

int TFrm_Kesif::showCard(AppContext& context, QWidget* parent, OpenMode mode, const std::function<void()>& prepare,
                         const std::function<void()>& onSaved)
{
    // What prepare writes stays only once the window over it has opened.
    std::unique_ptr<TFrm_Kesif> card;
    // prepare runs before the window is built, so the window's bindings are made on the header
    // that prepare set up.
    context.dm->estimateDraft().command([&] {
        if (prepare)
            prepare();
        card = std::make_unique<TFrm_Kesif>(context, mode, parent);
    });
    // The card is the connection's context, so the slot is dropped along with the card when
    // showCard returns.
    if (onSaved)
        connect(card.get(), &CardWindow::saved, card.get(), onSaved);
    // Modal. The unique_ptr destroys the card after exec returns.
    return ui::Dialogs::exec(card.get());
}

// CardWindow is given Tr_Edit and the two estimate datasets. The lookup lists are opened before
// the pages are built, so the lookup boxes and the grid's consumption-place column are given open
// lists.
TFrm_Kesif::TFrm_Kesif(AppContext& context, OpenMode mode, QWidget* parent)
    : CardWindow(context, mode, context.dm->Tr_Edit, {context.dm->Tbl_Kesif, context.dm->Tbl_Kesif_Satir}, parent)
{
    // No title-bar buttons; the border still resizes it.
    ui::setTitleButtons(this, ui::TitleButtons::NoButtons, true);
    setObjectName(QStringLiteral("Frm_Kesif"));
    setWindowTitle(QStringLiteral("Keşif"));

    TFrm_DataModule* dm = m_context.dm;
    for (db::DataSet* ds : {dm->Tbl_Cari_Lkp, dm->Tbl_SarfYeri, dm->Tbl_Depo})
        openIfClosed(ds);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    m_pages->addTab(buildGeneralPage(), QStringLiteral("Genel Bilgiler"));
    m_pages->addTab(buildDetailPage(), QStringLiteral("Detay Bilgiler"));
    m_pages->setCurrentIndex(0);

    m_yeni = ui::commandButton(QStringLiteral("Yeni"), "bt_yeni", this, [this] { bt_yeniClick(); });
    m_kaydet = saveButton(this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_yeni);
    buttons->addWidget(m_kaydet);
    buttons->addWidget(cancelButton(this));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);

    // Each value change in a line runs lineValueChanged as a command. m_storeLineEdits is set only
    // after the window is built, so nothing written during construction is posted through this
    // path.
    connect(dm->Tbl_Kesif_Satir, &db::DataSet::valueChanged, this,
            [this] { ui::runCommand(this, [this] { lineValueChanged(); }); });
    m_storeLineEdits = true;

    // The grid keeps Enter for its own move to the next cell, instead of having it turned into Tab
    // by EnterAsTab.
    m_grid->setProperty(ui::EnterAsTab::KeepsEnterProperty, true);
    ui::EnterAsTab::install(this);
    // Resizable from its first size up, as the voucher window; the size the
    // user left it at comes back next time.
    setMinimumSize(784, 564);
    resizeToRememberedSize(m_grid);
}

TFrm_Kesif::~TFrm_Kesif()
{
    closeOnce();
}

QWidget* TFrm_Kesif::buildGeneralPage()
{
    TFrm_DataModule* dm = m_context.dm;
    db::DataSet* header = dm->Tbl_Kesif;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("ts_genel"));

    // date: a header date box that may be empty and takes today's date from the context's date
    // function.
    auto date = [&](const char* name, const QString& field) {
        auto* box = new ui::DateEdit(page);
        box->setObjectName(QString::fromLatin1(name));
        box->setAllowEmpty(true);
        box->setToday(m_context.today);
        ui::FieldBinding::bind(box, header, field);
        return box;
    };
    m_tarih = date("dt_tarih", kTarih);
    ui::DateEdit* baslangic = date("dt_baslangic", QStringLiteral("BASLANGIC"));
    ui::DateEdit* bitis = date("dt_bitis", QStringLiteral("BITIS"));
    auto* proje = new QLineEdit(page);
    proje->setObjectName(QStringLiteral("ed_proje"));
    ui::FieldBinding::bind(proje, header, QStringLiteral("PROJE"));

    // lookup: a box that lists a dataset by kId and shows the display field, bound to a header
    // field. A change of its key runs lc_cari_sarfChange.
    auto lookup = [&](const char* name, db::DataSet* list, const char* display, const QString& field) {
        auto* box = new ui::LookupBox(page);
        box->setObjectName(QString::fromLatin1(name));
        box->setListSource(list, kId, QString::fromLatin1(display));
        ui::FieldBinding::bind(box, header, field);
        // After the binding has written the key into the header.
        connect(box, &ui::LookupBox::keyChanged, this,
                [this] { ui::runCommand(this, [this] { lc_cari_sarfChange(); }); });
        return box;
    };
    // The accounts may be many: the box searches them as the user types.
    m_cari = ui::boundSearchLookup("lc_cari", dm->Tbl_Cari_Lkp, "CARI", "ID", "UNVANI", header, "CARI_ID", page);
    // The same handler that lookup() connects, so a change of either the account or the
    // consumption place runs lc_cari_sarfChange.
    connect(m_cari, &ui::LookupBox::keyChanged, this, [this] { ui::runCommand(this, [this] { lc_cari_sarfChange(); }); });
    m_sarfYeri = lookup("lc_sarf_yeri", dm->Tbl_SarfYeri, "SARFYERI", kSarfId);
    m_cariEkle = ui::plusButton("bt_cari_ekle", page);
    m_sarfYeriEkle = ui::plusButton("bt_sarf_yeri_ekle", page);
    ui::onClick(m_cariEkle, [this] { bt_cari_ekleClick(); });
    ui::onClick(m_sarfYeriEkle, [this] { bt_sarf_yeri_ekleClick(); });

    auto* fields = new QGridLayout;
    auto caption = [&](int row, int column, const QString& text) {
        fields->addWidget(new QLabel(text, page), row, column, Qt::AlignRight);
    };
    auto withPlus = [&](QWidget* box, QPushButton* plus) {
        auto* h = new QHBoxLayout;
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(box, 1);
        h->addWidget(plus);
        return h;
    };
    caption(0, 0, QStringLiteral("Tarihi :"));
    fields->addWidget(m_tarih, 0, 1, Qt::AlignLeft);
    caption(1, 0, QStringLiteral("Cari Hesap :"));
    fields->addLayout(withPlus(m_cari, m_cariEkle), 1, 1);
    caption(2, 0, QStringLiteral("Sarf Yeri :"));
    fields->addLayout(withPlus(m_sarfYeri, m_sarfYeriEkle), 2, 1);
    caption(0, 2, QStringLiteral("Başlangıç Tarihi :"));
    fields->addWidget(baslangic, 0, 3, Qt::AlignLeft);
    caption(1, 2, QStringLiteral("Bitiş Tarihi :"));
    fields->addWidget(bitis, 1, 3, Qt::AlignLeft);
    caption(2, 2, QStringLiteral("Proje Açıklama :"));
    fields->addWidget(proje, 2, 3);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);

    // The line commands.
    m_urunEkle = ui::commandButton(QStringLiteral("F5 - Ürün Ekle"), "bt_urun_ekle", page,
                                   [this] { bt_urun_ekleClick(); });
    m_urunSil = ui::commandButton(QStringLiteral("Ürün Sil"), "bt_urun_sil", page, [this] { bt_urun_silClick(); });
    m_barkodOkut = ui::commandButton(QStringLiteral("F10 - Barkod Okut"), "bt_barkod_okut", page,
                                     [this] { bt_barkod_okutClick(); });
    m_exceldenAktar = ui::commandButton(QStringLiteral("Excel'den Aktar"), "bt_excelden_aktar", page,
                                        [this] { bt_excelden_aktarClick(); });
    m_urunKarti = ui::commandButton(QStringLiteral("Ürün Kartı İncele"), "bt_urun_karti", page,
                                    [this] { bt_urun_kartiClick(); });
    QPushButton* excel = ui::commandButton(QStringLiteral("Excel'e Aktar >>"), "bt_excel_aktar", page,
                                           [this] { bt_excel_aktarClick(); });
    // One box for whatever the scanner sends (F9).
    m_scanBox = new ScanBox(*dm, dm->estimateDraft(), page);
    auto* bar = new QHBoxLayout;
    for (QPushButton* b : {m_urunEkle, m_urunSil, m_barkodOkut, m_exceldenAktar, m_urunKarti, excel})
        bar->addWidget(b);
    bar->addStretch();

    // The lines: what the estimate asks for on the left, scrolling; how far
    // it has been shipped in the band fixed at the right edge.
    m_grid = new ui::DataGrid(page);
    m_grid->setObjectName(QStringLiteral("grid_satir"));
    using K = ui::ColumnKind;
    // left: a column of the scrolling part that the user can sort by clicking its header.
    auto left = [](const char* field, const char* caption, K kind, int width) {
        return ui::gridColumn(QString::fromLatin1(field), QString::fromUtf8(caption), kind, width).sortableByHeader();
    };
    // right: a quantity column 95 wide in the band fixed at the right, not marked editable and
    // sortable by header.
    auto right = [](const char* field, const char* caption) {
        return ui::gridColumn(QString::fromLatin1(field), QString::fromUtf8(caption), K::Quantity, 95)
            .inBand(ui::Band::Right)
            .sortableByHeader();
    };
    // Shows SARFYERI from Tbl_SarfYeri for the line's SARF_ID and can be changed on each line,
    // though lc_cari_sarfChange writes the header's place over every line again.
    ui::GridColumn sarf = ui::gridColumn(kSarfId, QStringLiteral("Sarf Yeri"), K::Text, 110)
                              .withLookup(dm->Tbl_SarfYeri, kId, QStringLiteral("SARFYERI"))
                              .editableCell();
    // Only MIKTAR, the consumption place and ACIKLAMA are marked editable. The code and name
    // columns are also skipped by keyboard moves. The footer of the code column counts rows in the
    // given format.
    const QList<ui::GridColumn> columns{
        left("STOK_KODU", "Ürün Kodu", K::Text, 100)
            .skippedByKeyboard()
            .withFooter(ui::FooterKind::Count, QStringLiteral("Satır: ,0")),
        left("STOK_ADI", "Ürün Adı", K::Text, 180).skippedByKeyboard(),
        left("MIKTAR", "Miktar", K::Quantity, 70).editableCell(),
        left("BIRIM", "Birim", K::Text, 50),
        sarf,
        left("ACIKLAMA", "Açıklama", K::Text, 120).editableCell(),
        left("MARKA", "Marka", K::Text, 90),
        left("PR_NAME", "Ürün Grubu", K::Text, 100),
        right("GIDEN", "Sevk Edilen"),
        right("IADE", "İade Edilen"),
        right("KALAN", "Sevk Edilecek"),
        right("STOK_MEVCUT", "Stok Mevcut"),
        right("IHTIYAC", "İhtiyaç"),
    };
    // Money and quantities are shown with the data module's decimal formats.
    m_grid->setDataSet(dm->Tbl_Kesif_Satir, columns, dm->para_ondalik_format, dm->miktar_ondalik_format);
    m_grid->setEnterMovesToNextCell(true);
    // In view mode the grid is read-only from the start; FormShow disables the other inputs.
    m_grid->setReadOnly(isViewOnly());

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(fields);
    layout->addLayout(bar);
    layout->addWidget(m_scanBox);
    layout->addWidget(m_grid, 1);
    return page;
}

QWidget* TFrm_Kesif::buildDetailPage()
{
    db::DataSet* header = m_context.dm->Tbl_Kesif;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("ts_detay"));

    auto date = [&](QWidget* parent, const char* name, const char* field) {
        auto* box = new ui::DateEdit(parent);
        box->setObjectName(QString::fromLatin1(name));
        box->setAllowEmpty(true);
        box->setToday(m_context.today);
        ui::FieldBinding::bind(box, header, QString::fromLatin1(field));
        return box;
    };
    auto text = [&](QWidget* parent, const char* name, const char* field) {
        auto* box = new QLineEdit(parent);
        box->setObjectName(QString::fromLatin1(name));
        ui::FieldBinding::bind(box, header, QString::fromLatin1(field));
        return box;
    };
    // memo: a multi-line box that keeps both keys. Tab does not move focus, and the property makes
    // EnterAsTab leave Enter alone, so Enter adds a new line.
    auto memo = [&](QWidget* parent, const char* name, const char* field) {
        auto* box = new QPlainTextEdit(parent);
        box->setObjectName(QString::fromLatin1(name));
        box->setTabChangesFocus(false);
        box->setProperty(ui::EnterAsTab::KeepsEnterProperty, true);
        ui::FieldBinding::bind(box, header, QString::fromLatin1(field));
        return box;
    };
    auto check = [&](QWidget* parent, const char* name, const char* caption, const char* field) {
        auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
        box->setObjectName(QString::fromLatin1(name));
        ui::FieldBinding::bind(box, header, QString::fromLatin1(field));
        return box;
    };
    auto group = [&](const char* name, const char* caption) {
        auto* box = new QGroupBox(QString::fromUtf8(caption), page);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    // row: the caption goes right- and top-aligned into column 0, and the box goes into column 1
    // of the same row.
    auto row = [](QGridLayout* grid, QWidget* parent, int r, const char* caption, QWidget* box) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), parent), r, 0, Qt::AlignRight | Qt::AlignTop);
        grid->addWidget(box, r, 1);
    };

    QGroupBox* kesifBox = group("gb_kesif", " Keşif Bilgileri ");
    auto* k = new QGridLayout(kesifBox);
    // The check box has no caption label beside it; its own text serves as the caption.
    k->addWidget(check(kesifBox, "cb_kesif_gidildi", "Keşfe gidildi mi ?", "KESIF_GIDILDI"), 0, 1);
    row(k, kesifBox, 1, "Keşfe Gidilen Tarih:", date(kesifBox, "dt_kesif_gidis_tarihi", "KESIF_GIDIS_TARIHI"));
    row(k, kesifBox, 2, "Keşif Mühendisi :", text(kesifBox, "ed_kesif_muhendisi", "KESIF_MUHSENDISI"));
    row(k, kesifBox, 3, "Keşif Özet :", memo(kesifBox, "me_kesif_ozet", "KESIF_OZET"));
    row(k, kesifBox, 4, "Keşif Notu :", memo(kesifBox, "me_kesif_not", "KESIF_NOT"));

    QGroupBox* teklifBox = group("gb_teklif", " Teklif  Bilgileri ");
    auto* t = new QGridLayout(teklifBox);
    row(t, teklifBox, 0, "Teklif Tarihi :", date(teklifBox, "dt_teklif_tarihi", "TEKLIF_TARIHI"));
    row(t, teklifBox, 1, "Teklif No :", text(teklifBox, "ed_teklif_no", "TEKLIF_NO"));
    row(t, teklifBox, 2, "Teklifi Hazırlayan:", text(teklifBox, "ed_teklifi_hazirlayan", "TEKLIFI_HAZIRLAYAN"));
    // Row 3 takes the spare height, so the offer fields stay at the top of their group.
    t->setRowStretch(3, 1);

    QGroupBox* sozlesmeBox = group("gb_sozlesme", " Sözleşme Bilgileri ");
    auto* s = new QGridLayout(sozlesmeBox);
    s->addWidget(check(sozlesmeBox, "cb_sozlesme_yapildi", "Sözleşme yapıldı mi ?", "SOZLESME_YAPILDI"), 0, 1);
    row(s, sozlesmeBox, 1, "Sözleşme Tarihi", date(sozlesmeBox, "dt_sozlesme_tarihi", "SOZLESME_TARIHI"));
    row(s, sozlesmeBox, 2, "Sözleşme No :", text(sozlesmeBox, "ed_sozlesme_no", "SOZLESME_NO"));
    row(s, sozlesmeBox, 3, "Sözleşme Sorumlusu:", text(sozlesmeBox, "ed_sozlesme_sorumlusu", "SOZLESME_SORUMLUSU"));
    row(s, sozlesmeBox, 4, "Sözleşme Yeri :", text(sozlesmeBox, "ed_sozlesme_yeri", "SOZLESME_YERI"));
    row(s, sozlesmeBox, 5, "Sözleşme Notu :", memo(sozlesmeBox, "me_sozlesme_not", "SOZLESME_NOT"));

    auto* layout = new QGridLayout(page);
    // The survey group spans both rows of the left column; the offer and contract groups stack on
    // the right.
    layout->addWidget(kesifBox, 0, 0, 2, 1);
    layout->addWidget(teklifBox, 0, 1);
    layout->addWidget(sozlesmeBox, 1, 1);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    return page;
}

// ---- showing and closing ----

void TFrm_Kesif::showEvent(QShowEvent* event)
{
    CardWindow::showEvent(event);
    // FormShow runs only on the first show, after the base class has handled the event. Later
    // shows, such as a restore from minimised, do nothing here.
    if (!m_shown) {
        m_shown = true;
        ui::runCommand(this, [this] { FormShow(); });
    }
}

void TFrm_Kesif::FormShow()
{
    // The estimate date belongs to administrators.
    m_tarih->setEnabled(grants(*m_context.firma, Right::Yonetici) && !isViewOnly());
    // In view mode every input and command that writes is disabled, together with the whole detail
    // page. The grid was already made read-only when it was built.
    if (isViewOnly()) {
        for (QWidget* w : std::initializer_list<QWidget*>{m_cari, m_cariEkle, m_sarfYeri, m_sarfYeriEkle, m_urunEkle,
                                                          m_urunSil, m_barkodOkut, m_scanBox, m_exceldenAktar, m_yeni,
                                                          m_kaydet})
            w->setEnabled(false);
        m_pages->widget(1)->setEnabled(false);
    }
    // Focus goes to the date only when the user may change it.
    if (m_tarih->isEnabled())
        m_tarih->setFocus();
}

void TFrm_Kesif::FormClose()
{
    TFrm_DataModule* dm = m_context.dm;
    // Turned off first, so that no value change during the closing is posted by lineValueChanged.
    m_storeLineEdits = false;
    // The consumption places stay open for the other windows.
    for (db::DataSet* ds : {dm->Tbl_Kesif_Satir, dm->Tbl_Kesif, dm->Tbl_Depo, dm->Tbl_Cari_Lkp})
        ds->close();
    rememberSize();
}

void TFrm_Kesif::keyPressEvent(QKeyEvent* event)
{
    QPushButton* button = nullptr;
    // F5 and F10 press their command buttons only when those are enabled, so in view mode they do
    // nothing. F9 focuses the scan box under the same rule. Every other key goes to CardWindow.
    if (event->key() == Qt::Key_F5)
        button = m_urunEkle;
    else if (event->key() == Qt::Key_F10)
        button = m_barkodOkut;
    else if (event->key() == Qt::Key_F9) {
        if (m_scanBox->isEnabled())
            m_scanBox->focusBox();
        // F9 is consumed even when the scan box is disabled.
        return;
    }
    if (button) {
        if (button->isEnabled())
            button->click();
        return;
    }
    CardWindow::keyPressEvent(event);
}

// ---- helpers ----

void TFrm_Kesif::commitChanges()
{
    m_context.dm->estimateDraft().save();
}

void TFrm_Kesif::rollbackChanges()
{
    m_context.dm->estimateDraft().cancel();
}

bool TFrm_Kesif::hasLines() const
{
    const db::DataSet* lines = m_context.dm->Tbl_Kesif_Satir;
    // A closed lines dataset counts as having no lines.
    return lines->isOpen() && !lines->isEmpty();
}

void TFrm_Kesif::runLineWindow(const std::function<void()>& open)
{
    // Immediate posting is off while the other window runs, and the flag comes back when open
    // returns or throws. A line still in edit is posted first, so the other window works on stored
    // lines.
    const QScopedValueRollback<bool> quiet(m_storeLineEdits, false);
    db::DataSet* lines = m_context.dm->Tbl_Kesif_Satir;
    if (lines->isEditing())
        lines->post();
    open();
}

void TFrm_Kesif::lineValueChanged()
{
    if (!m_storeLineEdits)
        return;
    // Off during the post and the re-edit, whose own value changes would otherwise run this method
    // again.
    const QScopedValueRollback<bool> quiet(m_storeLineEdits, false);
    db::DataSet* lines = m_context.dm->Tbl_Kesif_Satir;
    if (!lines->isEditing())
        return;
    // Each grid change is stored at once, and the row goes straight back into edit so the user can
    // keep typing.
    lines->post();
    lines->edit();
}

// ---- commands ----

void TFrm_Kesif::lc_cari_sarfChange()
{
    TFrm_DataModule* dm = m_context.dm;
    db::DataSet* header = dm->Tbl_Kesif;
    // Only a choice in the box: not the box following another estimate.
    if (!m_storeLineEdits || isViewOnly() || !header->isEditing())
        return;
    // Posting stores the newly chosen key in the header before the lines are rewritten; edit then
    // keeps the header open for the user.
    const QScopedValueRollback<bool> quiet(m_storeLineEdits, false);
    header->post();
    header->edit();
    // Every line takes the estimate's place again, also when only the account changed.
    dm->estimateDraft().setOnEveryLine(kSarfId, header->value(kSarfId));
}

void TFrm_Kesif::bt_urun_ekleClick()
{
    // The three line windows go through runLineWindow, so a pending line edit is stored before
    // they add lines.
    runLineWindow([this] { m_context.navigator->pickStocks(StockPickTarget::Estimate, this); });
}

void TFrm_Kesif::bt_barkod_okutClick()
{
    runLineWindow([this] { m_context.navigator->scanBarcodes(StockPickTarget::Estimate, this); });
}

void TFrm_Kesif::bt_excelden_aktarClick()
{
    runLineWindow([this] { m_context.navigator->importLines(StockPickTarget::Estimate, this); });
}

void TFrm_Kesif::bt_urun_silClick()
{
    const QScopedValueRollback<bool> quiet(m_storeLineEdits, false);
    // The flag stays off while the draft deletes the line and the grid moves to another row.
    deleteCurrentLineAsked(m_context.dm->estimateDraft(), this, QStringLiteral("Silinecek kayıt bulunumadı !"));
}

void TFrm_Kesif::bt_urun_kartiClick()
{
    db::DataSet* lines = m_context.dm->Tbl_Kesif_Satir;
    // Without a current line there is no stock to open.
    if (!hasLines())
        return;
    const QScopedValueRollback<bool> quiet(m_storeLineEdits, false);
    if (lines->isEditing())
        lines->post();
    // STOK_ID of the current line, read after the post, with 0 as the default.
    m_context.navigator->editStock(lines->field(QStringLiteral("STOK_ID")).asInt(0), this);
    // Changed names, units and figures show at once.
    lines->reopen();
}

void TFrm_Kesif::bt_excel_aktarClick()
{
    m_grid->exportWithDialog(this);
}

void TFrm_Kesif::bt_cari_ekleClick()
{
    // The account card checks the add right and re-reads the accounts when it saves.
    m_context.navigator->newAccount(this);
}

void TFrm_Kesif::bt_sarf_yeri_ekleClick()
{
    // Adding a consumption place needs the add right. Tbl_SarfYeri is opened again afterwards if
    // it is closed, since the lookup box and the grid column list it.
    if (!hasRight(*m_context.firma, Right::Ekle, this))
        return;
    m_context.navigator->openLookupList(LookupKind::SarfYeri, this);
    openIfClosed(m_context.dm->Tbl_SarfYeri);
}

void TFrm_Kesif::bt_yeniClick()
{
    if (!hasRight(*m_context.firma, Right::Ekle, this))
        return;
    TFrm_DataModule* dm = m_context.dm;
    db::DataSet* header = dm->Tbl_Kesif;
    const QScopedValueRollback<bool> quiet(m_storeLineEdits, false);
    // Pending edits are written first. The lines are then posted before the header, so the
    // finished estimate is stored complete before the new one replaces it in the window.
    commitEditors();
    if (dm->Tbl_Kesif_Satir->isEditing())
        dm->Tbl_Kesif_Satir->post();
    if (header->isEditing())
        header->post();
    // The estimate so far stays pending in the same transaction.
    dm->estimateDraft().startNew({{kTarih, m_context.today()}});
    // Back to the general page, with focus on the date when it may be changed.
    m_pages->setCurrentIndex(0);
    if (m_tarih->isEnabled())
        m_tarih->setFocus();
}

} // namespace kesif
