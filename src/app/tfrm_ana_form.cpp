/*
 * Builds and runs the main window. It has a toolbar of settings, definitions, company switch,
 * about and exit actions, a page of large buttons that open the subsystems' windows, and a page
 * listing stocks that fall short of their maximum or minimum level. The needs list is read through
 * a ListPanel whose statement follows m_needTab. Commits on the data module's transactions,
 * changed stock figures and a reopened database set m_needsChanged. The list is then reread when
 * its page shows, when its tab changes, after a new voucher, or when the window is active again
 * with nothing modal over it. The status bar shows the company, the user and the count of serial
 * numbers expiring within m_expiryDays, recounted in one deferred pass after commits.
 */
#include "app/tfrm_ana_form.h"

#include "app/capslock.h"

#include "winsupport/rights.h"
#include "winsupport/tfrm_datamodule.h"
#include "winsupport/voucherdraft.h"
#include "winsupport/tfrm_datamodule_firma.h"
#include "app/tfrm_firma_degistir.h"
#include "app/tfrm_firma_tanimlari.h"
#include "app/tfrm_hakkinda.h"
#include "app/tfrm_kullanici.h"
#include "app/tfrm_tanimlar.h"
#include "db/database.h"
#include "db/dataset.h"
#include "db/query.h"
#include "db/transaction.h"
#include "masterdata/groupwindows.h"
#include "masterdata/lookupwindows.h"
#include "masterdata/tfrm_cari_liste.h"
#include "masterdata/tfrm_stok_liste.h"
#include "estimates/tfrm_kesif_liste.h"
#include "ui/datagrid.h"
#include "movements/tfrm_giris_cikis.h"
#include "movements/tfrm_hareket.h"
#include "movements/tfrm_miad_yaklasan.h"
#include "movements/tfrm_serino_sorgu.h"
#include "winsupport/reports.h"
#include "ui/command.h"
#include "ui/dialogs.h"
#include "winsupport/listpanel.h"
#include "winsupport/stockstatus.h"
#include "ui/enterastab.h"
#include "ui/formats.h"
#include "ui/windowframe.h"
#include "reports/tfrm_barkod_yazdir.h"
#include "reports/tfrm_datamodule_rapor.h"
#include "reports/tfrm_envanter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QSpinBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>


namespace kesif {

namespace {

// Columns of the needs grid in display order, each placed in the left, middle or right band with a
// fixed starting width.
QList<ui::GridColumn> needsColumns()
{
    using ui::Band;
    using ui::ColumnKind;
    // Field names are plain ASCII and go through fromLatin1; captions carry Turkish letters and
    // need fromUtf8.
    auto col = [](const char* field, const char* caption, ColumnKind kind, Band band, int width) {
        return ui::gridColumn(QString::fromLatin1(field), QString::fromUtf8(caption), kind, width).inBand(band);
    };
    return {
        col("STOK_KODU", "Ürün Kodu", ColumnKind::Text, Band::Left, 110),
        col("STOK_ADI", "Ürün Adı", ColumnKind::Text, Band::Left, 220),
        col("DEPO_ADI", "Depo", ColumnKind::Text, Band::Middle, 120),
        col("URETICI_KODU", "Üretici Kodu", ColumnKind::Text, Band::Middle, 100),
        col("MARKA", "Marka", ColumnKind::Text, Band::Middle, 100),
        col("ALIS_FIYAT", "Alış Fiyatı", ColumnKind::Money, Band::Middle, 90),
        col("SATIS_FIYAT", "Satış Fiyatı", ColumnKind::Money, Band::Middle, 90),
        col("PR_NAME", "Ürün Grubu", ColumnKind::Text, Band::Middle, 120),
        col("MAKSIMUM", "Maksimum", ColumnKind::Quantity, Band::Middle, 80),
        // The minimum column has no caption of its own and shows its column name.
        col("MINIMUM", "", ColumnKind::Quantity, Band::Middle, 80),
        col("IHTIYAC", "İhtiyac", ColumnKind::Quantity, Band::Middle, 80),
        col("TGIRIS", "Giriş", ColumnKind::Quantity, Band::Middle, 80),
        col("TCIKIS", "Çıkış", ColumnKind::Quantity, Band::Middle, 80),
        col("MEVCUT", "Mevcut", ColumnKind::Quantity, Band::Right, 80),
        col("BIRIM", "Birim", ColumnKind::Text, Band::Right, 60),
    };
}

// The object name is what buildGeneralPage matches to wire each button's click, so it must be one
// of the names that page expects.
QPushButton* bigButton(const QString& line1, const QString& line2, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(line1 + QLatin1Char('\n') + line2, parent);
    b->setObjectName(name);
    b->setMinimumSize(130, 80);
    QFont f = b->font();
    // Font 1.2 times the default size and bold; with the 130x80 minimum, the two caption lines fit
    // one above the other.
    f.setPointSizeF(f.pointSizeF() * 1.2);
    f.setBold(true);
    b->setFont(f);
    return b;
}

} // namespace

TFrm_Ana_Form::TFrm_Ana_Form(AppContext& context, QWidget* parent)
    : QMainWindow(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("Frm_Ana_Form"));
    setWindowTitle(QStringLiteral("ORKAM Yazılım - Keşif Stok Yönetim 1.0.1"));
    // 1. Program-wide formats.
    ui::Formats::applyProgramFormats();
    // 2. The whole work area, frame included; minimise and close, no maximise.
    ui::setTitleButtons(this, ui::TitleButtons::MinimizeClose);
    ui::takeWorkArea(this);
    // 3. Caps Lock on, where the window system lets a program do that; the
    // state found comes back when the window ends.
    m_capsLock = std::make_unique<CapsLockSwitch>();

    buildToolbar();
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pc_ana"));
    m_pages->addTab(buildGeneralPage(), QStringLiteral("Genel İşlemler"));
    m_pages->addTab(buildNeedsPage(), QStringLiteral("İhtiyaç Olan Stoklar"));
    setCentralWidget(m_pages);
    // Index 1 is the needs page, added second above. Even when the list is current, coming back
    // with the minimum tab selected still runs showNeedsPage, so each visit starts on maximum.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        // Each showing starts on the maximum tab. The list is kept between
        // visits on that tab: read the first time the page shows, and again
        // when what it counts has changed since.
        if (index == 1 && (needsOutOfDate() || m_needTab != NeedTab::Maksimum))
            ui::runCommand(this, [this] { showNeedsPage(); });
    });
    // What the needed stocks count changes with a saved voucher, a stored
    // stock card, a renamed warehouse or group, a voucher or line deleted
    // from a list, and another company.
    TFrm_DataModule* dm = m_context.dm;
    // The flag is only read later, so any number of commits costs a single reread.
    for (db::Transaction* tr : {dm->Tr_Edit, dm->Tr_Edit1, dm->Tr_Tanim})
        connect(tr, &db::Transaction::committed, this, [this] { m_needsChanged = true; });
    connect(dm, &TFrm_DataModule::stockFiguresChanged, this, [this] { m_needsChanged = true; });
    // A reopened database, as on a company switch, makes the list stale too.
    connect(dm->IBDatabase, &db::Database::opened, this, [this] { m_needsChanged = true; });

    // The status bar: product, spacer, company, user, two empty panels.
    auto* product = new QLabel(QStringLiteral("ORKAM Yazılım - Keşif Stok Yönetim"), this);
    product->setObjectName(QStringLiteral("sb_urun"));
    // 175 is a floor; fitPanel widens the panel if the product text needs more.
    fitPanel(product, 175);
    m_companyPanel = new QLabel(this);
    m_companyPanel->setObjectName(QStringLiteral("sb_firma"));
    m_userPanel = new QLabel(this);
    m_userPanel->setObjectName(QStringLiteral("sb_kullanici"));
    auto* spacer = new QLabel(this);
    spacer->setFixedWidth(8);
    auto* empty1 = new QLabel(this);
    empty1->setFixedWidth(250);
    auto* empty2 = new QLabel(this);
    empty2->setFixedWidth(50);
    empty2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Panels are added left to right in this order; the company and user widths are set later by
    // fillStatusBar.
    for (QLabel* panel : {product, spacer, m_companyPanel, m_userPanel, empty1, empty2})
        statusBar()->addWidget(panel);
    // After them, what expires soon; counted again after every save and
    // after a company switch.
    m_expiryPanel = new QLabel(this);
    m_expiryPanel->setObjectName(QStringLiteral("sb_miad"));
    m_expiryPanel->setStyleSheet(QStringLiteral("color: #b00000;"));
    // Hidden until showExpiringCount finds at least one serial number.
    m_expiryPanel->hide();
    statusBar()->addWidget(m_expiryPanel);
    // Counted once the work that committed is over (a commit may be one step
    // of a company switch), however many commits it made.
    for (db::Transaction* tr : {dm->Tr_Edit, dm->Tr_Edit1, dm->Tr_List}) {
        connect(tr, &db::Transaction::committed, this, [this] {
            // The first commit queues a zero-delay timer and later ones return until it fires. For
            // example, three commits in one company switch give one count after control returns to
            // the event loop.
            if (m_expiryCountPending)
                return;
            m_expiryCountPending = true;
            QTimer::singleShot(0, this, [this] {
                // Cleared before counting, so a commit made during the count queues a fresh one.
                m_expiryCountPending = false;
                ui::runCommand(this, [this] { showExpiringCount(); });
            });
        });
    }

    // Enter moves to the next control everywhere in the window.
    ui::EnterAsTab::install(this);
}

TFrm_Ana_Form::~TFrm_Ana_Form() = default;

// The data set belongs to the ListPanel, so this is valid only after buildNeedsPage has created
// m_needs.
db::DataSet* TFrm_Ana_Form::Tbl_StokListe() const
{
    return m_needs->list();
}

ui::DataGrid* TFrm_Ana_Form::needsGrid() const
{
    return m_needs->grid();
}

void TFrm_Ana_Form::buildToolbar()
{
    // A fixed, text-only toolbar with a font 15% larger; the expanding stretch widget pushes the
    // exit action to the far end.
    auto* bar = addToolBar(QStringLiteral("Araçlar"));
    bar->setObjectName(QStringLiteral("tb_ana"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QFont f = bar->font();
    f.setPointSizeF(f.pointSizeF() * 1.15);
    bar->setFont(f);

    QAction* ayarlar = bar->addAction(QStringLiteral("Ayarlar"));
    ayarlar->setObjectName(QStringLiteral("bt_ayarlar"));
    ui::onTriggered(ayarlar, this, [this] { bt_ayarlarClick(); });

    auto* tanimlar = new QToolButton(bar);
    tanimlar->setObjectName(QStringLiteral("bt_tanimlar"));
    tanimlar->setText(QStringLiteral("Tanımlar"));
    // InstantPopup opens the menu on any click; the button has no action of its own.
    tanimlar->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(tanimlar);
    QAction* users = menu->addAction(QStringLiteral("Kullanıcı Tanımları"));
    users->setObjectName(QStringLiteral("mn_kullanici"));
    QAction* companies = menu->addAction(QStringLiteral("Şireketim"));
    companies->setObjectName(QStringLiteral("mn_sirketim"));
    tanimlar->setMenu(menu);
    bar->addWidget(tanimlar);
    ui::onTriggered(users, this, [this] { mn_kullaniciClick(); });
    ui::onTriggered(companies, this, [this] { mn_sirketimClick(); });

    QAction* switchCompany = bar->addAction(QStringLiteral("Firma Değiştir"));
    switchCompany->setObjectName(QStringLiteral("bt_firma_degistir"));
    ui::onTriggered(switchCompany, this, [this] { bt_firma_degistirClick(); });
    QAction* about = bar->addAction(QStringLiteral("Hakkında"));
    about->setObjectName(QStringLiteral("bt_hakkinda"));
    ui::onTriggered(about, this, [this] { bt_hakkindaClick(); });

    auto* stretch = new QWidget(bar);
    stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(stretch);
    QAction* quit = bar->addAction(QStringLiteral("Programdan Çıkış"));
    quit->setObjectName(QStringLiteral("bt_cikis"));
    ui::onTriggered(quit, this, [this] { bt_cikisClick(); });
}

QWidget* TFrm_Ana_Form::buildGeneralPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("ts_genel"));
    auto* grid = new QGridLayout(page);
    struct Big
    {
        const char* line1;
        const char* line2;
        const char* name;
    };
    // Buttons whose windows come later stay disabled until those windows exist.
    const Big buttons[] = {
        {"Stok", "Listesi", "bt_stok_listesi"},          {"Cari Hesap", "Listesi", "bt_cari_listesi"},
        {"Barkod", "Yazdırma", "bt_barkod"},              {"Stok", "Giriş", "bt_stok_giris"},
        {"Stok", "Çıkış", "bt_stok_cikis"},               {"Giriş/Çıkış", "Listesi", "bt_islem_listesi"},
        {"Stok Hareket", "Listesi", "bt_hareket_listesi"}, {"Stok Durum", "Raporu", "bt_stok_durum"},
        {"Genel", "Tanımlar", "bt_genel_tanimlar"},       {"Keşif", "Listesi", "bt_kesif_listesi"},
        {"Seri No", "Sorgulama", "bt_serino"},           {"Miadı", "Yaklaşanlar", "bt_miad"},
    };
    // Buttons fill a four-column grid row by row: i = 5 goes to row 1, column 1, and twelve
    // buttons make three rows.
    int i = 0;
    for (const Big& b : buttons) {
        QPushButton* button = bigButton(QString::fromUtf8(b.line1), QString::fromUtf8(b.line2),
                                        QString::fromLatin1(b.name), page);
        grid->addWidget(button, i / 4, i % 4);
        ++i;
        // Clicks are wired by matching the object name. Genel Tanımlar gets a menu instead of a
        // command, and a name with no branch leaves its button disabled.
        const QString name = button->objectName();
        if (name == QLatin1String("bt_stok_giris"))
            ui::onClick(button, [this] { newVoucher(Direction::Entry); });
        else if (name == QLatin1String("bt_stok_cikis"))
            ui::onClick(button, [this] { newVoucher(Direction::Exit); });
        else if (name == QLatin1String("bt_stok_listesi"))
            ui::onClick(button, [this] { bt_stok_listesiClick(); });
        else if (name == QLatin1String("bt_cari_listesi"))
            ui::onClick(button, [this] { bt_cari_listesiClick(); });
        else if (name == QLatin1String("bt_barkod"))
            ui::onClick(button, [this] { bt_barkodClick(); });
        else if (name == QLatin1String("bt_kesif_listesi"))
            ui::onClick(button, [this] { bt_kesif_listesiClick(); });
        else if (name == QLatin1String("bt_stok_durum"))
            ui::onClick(button, [this] { bt_stok_durumClick(); });
        else if (name == QLatin1String("bt_islem_listesi"))
            ui::onClick(button, [this] { bt_islem_listesiClick(); });
        else if (name == QLatin1String("bt_hareket_listesi"))
            ui::onClick(button, [this] { bt_hareket_listesiClick(); });
        else if (name == QLatin1String("bt_serino"))
            ui::onClick(button, [this] { bt_serinoClick(); });
        else if (name == QLatin1String("bt_miad"))
            ui::onClick(button, [this] { bt_miadClick(); });
        else if (name == QLatin1String("bt_genel_tanimlar"))
            button->setMenu(buildDefinitionsMenu(button));
        else
            button->setEnabled(false);
    }
    // Row 3 and column 4, just past the 3x4 buttons, take the spare space, which keeps the buttons
    // packed at the top left.
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(4, 1);
    return page;
}

QWidget* TFrm_Ana_Form::buildNeedsPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("ts_ihtiyac"));
    // The tab index is cast straight to NeedTab and back (readNeeds, selectNeedTab), so this tab
    // order must match NeedTab's values: 0 is maximum, 1 is minimum.
    m_needTabs = new QTabBar(page);
    m_needTabs->setObjectName(QStringLiteral("tab_ihtiyac"));
    m_needTabs->addTab(QStringLiteral("Maksimum Stok Değerine İçin İhtiyaç"));
    m_needTabs->addTab(QStringLiteral("Minimum Stok Değerine İçin İhtiyaç"));
    // Every user tab change reads the list again through runCommand. showNeedsPage blocks these
    // signals while it sets the tabs itself.
    connect(m_needTabs, &QTabBar::currentChanged, this,
            [this](int index) { ui::runCommand(this, [this, index] { readNeeds(NeedTab(index)); }); });

    QPushButton* exitButton = ui::commandButton(QStringLiteral("Ürün Çıkış"), "bt_urun_cikis", page, [this] { newVoucher(Direction::Exit); });
    QPushButton* entryButton = ui::commandButton(QStringLiteral("Ürün Giriş "), "bt_urun_giris", page, [this] { newVoucher(Direction::Entry); });
    QPushButton* excel = ui::commandButton(QStringLiteral("Excel'e Aktar >>"), "bt_excel", page, [this] { bt_excelClick(); });
    QPushButton* columns = ui::commandButton(QStringLiteral("Kolon Göster/Gizle"), "bt_kolon", page, [this] { bt_kolonClick(); });

    m_needs = new ListPanel(m_context, page);
    // The grid layout is kept under the StokMiktar name set below; closeEvent calls finish, which
    // is where the page's layout is stored.
    m_needs->setGrid(QStringLiteral("grd_stok_miktar"), needsColumns(), QStringLiteral("Tbl_StokListe"));
    // One row per stock and per warehouse of the vouchers that moved it; a
    // stock that never moved comes once with an empty warehouse.
    m_needs->setStatement([this] {
        // Evaluated each time the panel builds its query, so it sees m_needTab as readNeeds has
        // just set it before runQuery.
        return SelectStatement{stockstatus::neededStocksStatement(m_needTab == NeedTab::Maksimum
                                                                      ? stockstatus::NeedLevel::Maximum
                                                                      : stockstatus::NeedLevel::Minimum),
                               {}};
    });
    m_needs->setLayoutFile(QStringLiteral("StokMiktar"));
    m_needs->grid()->setEnterMovesToNextCell(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_needTabs, 1);
    buttons->addWidget(exitButton);
    buttons->addWidget(entryButton);
    buttons->addWidget(excel);
    buttons->addWidget(columns);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(buttons);
    layout->addWidget(m_needs, 1);
    return page;
}

QMenu* TFrm_Ana_Form::buildDefinitionsMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("mn_genel_tanimlar"));
    // Both helpers add one action to the menu; when triggered, it opens its window with the main
    // window as parent, not the button.
    const auto lookup = [this, menu](const char* text, LookupKind kind) {
        ui::onTriggered(menu->addAction(QString::fromUtf8(text)), this,
                        [this, kind] { openLookupWindow(m_context, kind, this); });
    };
    const auto groups = [this, menu](const char* text, GroupTree tree) {
        ui::onTriggered(menu->addAction(QString::fromUtf8(text)), this,
                        [this, tree] { openGroupWindow(m_context, tree, this); });
    };
    lookup("Depo", LookupKind::Depo);
    groups("Ürün Grubu", GroupTree::Stok);
    groups("Cari Grup", GroupTree::Cari);
    lookup("Üretici", LookupKind::Uretici);
    lookup("Ürün Tipi", LookupKind::StokTipi);
    lookup("Marka", LookupKind::Marka);
    lookup("Birim", LookupKind::Birim);
    lookup("Raf", LookupKind::Raf);
    lookup("Sarf Yeri", LookupKind::SarfYeri);
    return menu;
}

void TFrm_Ana_Form::bt_stok_listesiClick()
{
    TFrm_Stok_Liste window(m_context, this);
    ui::Dialogs::exec(&window);
}

void TFrm_Ana_Form::bt_barkodClick()
{
    TFrm_Barkod_Yazdir window(m_context, this);
    ui::Dialogs::exec(&window);
}

void TFrm_Ana_Form::bt_islem_listesiClick()
{
    // Its dates go to printed reports while it is open.
    m_context.rapor->setReportFlag(Reports::ReportFlag::VoucherList, true);
    TFrm_Giris_Cikis window(m_context, this);
    ui::Dialogs::exec(&window);
}

void TFrm_Ana_Form::bt_hareket_listesiClick()
{
    // As with the voucher list, the report flag is set before the window opens.
    m_context.rapor->setReportFlag(Reports::ReportFlag::MovementList, true);
    TFrm_Hareket window(m_context, this);
    ui::Dialogs::exec(&window);
}

void TFrm_Ana_Form::bt_serinoClick()
{
    // Not modal, one at a time.
    if (m_serinoSorgu)
        return;
    m_serinoSorgu = new TFrm_SeriNo_Sorgu(m_context, this);
    m_serinoSorgu->show();
}

void TFrm_Ana_Form::bt_miadClick()
{
    // The window starts with the current day count. The value left in its box is kept for the next
    // opening and for the status bar, which is recounted at once.
    TFrm_Miad_Yaklasan window(m_context, m_expiryDays, this);
    ui::Dialogs::exec(&window);
    m_expiryDays = window.daysBox()->value();
    showExpiringCount();
}

void TFrm_Ana_Form::bt_cari_listesiClick()
{
    TFrm_Cari_Liste window(m_context, this);
    ui::Dialogs::exec(&window);
}

void TFrm_Ana_Form::bt_kesif_listesiClick()
{
    TFrm_Kesif_Liste window(m_context, this);
    ui::Dialogs::exec(&window);
}

void TFrm_Ana_Form::bt_stok_durumClick()
{
    // The report dates come from the inventory's date boxes while it is open.
    m_context.rapor->setReportFlag(Reports::ReportFlag::Inventory, true);
    TFrm_Envanter window(m_context, this);
    ui::Dialogs::exec(&window);
}

void TFrm_Ana_Form::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // FormShow runs only on the first show event; later show events do nothing.
    if (!m_shown) {
        m_shown = true;
        ui::runCommand(this, [this] { FormShow(); });
    }
}

void TFrm_Ana_Form::FormShow()
{
    TFrm_DataModule* dm = m_context.dm;
    // The definitions table is closed and reopened so it is read fresh before Para_Ondalik and
    // Miktar_Ondalik run and the status bar is filled.
    dm->Tbl_Tanimlar->close();
    dm->Tbl_Tanimlar->open();
    dm->Para_Ondalik();
    dm->Miktar_Ondalik();
    // 100 extra pixels here on first show; a company switch refills with 50.
    fillStatusBar(100);
    showExpiringCount();
}

void TFrm_Ana_Form::showExpiringCount()
{
    TFrm_DataModule* dm = m_context.dm;
    // With no open database the panel keeps its last text and visibility.
    if (!dm->IBDatabase->isOpen())
        return;
    // Counts serial rows with giris_cikis = 1, cikis = 0 and a miad on or before today plus
    // m_expiryDays. With 30 days and today as day 10, anything due by day 40 counts, past dates
    // included.
    const qint64 count =
        db::Query::scalar(dm->IBDatabase, dm->Tr_List,
                          QStringLiteral("select count(*) from serino where giris_cikis = 1 and cikis = 0 "
                                         "and miad is not null and miad <= :son"),
                          {{QStringLiteral("son"), m_context.today().addDays(m_expiryDays)}})
            .toLongLong();
    m_expiryPanel->setText(QStringLiteral("Miadı geçen ya da %1 gün içinde dolan seri no: %2").arg(m_expiryDays).arg(count));
    m_expiryPanel->setToolTip(QStringLiteral("Stoktaki seri numaralarından son kullanma tarihi geçmiş ya da %1 gün "
                                             "içinde dolacak olanların sayısı").arg(m_expiryDays));
    // At a count of zero the panel is hidden.
    m_expiryPanel->setVisible(count > 0);
}

// A status bar panel gets the width asked for, or more where its text needs it.
void TFrm_Ana_Form::fitPanel(QLabel* panel, int width)
{
    // Needed width is the text's advance plus both margins plus 8 pixels. For example, a 150-pixel
    // text with margin 0 needs 158, so a 175 request stays 175, while a 200-pixel text gets 208.
    const int needed = panel->fontMetrics().horizontalAdvance(panel->text()) + 2 * panel->margin() + 8;
    panel->setFixedWidth(std::max(width, needed));
}

void TFrm_Ana_Form::fillStatusBar(int extraWidth)
{
    const QString code = m_context.firma->Tbl_Firmalar->field(QStringLiteral("FIRMA_KODU")).asString();
    const QString user = m_context.firma->Tbl_Kullanicilar->field(QStringLiteral("KULLANICI_ADI")).asString();
    m_companyPanel->setText(QStringLiteral("Aktif Firma: ") + code);
    // The width asked for is 10 pixels per character plus extraWidth: a 6-character code with 100
    // asks for 160, and fitPanel widens it if the whole "Aktif Firma: " text needs more.
    fitPanel(m_companyPanel, 10 * int(code.size()) + extraWidth);
    m_userPanel->setText(QStringLiteral("Kullanıcı: ") + user);
    fitPanel(m_userPanel, 10 * int(user.size()) + extraWidth);
}

void TFrm_Ana_Form::newVoucher(Direction direction)
{
    // 1. The add right.
    if (!hasRight(*m_context.firma, Right::Ekle, this))
        return;
    // 2.-4. A new header (direction, today, the default warehouse, 0 when
    // none) and the voucher window over it; one voucher window at a time.
    TFrm_DataModule* dm = m_context.dm;
    // The lambda runs inside openVoucher's draft attempt. When a voucher window is already open it
    // is not called, and no header is started.
    m_context.navigator->openVoucher(EditMode::New, [this, dm, direction] {
        // The header's warehouse is the definitions row's DEPO_ID, or 0 when that table is closed
        // or empty.
        qint64 depo = 0;
        if (dm->Tbl_Tanimlar->isOpen() && !dm->Tbl_Tanimlar->isEmpty())
            depo = dm->Tbl_Tanimlar->field(QStringLiteral("DEPO_ID")).asInt(0);
        dm->voucherDraft().startNew({{QStringLiteral("GIRIS_CIKIS"), directionCode(direction)},
                                     {QStringLiteral("TARIH"), m_context.today()},
                                     {QStringLiteral("DEPO_ID"), depo}});
        return true;
    }, this);
    // A saved voucher changes the needed stocks on show.
    rereadChangedNeeds();
}

void TFrm_Ana_Form::bt_ayarlarClick()
{
    // Settings, users and companies each require the Yonetici right; without it the handler
    // returns before opening anything.
    if (!hasRight(*m_context.firma, Right::Yonetici, this))
        return;
    TFrm_Tanimlar window(m_context, this);
    ui::Dialogs::exec(&window);
}

void TFrm_Ana_Form::mn_kullaniciClick()
{
    if (!hasRight(*m_context.firma, Right::Yonetici, this))
        return;
    TFrm_Kullanici window(m_context, this);
    ui::Dialogs::exec(&window);
}

void TFrm_Ana_Form::mn_sirketimClick()
{
    if (!hasRight(*m_context.firma, Right::Yonetici, this))
        return;
    TFrm_Firma_Tanimlari window(m_context, this);
    ui::Dialogs::exec(&window);
}

void TFrm_Ana_Form::bt_firma_degistirClick()
{
    bool switched = false;
    {
        TFrm_Firma_Degistir window(m_context, this);
        // The block ends the window's life before the serial window is closed and the status bar
        // is refilled.
        switched = ui::Dialogs::exec(&window) == QDialog::Accepted;
    }
    // The serial query's criteria and rows (a stock's key among them) belong
    // to the company left behind: it closes.
    if (switched && m_serinoSorgu)
        m_serinoSorgu->close();
    // Switched or not, the panels show the current company and user.
    fillStatusBar(50);
    // Only a real switch recounts here; a cancelled switch keeps the current count.
    if (switched)
        showExpiringCount();
}

void TFrm_Ana_Form::bt_hakkindaClick()
{
    TFrm_Hakkinda about(this);
    ui::Dialogs::exec(&about);
}

void TFrm_Ana_Form::bt_cikisClick()
{
    // Declining the question leaves the program running with the database still open.
    if (!ui::Dialogs::ask(this, QStringLiteral("Bilgi"), QStringLiteral("Programdan çıkmak istiyor musunuz?"),
                          ui::MsgIcon::Information))
        return;
    // Closing commits what is open. The window closes whatever that says: a
    // connection that is gone has nothing left to commit and closes quietly,
    // and any other failure is shown before the program ends.
    ui::runCommand(this, [this] { m_context.dm->IBDatabase->close(); });
    // close() runs closeEvent, which finishes the needs panel before the base class handles the
    // close.
    close();
}

void TFrm_Ana_Form::bt_excelClick()
{
    // Exports what the needs panel currently holds; the list is not read again first.
    m_needs->exportToExcel();
}

void TFrm_Ana_Form::bt_kolonClick()
{
    // Column choices made here can still be overridden: readNeeds sets the MAKSIMUM and MINIMUM
    // visibility itself.
    m_needs->chooseColumns();
}

void TFrm_Ana_Form::showNeedsPage()
{
    // The second tab and at once the first: the maximum variant is read.
    const QSignalBlocker blocker(m_needTabs);
    // With signals blocked, neither index change reaches the tab handler, so the read below is the
    // only one.
    m_needTabs->setCurrentIndex(1);
    m_needTabs->setCurrentIndex(0);
    readNeeds(NeedTab::Maksimum);
}

void TFrm_Ana_Form::selectNeedTab(NeedTab tab)
{
    m_needTabs->setCurrentIndex(int(tab));
}

bool TFrm_Ana_Form::needsOutOfDate() const
{
    // Stale when a change was flagged or when the list has never been opened, as on the first
    // visit to the page.
    return m_needsChanged || !Tbl_StokListe()->isOpen();
}

void TFrm_Ana_Form::rereadChangedNeeds()
{
    // Only while the needs page is showing. Otherwise the flag waits, and needsOutOfDate sees it
    // when the page next shows.
    if (m_needsChanged && m_pages->currentIndex() == 1)
        readNeeds(m_needTab);
}

void TFrm_Ana_Form::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Back from a window that saved something while the page shows: the
    // page is read again once nothing modal is left over it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_needsChanged
        && m_pages->currentIndex() == 1) {
        // Deferred to the next event-loop turn, since a modal window may still be closing at
        // activation. The read then runs only with no modal widget left and no query already
        // running on the list.
        QTimer::singleShot(0, this, [this] {
            if (isActiveWindow() && !QApplication::activeModalWidget() && !Tbl_StokListe()->isRunning())
                ui::runCommand(this, [this] { rereadChangedNeeds(); });
        });
    }
}

void TFrm_Ana_Form::readNeeds(NeedTab tab)
{
    // Read (or tried) now: a failed or cancelled read waits for the user to ask again.
    m_needsChanged = false;
    // Only the chosen level's column is shown, whatever the chooser says.
    ui::DataGrid* grid = m_needs->grid();
    // Each level column is found by field name; on Minimum, MAKSIMUM is hidden and MINIMUM is
    // shown.
    grid->setColumnVisible(grid->columnIndex(QStringLiteral("MAKSIMUM")), tab == NeedTab::Maksimum);
    grid->setColumnVisible(grid->columnIndex(QStringLiteral("MINIMUM")), tab == NeedTab::Minimum);
    m_needTab = tab;
    // runQuery evaluates the statement lambda, which now sees the m_needTab set just above.
    m_needs->runQuery();
}

void TFrm_Ana_Form::closeEvent(QCloseEvent* event)
{
    // The page's layout is stored when the page has been shown.
    ui::runCommand(this, [this] { m_needs->finish(); });
    QMainWindow::closeEvent(event);
}

} // namespace kesif
