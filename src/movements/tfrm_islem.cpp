/*
 * Edits one product entry/exit voucher: the header in Tbl_Islem, its lines in Tbl_Islem_Satir and
 * their serials in Tbl_SeriNo, all under the transaction Tr_Edit handed to CardWindow. The
 * constructor builds two pages and a bottom bar, and the first show runs FormShow to set what may
 * be edited. Header lookups are stored as soon as they change, and the warehouse and consumption
 * place are copied onto every line through m_draft. Each line edit is posted at once through
 * lineValueChanged, and m_storeLineEdits turns this off while the window itself writes lines or
 * runs a line window. Saving passes canSave, then m_draft.save; cancelling calls m_draft.cancel,
 * and FormClose closes the data sets.
 */
#include "movements/tfrm_islem.h"

#include "winsupport/rights.h"
#include "winsupport/tfrm_datamodule.h"
#include "winsupport/tfrm_datamodule_firma.h"
#include "winsupport/scanbox.h"
#include "winsupport/voucherdraft.h"
#include "core/decimal.h"
#include "core/numberformat.h"
#include "db/dberror.h"
#include "db/query.h"
#include "movements/tfrm_barkod_okut.h"
#include "movements/tfrm_cikis_serino.h"
#include "movements/tfrm_giris_serino.h"
#include "movements/tfrm_serino_okut.h"
#include "ui/buttons.h"
#include "ui/command.h"
#include "ui/datagrid.h"
#include "ui/dateedit.h"
#include "ui/dialogs.h"
#include "ui/enterastab.h"
#include "ui/fieldbinding.h"
#include "ui/formats.h"
#include "ui/lookupbox.h"
#include "winsupport/navigator.h"
#include "ui/windowframe.h"
#include "ui/treelist.h"
#include "winsupport/reports.h"
#include "winsupport/tfrm_datamodule_firma.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QMenu>
#include <QToolButton>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace kesif {

namespace {

// Column names read in several places; a non-null KESIF_ID on the header is what marks a voucher
// made for an estimate (see isEstimateVoucher).
const QString kTarih = QStringLiteral("TARIH");
const QString kSaat = QStringLiteral("SAAT");
const QString kGirisCikis = QStringLiteral("GIRIS_CIKIS");
const QString kDepoId = QStringLiteral("DEPO_ID");
const QString kSarfId = QStringLiteral("SARF_ID");
const QString kMiktar = QStringLiteral("MIKTAR");
const QString kKesifId = QStringLiteral("KESIF_ID");

} // namespace

// The card edits the three data sets in Tr_Edit; m_draft is the data module's voucher draft,
// through which lines are added, changed, spread and saved.
TFrm_Islem::TFrm_Islem(AppContext& context, OpenMode mode, QWidget* parent)
    : CardWindow(context, mode, context.dm->Tr_Edit,
                 {context.dm->Tbl_Islem, context.dm->Tbl_Islem_Satir, context.dm->Tbl_SeriNo}, parent)
    , m_draft(context.dm->voucherDraft())
{
    ui::setTitleButtons(this, ui::TitleButtons::NoButtons, true);
    setObjectName(QStringLiteral("Frm_Islem"));
    setWindowTitle(QStringLiteral("Ürün Giriş/Çıkış"));
    // Resizable from its first size up (the lines grow with it); the size the
    // user left it at comes back next time.
    setMinimumSize(784, 584);

    TFrm_DataModule* dm = m_context.dm;
    // Opens the lists that the lookups, grid columns and serial windows read. A list already open
    // is left alone, so its rows and position stay as they are.
    for (db::DataSet* ds : {dm->Tbl_Islem_Tipi, dm->Tbl_Depo, dm->Tbl_Cari_Lkp, dm->Tbl_SarfYeri, dm->Tbl_Giris_SeriNo,
                            dm->Tbl_Cikis_SeriNo, dm->Tbl_SeriNo}) {
        if (!ds->isOpen())
            ds->open();
    }

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    m_pages->addTab(buildGeneralPage(), QStringLiteral("Genel Bilgiler"));
    m_pages->addTab(buildDetailPage(), QStringLiteral("Detay Bilgiler"));
    m_pages->setCurrentIndex(0);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addWidget(buildBottomBar());

    // Every change to a line value goes through runCommand to lineValueChanged. Storing is
    // switched on only after this connection and the pages exist.
    connect(dm->Tbl_Islem_Satir, &db::DataSet::valueChanged, this,
            [this](const QString& field) { ui::runCommand(this, [this, field] { lineValueChanged(field); }); });
    m_storeLineEdits = true;

    // The grid keeps Enter for moving to its next cell (setEnterMovesToNextCell below), while
    // EnterAsTab handles Enter in the rest of the window.
    m_grid->setProperty(ui::EnterAsTab::KeepsEnterProperty, true);
    ui::EnterAsTab::install(this);
    resizeToRememberedSize(m_grid);
}

TFrm_Islem::~TFrm_Islem()
{
    closeOnce();
}

QWidget* TFrm_Islem::buildGeneralPage()
{
    TFrm_DataModule* dm = m_context.dm;
    db::DataSet* header = dm->Tbl_Islem;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("ts_genel"));

    // The date editor gets its idea of today from the context's today function rather than the
    // system clock.
    m_tarih = new ui::DateEdit(page);
    m_tarih->setObjectName(QStringLiteral("dt_tarih"));
    m_tarih->setToday(m_context.today);
    ui::FieldBinding::bind(m_tarih, header, kTarih);
    m_saat = new QTimeEdit(page);
    m_saat->setObjectName(QStringLiteral("te_saat"));
    ui::Formats::setOwnDisplayFormat(m_saat, QStringLiteral("HH:mm"));
    // The filter lets Delete clear the time to null (see eventFilter).
    m_saat->installEventFilter(this);
    ui::FieldBinding::bind(m_saat, header, kSaat);

    m_evrakNo = new QLineEdit(page);
    m_evrakNo->setObjectName(QStringLiteral("ed_evrak_no"));
    ui::FieldBinding::bind(m_evrakNo, header, QStringLiteral("EVRAK_NO"));

    // Builds a LookupBox that lists a data set's ID with one display field and binds the chosen ID
    // to a header field.
    auto lookup = [&](const char* name, db::DataSet* list, const char* display, const QString& field) {
        auto* box = new ui::LookupBox(page);
        box->setObjectName(QString::fromLatin1(name));
        box->setListSource(list, QStringLiteral("ID"), QString::fromLatin1(display));
        ui::FieldBinding::bind(box, header, field);
        return box;
    };
    // The accounts may be many: the box searches them as the user types.
    m_cari = ui::boundSearchLookup("lc_cari", dm->Tbl_Cari_Lkp, "CARI", "ID", "UNVANI", header, "CARI_ID", page);
    m_islemTipi = lookup("lc_islem_tipi", dm->Tbl_Islem_Tipi, "ISLEM_TIPI", QStringLiteral("ISLEM_TIPI_ID"));
    m_sarfYeri = lookup("lc_sarf_yeri", dm->Tbl_SarfYeri, "SARFYERI", kSarfId);
    m_depo = lookup("lc_depo", dm->Tbl_Depo, "DEPO_ADI", kDepoId);
    m_girisCikis = new QComboBox(page);
    m_girisCikis->setObjectName(QStringLiteral("cb_giris_cikis"));
    // Each item carries its directionCode, so the binding writes that code into GIRIS_CIKIS, and
    // directionOf reads it back in headerDirection.
    m_girisCikis->addItem(QStringLiteral("Ürün Giriş"), directionCode(Direction::Entry));
    m_girisCikis->addItem(QStringLiteral("Ürün Çıkış"), directionCode(Direction::Exit));
    ui::FieldBinding::bind(m_girisCikis, header, kGirisCikis);

    m_cariEkle = ui::plusButton("bt_cari_ekle", page);
    m_islemTipiEkle = ui::plusButton("bt_islem_tipi_ekle", page);
    m_sarfYeriEkle = ui::plusButton("bt_sarf_yeri_ekle", page);
    m_depoEkle = ui::plusButton("bt_depo_ekle", page);
    ui::onClick(m_cariEkle, [this] { bt_cari_ekleClick(); });
    ui::onClick(m_islemTipiEkle, [this] { bt_islem_tipi_ekleClick(); });
    ui::onClick(m_sarfYeriEkle, [this] { bt_sarf_yeri_ekleClick(); });
    ui::onClick(m_depoEkle, [this] { bt_depo_ekleClick(); });
    // Each lookup change is stored at once by its handler; a change while viewing is ignored
    // there.
    connect(m_islemTipi, &ui::LookupBox::keyChanged, this, [this] { ui::runCommand(this, [this] { lc_islem_tipiChange(); }); });
    connect(m_depo, &ui::LookupBox::keyChanged, this, [this] { ui::runCommand(this, [this] { lc_depoChange(); }); });
    connect(m_sarfYeri, &ui::LookupBox::keyChanged, this, [this] { ui::runCommand(this, [this] { lc_sarf_yeriChange(); }); });
    // activated fires only when the user picks an item, so refreshing the binding does not store
    // the direction again.
    connect(m_girisCikis, &QComboBox::activated, this, [this] { ui::runCommand(this, [this] { cb_giris_cikisChange(); }); });

    auto* fields = new QGridLayout;
    auto caption = [&](int row, int column, const QString& text) {
        fields->addWidget(new QLabel(text, page), row, column, Qt::AlignRight);
    };
    // Puts a box beside its plus button, with the box taking the spare width; a null button is
    // left out.
    auto withPlus = [&](QWidget* box, QPushButton* plus) {
        auto* h = new QHBoxLayout;
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(box, 1);
        if (plus)
            h->addWidget(plus);
        return h;
    };
    // Captions sit in columns 0 and 2 and their fields in columns 1 and 3: date, number, account
    // and type on the left, direction, place and warehouse on the right.
    caption(0, 0, QStringLiteral("Evrak Tarihi :"));
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(m_tarih);
    dateRow->addWidget(m_saat);
    dateRow->addStretch();
    fields->addLayout(dateRow, 0, 1);
    caption(1, 0, QStringLiteral("Evrak No :"));
    fields->addWidget(m_evrakNo, 1, 1);
    caption(2, 0, QStringLiteral("Cari Hesap :"));
    fields->addLayout(withPlus(m_cari, m_cariEkle), 2, 1);
    caption(3, 0, QStringLiteral("İşlem Tipi :"));
    fields->addLayout(withPlus(m_islemTipi, m_islemTipiEkle), 3, 1);
    caption(0, 2, QStringLiteral("Giriş/Çıkış :"));
    fields->addWidget(m_girisCikis, 0, 3);
    caption(1, 2, QStringLiteral("Sarf Yeri :"));
    fields->addLayout(withPlus(m_sarfYeri, m_sarfYeriEkle), 1, 3);
    caption(2, 2, QStringLiteral("Depo :"));
    fields->addLayout(withPlus(m_depo, m_depoEkle), 2, 3);

    // The bar of line commands with the direction.
    m_bar = new QFrame(page);
    m_bar->setObjectName(QStringLiteral("pn_yon"));
    m_bar->setAutoFillBackground(true);
    m_urunEkle = ui::commandButton(QStringLiteral("F5 - Ürün Ekle"), "bt_urun_ekle", m_bar);
    m_urunSil = ui::commandButton(QStringLiteral("Ürün Sil"), "bt_urun_sil", m_bar);
    m_barkodOkut = ui::commandButton(QStringLiteral("F10 - Barkod Okut"), "bt_barkod_okut", m_bar);
    m_yon = new QLabel(m_bar);
    m_yon->setObjectName(QStringLiteral("lb_yon"));
    m_yon->setAlignment(Qt::AlignCenter);
    m_seriNo = ui::commandButton(QStringLiteral("Seri No"), "bt_seri_no", m_bar);
    m_seriNoOkut = ui::commandButton(QStringLiteral("F11 - Seri No Okut"), "bt_seri_no_okut", m_bar);
    auto* barLayout = new QHBoxLayout(m_bar);
    for (QWidget* w : {static_cast<QWidget*>(m_urunEkle), static_cast<QWidget*>(m_urunSil),
                       static_cast<QWidget*>(m_barkodOkut)})
        barLayout->addWidget(w);
    barLayout->addWidget(m_yon, 1);
    barLayout->addWidget(m_seriNo);
    barLayout->addWidget(m_seriNoOkut);
    ui::onClick(m_urunEkle, [this] { bt_urun_ekleClick(); });
    ui::onClick(m_urunSil, [this] { bt_urun_silClick(); });
    ui::onClick(m_barkodOkut, [this] { bt_barkod_okutClick(); });
    ui::onClick(m_seriNo, [this] { bt_seri_noClick(); });
    ui::onClick(m_seriNoOkut, [this] { bt_seri_no_okutClick(); });
    // One box for whatever the scanner sends (F9).
    m_scanBox = new ScanBox(*dm, m_draft, page);

    // The lines.
    m_grid = new ui::DataGrid(page);
    m_grid->setObjectName(QStringLiteral("grid_satir"));
    // The keyboard passes by the columns the user does not edit.
    auto shown = [](const char* field, const char* caption, ui::ColumnKind kind, int width) {
        return ui::gridColumn(QString::fromLatin1(field), QString::fromUtf8(caption), kind, width).skippedByKeyboard();
    };
    auto edited = [](const char* field, const char* caption, ui::ColumnKind kind, int width) {
        return ui::gridColumn(QString::fromLatin1(field), QString::fromUtf8(caption), kind, width).editableCell();
    };
    // Reached by the keyboard always, edited except on an estimate voucher (it keeps its estimate's place).
    ui::GridColumn sarf = ui::gridColumn(QStringLiteral("SARF_ID"), QStringLiteral("Sarf Yeri"))
                              .withLookup(dm->Tbl_SarfYeri, QStringLiteral("ID"), QStringLiteral("SARFYERI"));
    // The header is read as it stands when the window is built, so the voucher must already be
    // loaded for the place column to lock on an estimate voucher.
    if (!isEstimateVoucher())
        sarf.editableCell();
    // The code column's footer counts lines and the amount column's footer sums TUTAR, which is
    // shown only and not typed.
    const QList<ui::GridColumn> columns{
        shown("STOK_KODU", "Ürün Kodu", ui::ColumnKind::Text, 100)
            .withFooter(ui::FooterKind::Count, QStringLiteral("Satır: ,0")),
        shown("STOK_ADI", "Ürün Adı", ui::ColumnKind::Text, 200),
        edited("MIKTAR", "Miktar", ui::ColumnKind::Quantity, 70),
        shown("BIRIM", "Birim", ui::ColumnKind::Text, 60),
        sarf,
        edited("DEPO_ID", "Depo", ui::ColumnKind::Text, 100)
            .withLookup(dm->Tbl_Depo, QStringLiteral("ID"), QStringLiteral("DEPO_ADI")),
        edited("FIYAT", "Birim Fiyat", ui::ColumnKind::Money, 80),
        shown("TUTAR", "Tutar", ui::ColumnKind::Number, 90)
            .withDecimals(2)
            .withFooter(ui::FooterKind::Sum, QStringLiteral(",0.00")),
    };
    // Money and quantity cells use the data module's decimal formats, the same ones
    // checkEstimateQuantity uses for its message.
    m_grid->setDataSet(dm->Tbl_Islem_Satir, columns, dm->para_ondalik_format, dm->miktar_ondalik_format);
    m_grid->setEnterMovesToNextCell(true);
    // The current cell's editor is open, as the clerk clicks or moves.
    m_grid->setEditorAlwaysShown(true);
    // In view mode no cell can be edited, in addition to the buttons FormShow disables.
    m_grid->setReadOnly(isViewOnly());

    // The names and the line commands under the grid.
    auto nameBox = [&](const char* name, const char* field) {
        auto* box = new QComboBox(page);
        box->setObjectName(QString::fromLatin1(name));
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        ui::FieldBinding::bind(box, header, QString::fromLatin1(field));
        // The box keeps the focus for its line edit, so leaving it is seen on the box.
        box->installEventFilter(this);
        return box;
    };
    m_teslimEdenBox = nameBox("cb_teslim_eden", "TESLIM_EDEN");
    m_teslimAlanBox = nameBox("cb_teslim_alan", "TESLIM_ALAN");
    m_excelAktar = ui::commandButton(QStringLiteral("Excel'den Aktar"), "bt_excel_aktar", page,
                                     [this] { bt_excel_aktarClick(); });
    m_urunKarti = ui::commandButton(QStringLiteral("Ürün Kartı İncele"), "bt_urun_karti", page);
    ui::onClick(m_urunKarti, [this] { bt_urun_kartiClick(); });
    auto* names = new QHBoxLayout;
    names->addWidget(new QLabel(QStringLiteral("Teslim Eden :"), page));
    names->addWidget(m_teslimEdenBox, 1);
    names->addWidget(new QLabel(QStringLiteral("Teslim Alan :"), page));
    names->addWidget(m_teslimAlanBox, 1);
    names->addWidget(m_excelAktar);
    names->addWidget(m_urunKarti);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(fields);
    layout->addWidget(m_bar);
    layout->addWidget(m_scanBox);
    layout->addWidget(m_grid, 1);
    layout->addLayout(names);
    return page;
}

// The delivery details page: two dates, a way and a place of delivery, and notes, all bound to the
// header; FormShow disables the whole page in view mode.
QWidget* TFrm_Islem::buildDetailPage()
{
    db::DataSet* header = m_context.dm->Tbl_Islem;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("ts_detay"));
    auto* layout = new QGridLayout(page);
    auto date = [&](const char* name, const char* field) {
        auto* edit = new ui::DateEdit(page);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setToday(m_context.today);
        ui::FieldBinding::bind(edit, header, QString::fromLatin1(field));
        return edit;
    };
    auto memo = [&](const char* name, const char* field) {
        auto* edit = new QPlainTextEdit(page);
        edit->setObjectName(QString::fromLatin1(name));
        // Tab types into the memo instead of moving on, so delivery place and notes can hold tab
        // characters.
        edit->setTabChangesFocus(false);
        ui::FieldBinding::bind(edit, header, QString::fromLatin1(field));
        return edit;
    };
    auto* sekli = new QLineEdit(page);
    sekli->setObjectName(QStringLiteral("ed_teslim_sekli"));
    ui::FieldBinding::bind(sekli, header, QStringLiteral("TESLIM_SEKLI"));
    layout->addWidget(new QLabel(QStringLiteral("Gönderim Tarihi :"), page), 0, 0, Qt::AlignRight);
    layout->addWidget(date("dt_gonderim_tarihi", "GONDERIM_TARIHI"), 0, 1, Qt::AlignLeft);
    layout->addWidget(new QLabel(QStringLiteral("Teslim Tarihi :"), page), 1, 0, Qt::AlignRight);
    layout->addWidget(date("dt_teslim_tarihi", "TESLIM_TARIHI"), 1, 1, Qt::AlignLeft);
    layout->addWidget(new QLabel(QStringLiteral("Teslim Şekli :"), page), 2, 0, Qt::AlignRight);
    layout->addWidget(sekli, 2, 1);
    layout->addWidget(new QLabel(QStringLiteral("Teslim Yeri :"), page), 3, 0, Qt::AlignRight | Qt::AlignTop);
    layout->addWidget(memo("me_teslim_yeri", "TESLIM_YERI"), 3, 1);
    layout->addWidget(new QLabel(QStringLiteral("Notlar :"), page), 4, 0, Qt::AlignRight | Qt::AlignTop);
    layout->addWidget(memo("me_notlar", "NOTLAR"), 4, 1);
    // The notes row takes the page's spare height.
    layout->setRowStretch(4, 1);
    return page;
}

QWidget* TFrm_Islem::buildBottomBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pn_alt"));
    m_yeni = ui::commandButton(QStringLiteral("Yeni"), "bt_yeni", bar);
    // A red banner that stays hidden until FormShow finds an estimate voucher.
    m_kesifBanner = new QLabel(QStringLiteral("KEŞİF İŞLEMİ"), bar);
    m_kesifBanner->setObjectName(QStringLiteral("lb_kesif"));
    m_kesifBanner->setAlignment(Qt::AlignCenter);
    m_kesifBanner->setAutoFillBackground(true);
    QPalette red = m_kesifBanner->palette();
    red.setColor(QPalette::Window, QColor(221, 0, 6));
    red.setColor(QPalette::WindowText, Qt::white);
    m_kesifBanner->setPalette(red);
    m_kesifBanner->setVisible(false);
    m_kaydet = saveButton(bar);
    QPushButton* iptal = cancelButton(bar);
    // "Yazdır" and "Çıktı Tasarla", each with "Fiş", "Üretim" and "Seri No".
    const auto printMenu = [this, bar](const QString& caption, const char* name, bool design) {
        auto* button = new QToolButton(bar);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(caption);
        button->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(button);
        menu->setObjectName(QStringLiteral("mn_") + QString::fromLatin1(name).mid(3));
        const std::pair<const char*, VoucherReport> items[] = {
            {"Fiş", VoucherReport::Fis}, {"Üretim", VoucherReport::Uretim}, {"Seri No", VoucherReport::SeriNo}};
        for (const auto& [text, report] : items) {
            QAction* action = menu->addAction(QString::fromUtf8(text));
            // A plain copy for the lambda, because structured bindings cannot be captured before
            // C++20.
            const VoucherReport which = report;
            ui::onTriggered(action, this, [this, which, design] { printVoucher(which, design); });
        }
        button->setMenu(menu);
        return button;
    };
    m_yazdir = printMenu(QStringLiteral("Yazdır"), "bt_yazdir", false);
    m_tasarla = printMenu(QStringLiteral("Çıktı Tasarla"), "bt_cikti_tasarla", true);
    ui::onClick(m_yeni, [this] { bt_yeniClick(); });
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_yeni);
    layout->addWidget(m_yazdir);
    layout->addWidget(m_tasarla);
    layout->addStretch();
    layout->addWidget(m_kesifBanner, 1);
    layout->addStretch();
    layout->addWidget(m_kaydet);
    layout->addWidget(iptal);
    return bar;
}

// ---- showing and closing ----

void TFrm_Islem::showEvent(QShowEvent* event)
{
    // FormShow runs on the first show only; hiding and showing the window again does not repeat
    // it.
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

// Sets what may be edited once the voucher is loaded, in this order. Later steps only disable
// more, so a control that view mode disabled is never enabled again.
void TFrm_Islem::FormShow()
{
    // 1. The name lists.
    m_teslimEden.load(m_context.settingsPath(QStringLiteral("TeslimEden.ini")));
    m_teslimAlan.load(m_context.settingsPath(QStringLiteral("TeslimAlan.ini")));
    fillNameBox(m_teslimEdenBox, m_teslimEden);
    fillNameBox(m_teslimAlanBox, m_teslimAlan);
    // 2. View mode: nothing that writes.
    if (isViewOnly()) {
        for (QWidget* w : {m_urunEkle, m_urunSil, m_barkodOkut, m_kaydet, m_yeni, m_excelAktar, m_seriNoOkut})
            w->setEnabled(false);
        m_scanBox->setEnabled(false);
        for (QWidget* w : std::initializer_list<QWidget*>{m_evrakNo, m_cari, m_islemTipi, m_girisCikis, m_sarfYeri,
                                                          m_depo, m_teslimEdenBox, m_teslimAlanBox})
            w->setEnabled(false);
        m_pages->widget(1)->setEnabled(false);
    }
    // 3. The direction bar.
    showDirection(true);
    // 4. Date and time belong to administrators.
    const bool admin = grants(*m_context.firma, Right::Yonetici) && !isViewOnly();
    m_tarih->setEnabled(admin);
    m_saat->setEnabled(admin);
    // 5. An estimate voucher keeps its estimate's account, direction and place.
    if (isEstimateVoucher()) {
        m_kesifBanner->setVisible(true);
        for (QWidget* w : {static_cast<QWidget*>(m_cari), static_cast<QWidget*>(m_cariEkle),
                           static_cast<QWidget*>(m_girisCikis), static_cast<QWidget*>(m_sarfYeri),
                           static_cast<QWidget*>(m_sarfYeriEkle), static_cast<QWidget*>(m_urunEkle),
                           static_cast<QWidget*>(m_barkodOkut), static_cast<QWidget*>(m_excelAktar),
                           static_cast<QWidget*>(m_scanBox)})
            w->setEnabled(false);
    }
    // When the date is locked, focus is left where Qt puts it.
    if (m_tarih->isEnabled())
        m_tarih->setFocus();
}

// Refills a name box without losing what it shows. Committing first writes the typed text to its
// field; blocked signals keep clear and addItems from writing the field back; index -1 and then
// setEditText show the text again.
void TFrm_Islem::fillNameBox(QComboBox* box, const IslemNameList& list)
{
    // What was typed is written first: new items show the stored value again.
    if (ui::FieldBinding* binding = ui::FieldBinding::bindingOf(box))
        binding->commit();
    const QString text = box->currentText();
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(list.names());
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

// Storing is switched off first, so closing the lines does not post through lineValueChanged. The
// serial tables close before the lines, and the lines before the header.
void TFrm_Islem::FormClose()
{
    TFrm_DataModule* dm = m_context.dm;
    m_storeLineEdits = false;
    for (db::DataSet* ds : {dm->Tbl_Giris_SeriNo, dm->Tbl_Cikis_SeriNo, dm->Tbl_SeriNo, dm->Tbl_Islem_Satir,
                            dm->Tbl_Islem, dm->Tbl_Islem_Tipi, dm->Tbl_Depo, dm->Tbl_Cari_Lkp, dm->Tbl_SarfYeri})
        ds->close();
    rememberSize();
}

// ---- helpers ----

bool TFrm_Islem::isEstimateVoucher() const
{
    const db::DataSet* header = m_context.dm->Tbl_Islem;
    return header->isOpen() && !header->isEmpty() && !header->value(kKesifId).isNull();
}

// Empty when GIRIS_CIKIS holds no known code.
std::optional<Direction> TFrm_Islem::headerDirection() const
{
    return directionOf(m_context.dm->Tbl_Islem->value(kGirisCikis));
}

bool TFrm_Islem::hasLines() const
{
    const db::DataSet* lines = m_context.dm->Tbl_Islem_Satir;
    return lines->isOpen() && !lines->isEmpty();
}

// An exit shows "( Ürün Çıkış İşlemi )" on a red bar in button text colour; an entry, or an
// unknown direction, shows the entry text in Light colour on a Dark bar. Without colourBar the bar
// keeps its colour.
void TFrm_Islem::showDirection(bool colourBar)
{
    const bool exit = headerDirection() == Direction::Exit;
    m_yon->setText(exit ? QStringLiteral("( Ürün Çıkış İşlemi )") : QStringLiteral("( Ürün Giriş İşlemi )"));
    QPalette text = m_yon->palette();
    text.setColor(QPalette::WindowText, palette().color(exit ? QPalette::ButtonText : QPalette::Light));
    m_yon->setPalette(text);
    if (colourBar) {
        QPalette bar = m_bar->palette();
        bar.setColor(QPalette::Window, exit ? QColor(221, 0, 6) : palette().color(QPalette::Dark));
        m_bar->setPalette(bar);
    }
}

// Writes every bound editor to the header, posts the row if it is being edited and opens it again,
// so the header is always left in edit mode for the next change.
void TFrm_Islem::storeHeader()
{
    db::DataSet* header = m_context.dm->Tbl_Islem;
    ui::FieldBinding::commitAll(this);
    if (header->isEditing())
        header->post();
    header->edit();
}

// Copies the header's value of field onto every line through the draft, with storing off so the
// line posts from each change are not repeated; closed lines are skipped.
void TFrm_Islem::spreadToLines(const QString& field)
{
    db::DataSet* lines = m_context.dm->Tbl_Islem_Satir;
    if (!lines->isOpen())
        return;
    const QScopedValueRollback<bool> quiet(m_storeLineEdits, false);
    m_draft.setOnEveryLine(field, m_context.dm->Tbl_Islem->value(field));
}

// Posts the current line so the window about to run sees it, and keeps storing off while that
// window adds or changes lines; the rollback restores the flag afterwards.
void TFrm_Islem::runLineWindow(const std::function<void()>& open)
{
    const QScopedValueRollback<bool> quiet(m_storeLineEdits, false);
    db::DataSet* lines = m_context.dm->Tbl_Islem_Satir;
    if (lines->isEditing())
        lines->post();
    open();
}

// ---- immediate stores ----

void TFrm_Islem::lc_islem_tipiChange()
{
    if (isViewOnly())
        return;
    m_context.dm->Tbl_Islem->setValue(QStringLiteral("ISLEM_TIPI_ID"), m_islemTipi->keyValue());
    storeHeader();
}

// Only the header and the bar's text change; the lines are not touched and the bar keeps its
// colour.
void TFrm_Islem::cb_giris_cikisChange()
{
    if (isViewOnly())
        return;
    // The lines keep the direction they were made with.
    m_context.dm->Tbl_Islem->setValue(kGirisCikis, m_girisCikis->currentData());
    storeHeader();
    showDirection(false);
}

// The new warehouse goes onto the header and then onto every existing line.
void TFrm_Islem::lc_depoChange()
{
    if (isViewOnly())
        return;
    m_context.dm->Tbl_Islem->setValue(kDepoId, m_depo->keyValue());
    storeHeader();
    spreadToLines(kDepoId);
}

// The new consumption place goes onto the header and then onto every existing line.
void TFrm_Islem::lc_sarf_yeriChange()
{
    if (isViewOnly())
        return;
    m_context.dm->Tbl_Islem->setValue(kSarfId, m_sarfYeri->keyValue());
    storeHeader();
    spreadToLines(kSarfId);
}

// Posts the line at once and reopens it for editing. The rollback keeps the post and edit from
// re-entering through valueChanged, and a quantity change (the field name compared without case)
// is checked against the estimate.
void TFrm_Islem::lineValueChanged(const QString& field)
{
    if (!m_storeLineEdits)
        return;
    const QScopedValueRollback<bool> quiet(m_storeLineEdits, false);
    db::DataSet* lines = m_context.dm->Tbl_Islem_Satir;
    lines->post();
    lines->edit();
    if (field.compare(kMiktar, Qt::CaseInsensitive) == 0)
        checkEstimateQuantity();
}

// Runs only on an exit voucher for an estimate. For example, with 5 left on the estimate and 8
// typed, the clerk is asked whether to ship more than the estimate. Yes keeps 8; No sets the line
// back to 5. Typing 5 asks nothing, because it is not greater.
void TFrm_Islem::checkEstimateQuantity()
{
    TFrm_DataModule* dm = m_context.dm;
    if (!isEstimateVoucher() || headerDirection() != Direction::Exit)
        return;
    db::DataSet* lines = dm->Tbl_Islem_Satir;
    const Decimal kalan = m_draft.remainingOnEstimate(lines->value(QStringLiteral("STOK_ID")));
    // A quantity that cannot be read counts as a default Decimal.
    const Decimal miktar = lines->field(kMiktar).asDecimal(Decimal());
    if (!(miktar > kalan))
        return;
    const QString text = QStringLiteral("%1 keşif miktarından fazla çıkış yapılsın mı ?")
                             .arg(dm->miktar_ondalik_format->format(miktar));
    if (ui::Dialogs::ask(this, QStringLiteral("Bilgi"), text, ui::MsgIcon::Information))
        return;
    // Storing is still off here (set by lineValueChanged), so writing the remaining amount does
    // not start another check.
    m_draft.setOnCurrentLine(kMiktar, QVariant::fromValue(kalan));
    lines->edit();
}

// The name the user left in the box moves to the top of its list, and the box is refilled to show
// the new order.
void TFrm_Islem::cb_teslim_edenExit()
{
    m_teslimEden.promote(m_teslimEdenBox->currentText());
    fillNameBox(m_teslimEdenBox, m_teslimEden);
}

void TFrm_Islem::cb_teslim_alanExit()
{
    m_teslimAlan.promote(m_teslimAlanBox->currentText());
    fillNameBox(m_teslimAlanBox, m_teslimAlan);
}

// Delete on the enabled time editor sets SAAT to null, refreshes the editor from the field and
// consumes the key.
bool TFrm_Islem::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_saat && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete && m_saat->isEnabled()) {
        m_context.dm->Tbl_Islem->setValue(kSaat, QVariant());
        if (ui::FieldBinding* binding = ui::FieldBinding::bindingOf(m_saat))
            binding->refresh();
        return true;
    }
    // The box's own drop-down taking the focus does not leave the box.
    if (event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        if (watched == m_teslimEdenBox)
            cb_teslim_edenExit();
        else if (watched == m_teslimAlanBox)
            cb_teslim_alanExit();
    }
    return QDialog::eventFilter(watched, event);
}

// F5, F10 and F11 click their buttons only when the buttons are enabled, and the key is consumed
// even when they are not. F9 moves to the scan box only when it is enabled.
void TFrm_Islem::keyPressEvent(QKeyEvent* event)
{
    QPushButton* button = nullptr;
    switch (event->key()) {
    case Qt::Key_F5: button = m_urunEkle; break;
    case Qt::Key_F10: button = m_barkodOkut; break;
    case Qt::Key_F11: button = m_seriNoOkut; break;
    case Qt::Key_F9:
        if (m_scanBox->isEnabled())
            m_scanBox->focusBox();
        return;
    default: break;
    }
    if (button) {
        if (button->isEnabled())
            button->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- commands ----

void TFrm_Islem::bt_urun_ekleClick()
{
    // The stock picker adds its choices to this voucher's lines while storing is off.
    runLineWindow([this] { m_context.navigator->pickStocks(StockPickTarget::Voucher, this); });
}

void TFrm_Islem::bt_barkod_okutClick()
{
    // The scan window lives on the stack and runs modally inside runLineWindow, so the current
    // line is posted before it opens.
    TFrm_Barkod_Okut window(m_context, StockPickTarget::Voucher, this);
    runLineWindow([&window] { ui::Dialogs::exec(&window); });
}

void TFrm_Islem::bt_seri_no_okutClick()
{
    TFrm_SeriNo_Okut window(m_context, this);
    runLineWindow([&window] { ui::Dialogs::exec(&window); });
}

// With no lines there is nothing to attach serials to. The window is chosen by the current line's
// own GIRIS_CIKIS, not the header's. An exit opens the exit serials window; any other value opens
// the entry one.
void TFrm_Islem::bt_seri_noClick()
{
    if (!hasLines()) {
        ui::Dialogs::information(this, QStringLiteral("Kayıt bulunamadı !"));
        return;
    }
    if (directionOf(m_context.dm->Tbl_Islem_Satir->value(kGirisCikis)) == Direction::Exit) {
        TFrm_Cikis_SeriNo window(m_context, this);
        runLineWindow([&window] { ui::Dialogs::exec(&window); });
    } else {
        TFrm_Giris_SeriNo window(m_context, this);
        runLineWindow([&window] { ui::Dialogs::exec(&window); });
    }
}

void TFrm_Islem::bt_urun_silClick()
{
    // Storing is off while the line is removed, so the value changes this causes are not posted as
    // edits.
    const QScopedValueRollback<bool> quiet(m_storeLineEdits, false);
    deleteCurrentLineAsked(m_draft, this, QStringLiteral("Silinecek kayıt bulunamadı !"));
}

void TFrm_Islem::bt_excel_aktarClick()
{
    runLineWindow([this] { m_context.navigator->importLines(StockPickTarget::Voucher, this); });
}

// Does nothing without lines. The current line is posted before the stock card opens for its
// STOK_ID (0 when empty), and the lines are read again afterwards.
void TFrm_Islem::bt_urun_kartiClick()
{
    TFrm_DataModule* dm = m_context.dm;
    if (!hasLines())
        return;
    const QScopedValueRollback<bool> quiet(m_storeLineEdits, false);
    if (dm->Tbl_Islem_Satir->isEditing())
        dm->Tbl_Islem_Satir->post();
    m_context.navigator->editStock(dm->Tbl_Islem_Satir->field(QStringLiteral("STOK_ID")).asInt(0), this);
    // A changed code or name shows at once.
    dm->Tbl_Islem_Satir->reopen();
}

// The account list is read again only when newAccount reports an account was made; a closed list
// is opened instead.
void TFrm_Islem::bt_cari_ekleClick()
{
    if (m_context.navigator->newAccount(this)) {
        db::DataSet* accounts = m_context.dm->Tbl_Cari_Lkp;
        if (accounts->isOpen())
            accounts->reopen();
        else
            accounts->open();
    }
}

namespace {

// Without the Ekle right nothing opens. After the list window, a list that was closed is opened so
// the lookup box can offer the entries.
void runList(AppContext& context, LookupKind kind, db::DataSet* list, QWidget* parent)
{
    if (!hasRight(*context.firma, Right::Ekle, parent))
        return;
    context.navigator->openLookupList(kind, parent);
    if (!list->isOpen())
        list->open();
}

} // namespace

void TFrm_Islem::bt_islem_tipi_ekleClick()
{
    runList(m_context, LookupKind::IslemTipi, m_context.dm->Tbl_Islem_Tipi, this);
}

void TFrm_Islem::bt_sarf_yeri_ekleClick()
{
    runList(m_context, LookupKind::SarfYeri, m_context.dm->Tbl_SarfYeri, this);
}

void TFrm_Islem::bt_depo_ekleClick()
{
    runList(m_context, LookupKind::Depo, m_context.dm->Tbl_Depo, this);
}

// Needs the Ekle right. Pending edits are posted before startNew, and the new voucher takes the
// old one's direction and warehouse with today's date.
void TFrm_Islem::bt_yeniClick()
{
    if (!hasRight(*m_context.firma, Right::Ekle, this))
        return;
    TFrm_DataModule* dm = m_context.dm;
    db::DataSet* header = dm->Tbl_Islem;
    const QScopedValueRollback<bool> quiet(m_storeLineEdits, false);
    ui::FieldBinding::commitAll(this);
    if (dm->Tbl_Islem_Satir->isEditing())
        dm->Tbl_Islem_Satir->post();
    if (header->isEditing())
        header->post();
    // The voucher so far stays pending in the same transaction.
    m_draft.startNew({{kGirisCikis, header->value(kGirisCikis)},
                      {kTarih, m_context.today()},
                      {kDepoId, header->value(kDepoId)}});
    m_pages->setCurrentIndex(0);
    if (m_tarih->isEnabled())
        m_tarih->setFocus();
}

// The header is posted before the lines.
void TFrm_Islem::storePendingEdits()
{
    TFrm_DataModule* dm = m_context.dm;
    ui::FieldBinding::commitAll(this);
    if (dm->Tbl_Islem->isEditing())
        dm->Tbl_Islem->post();
    if (dm->Tbl_Islem_Satir->isEditing())
        dm->Tbl_Islem_Satir->post();
}

// Stores and re-reads the voucher before printing when store holds and the window is not
// view-only; the header goes back to edit mode if it was editing. For example, designing "Üretim"
// stores nothing, and printing "Seri No" stores only when lines exist.
void TFrm_Islem::printVoucher(VoucherReport report, bool design)
{
    TFrm_DataModule* dm = m_context.dm;
    db::DataSet* header = dm->Tbl_Islem;
    db::DataSet* lines = dm->Tbl_Islem_Satir;
    // The voucher as on the screen: typed values stored and read again (the
    // database computes amounts), except for designing "Üretim" and for
    // "Seri No" on a voucher without lines.
    const bool store = !(report == VoucherReport::Uretim && design)
        && !(report == VoucherReport::SeriNo && lines->isEmpty());
    if (store && !isViewOnly()) {
        const QScopedValueRollback<bool> quiet(m_storeLineEdits, false);
        // The grid's open editor is committed first, so the value being typed reaches the line
        // before it is posted.
        ui::commitOpenEditor(m_grid->view());
        const bool headerWasEditing = header->isEditing();
        storePendingEdits();
        header->refreshRow();
        if (!lines->isEmpty())
            lines->refreshRow();
        if (headerWasEditing)
            header->edit();
    }
    QString file;
    // "Fiş" uses 1.lrxml and "Üretim" uses Uretim.lrxml. "Seri No" uses 2.lrxml for an entry and
    // 3.lrxml for an exit, and returns without printing when the header has no known direction.
    switch (report) {
    case VoucherReport::Fis:
        file = QStringLiteral("1.lrxml");
        break;
    case VoucherReport::Uretim:
        file = QStringLiteral("Uretim.lrxml");
        break;
    case VoucherReport::SeriNo: {
        const std::optional<Direction> direction = directionOf(header->value(kGirisCikis));
        if (!direction)
            return;  // neither entry nor exit: no serial list to print
        file = direction == Direction::Entry ? QStringLiteral("2.lrxml") : QStringLiteral("3.lrxml");
        break;
    }
    }
    // The report reads the company, the header and the lines under these names; the serial tables
    // are bound only for "Seri No".
    Reports* reports = m_context.rapor;
    reports->bind(QStringLiteral("Fr_Firma"), m_context.firma->Tbl_Firmalar);
    reports->bind(QStringLiteral("Fr_Rapor_Ust"), header);
    reports->bind(QStringLiteral("Fr_Rapor_Alt"), lines);
    if (report == VoucherReport::SeriNo) {
        reports->bind(QStringLiteral("Fr_SeriNo_Giris"), dm->Tbl_Giris_SeriNo);
        reports->bind(QStringLiteral("Fr_SeriNo_Cikis"), dm->Tbl_Cikis_SeriNo);
    }
    const QString path = reports->reportFile(file);
    if (design)
        reports->design(path);
    else
        reports->print(path);
}

// Refuses an estimate voucher that has lines but a DEPO_ID of 0 or less (an empty field reads as
// 0), points to the warehouse box and returns false. Otherwise it saves both name lists and allows
// saving.
bool TFrm_Islem::canSave()
{
    // A voucher made for an estimate ships its goods from (or takes them back
    // into) a warehouse: without one (a new voucher carries the key 0 when no
    // default warehouse is set) it is not stored, and the clerk chooses it.
    if (isEstimateVoucher() && hasLines() && m_context.dm->Tbl_Islem->field(kDepoId).asInt(0) <= 0) {
        ui::Dialogs::warning(this, QStringLiteral("Keşif için yapılan bu fişin deposu seçilmedi. Ürünlerin çıktığı ya da "
                                                  "girdiği depoyu \"Depo :\" kutusundan seçip yeniden kaydedin."));
        bringForward(m_depo);
        return false;
    }
    // The names typed were put on top of their lists when their boxes were left.
    m_teslimEden.save();
    m_teslimAlan.save();
    return true;
}

// Only the draft is saved here; canSave has already passed.
void TFrm_Islem::commitChanges()
{
    // The draft commits and tells the open voucher list.
    m_draft.save();
}

// Cancelling discards the draft, including vouchers left pending by bt_yeniClick.
void TFrm_Islem::rollbackChanges()
{
    m_draft.cancel();
}

} // namespace kesif
