#include "app/tfrm_ana_form.h"

#include "app/rights.h"
#include "app/tfrm_datamodule.h"
#include "app/tfrm_datamodule_firma.h"
#include "app/tfrm_firma_degistir.h"
#include "app/tfrm_firma_tanimlari.h"
#include "app/tfrm_hakkinda.h"
#include "app/tfrm_kolon_ayarla.h"
#include "app/tfrm_kullanici.h"
#include "app/tfrm_tanimlar.h"
#include "db/dataset.h"
#include "masterdata/groupwindows.h"
#include "masterdata/lookupwindows.h"
#include "masterdata/tfrm_cari_liste.h"
#include "masterdata/tfrm_stok_liste.h"
#include "ui/datagrid.h"
#include "ui/dialogs.h"
#include "ui/enterastab.h"
#include "ui/formats.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <X11/XKBlib.h>

namespace kesif {

std::function<void(AppContext&, QWidget*)> TFrm_Ana_Form::openVoucherWindow;
bool TFrm_Ana_Form::voucherWindowOpen = false;

namespace {

constexpr int kNeedsGridNo = 4;

// One row per stock and per warehouse of the vouchers that moved it; a stock
// that never moved comes once with an empty warehouse. Grouping by the stock's
// own key as well keeps two never-moved stocks with equal texts apart.
QString needsStatement(TFrm_Ana_Form::NeedTab tab)
{
    const QString level = tab == TFrm_Ana_Form::NeedTab::Maksimum ? QStringLiteral("stok.maksimum")
                                                                  : QStringLiteral("stok.minimum");
    return QStringLiteral(
               "select depo.depo_adi, stok_grup.pr_name, stok.stok_kodu, stok.uretici_kodu, stok.marka, "
               "stok.stok_adi, stok.alis_fiyat, stok.satis_fiyat, stok.birim, stok.maksimum, stok.minimum, "
               "coalesce(sum(islem_satir.giris),0) tgiris, coalesce(sum(islem_satir.cikis),0) tcikis, "
               "coalesce(sum(islem_satir.giris-islem_satir.cikis),0) mevcut, "
               "(%1 - coalesce(sum(islem_satir.giris-islem_satir.cikis),0)) ihtiyac "
               "from stok "
               "left outer join islem_satir on (stok.id = islem_satir.stok_id) "
               "left outer join islem on (islem_satir.islem_id = islem.id) "
               "left outer join depo on (islem.depo_id = depo.id) "
               "left outer join stok_grup on (stok.stok_grup_id = stok_grup.pr_id) "
               "group by islem.depo_id, islem_satir.stok_id, stok.id, depo.depo_adi, stok_grup.pr_name, "
               "stok.stok_kodu, stok.uretici_kodu, stok.marka, stok.stok_adi, stok.alis_fiyat, stok.satis_fiyat, "
               "stok.birim, stok.maksimum, stok.minimum "
               "order by islem_satir.stok_id")
        .arg(level);
}

QList<ui::GridColumn> needsColumns()
{
    using ui::Band;
    using ui::ColumnKind;
    auto col = [](const char* field, const char* caption, ColumnKind kind, Band band, int width) {
        ui::GridColumn c;
        c.field = QString::fromLatin1(field);
        c.caption = QString::fromUtf8(caption);
        c.kind = kind;
        c.band = band;
        c.width = width;
        return c;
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

QPushButton* bigButton(const QString& line1, const QString& line2, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(line1 + QLatin1Char('\n') + line2, parent);
    b->setObjectName(name);
    b->setMinimumSize(130, 80);
    QFont f = b->font();
    f.setPointSizeF(f.pointSizeF() * 1.2);
    f.setBold(true);
    b->setFont(f);
    return b;
}

} // namespace

TFrm_Ana_Form::TFrm_Ana_Form(AppContext& context, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                              | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_context(context)
{
    setObjectName(QStringLiteral("Frm_Ana_Form"));
    setWindowTitle(QStringLiteral("ORKAM Yazılım - Keşif Stok Yönetim 1.0.1"));
    // 1. Program-wide formats.
    ui::Formats::applyProgramFormats();
    // 2. The whole work area, with a fixed border.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        setGeometry(area);
        setFixedSize(area.size());
    }
    // 3. Caps Lock on, where the window system lets a program do that.
    switchCapsLockOn();

    m_stokListe = new db::DataSet(m_context.dm->IBDatabase, m_context.dm->Tr_List, this);
    m_stokListe->setObjectName(QStringLiteral("Tbl_StokListe"));
    m_stokListe->setMayModify(false);

    buildToolbar();
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pc_ana"));
    m_pages->addTab(buildGeneralPage(), QStringLiteral("Genel İşlemler"));
    m_pages->addTab(buildNeedsPage(), QStringLiteral("İhtiyaç Olan Stoklar"));
    setCentralWidget(m_pages);
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            showNeedsPage();
        else
            m_stokListe->close();  // read again the next time the page is shown
    });

    // The status bar: product, spacer, company, user, two empty panels.
    auto* product = new QLabel(QStringLiteral("ORKAM Yazılım - Keşif Stok Yönetim"), this);
    product->setFixedWidth(175);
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
    for (QLabel* panel : {product, spacer, m_companyPanel, m_userPanel, empty1, empty2})
        statusBar()->addWidget(panel);

    // Enter moves to the next control everywhere in the window.
    ui::EnterAsTab::install(this);
    TFrm_Kolon_Ayarla::registerGrid(kNeedsGridNo, m_grid);
}

TFrm_Ana_Form::~TFrm_Ana_Form()
{
    TFrm_Kolon_Ayarla::unregisterGrid(kNeedsGridNo);
}

void TFrm_Ana_Form::switchCapsLockOn()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display())
        return;  // other window systems: left as it is
    Display* display = x11->display();
    unsigned int state = 0;
    if (XkbGetIndicatorState(display, XkbUseCoreKbd, &state) == Success && (state & 1u))
        return;  // already on
    XkbLockModifiers(display, XkbUseCoreKbd, LockMask, LockMask);
    XFlush(display);
}

void TFrm_Ana_Form::buildToolbar()
{
    auto* bar = addToolBar(QStringLiteral("Araçlar"));
    bar->setObjectName(QStringLiteral("tb_ana"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QFont f = bar->font();
    f.setPointSizeF(f.pointSizeF() * 1.15);
    bar->setFont(f);

    QAction* ayarlar = bar->addAction(QStringLiteral("Ayarlar"));
    ayarlar->setObjectName(QStringLiteral("bt_ayarlar"));
    connect(ayarlar, &QAction::triggered, this, &TFrm_Ana_Form::bt_ayarlarClick);

    auto* tanimlar = new QToolButton(bar);
    tanimlar->setObjectName(QStringLiteral("bt_tanimlar"));
    tanimlar->setText(QStringLiteral("Tanımlar"));
    tanimlar->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(tanimlar);
    QAction* users = menu->addAction(QStringLiteral("Kullanıcı Tanımları"));
    users->setObjectName(QStringLiteral("mn_kullanici"));
    QAction* companies = menu->addAction(QStringLiteral("Şireketim"));
    companies->setObjectName(QStringLiteral("mn_sirketim"));
    tanimlar->setMenu(menu);
    bar->addWidget(tanimlar);
    connect(users, &QAction::triggered, this, &TFrm_Ana_Form::mn_kullaniciClick);
    connect(companies, &QAction::triggered, this, &TFrm_Ana_Form::mn_sirketimClick);

    QAction* switchCompany = bar->addAction(QStringLiteral("Firma Değiştir"));
    switchCompany->setObjectName(QStringLiteral("bt_firma_degistir"));
    connect(switchCompany, &QAction::triggered, this, &TFrm_Ana_Form::bt_firma_degistirClick);
    QAction* about = bar->addAction(QStringLiteral("Hakkında"));
    about->setObjectName(QStringLiteral("bt_hakkinda"));
    connect(about, &QAction::triggered, this, &TFrm_Ana_Form::bt_hakkindaClick);

    auto* stretch = new QWidget(bar);
    stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(stretch);
    QAction* quit = bar->addAction(QStringLiteral("Programdan Çıkış"));
    quit->setObjectName(QStringLiteral("bt_cikis"));
    connect(quit, &QAction::triggered, this, &TFrm_Ana_Form::bt_cikisClick);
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
        {"Seri No", "Sorgulama", "bt_serino"},
    };
    int i = 0;
    for (const Big& b : buttons) {
        QPushButton* button = bigButton(QString::fromUtf8(b.line1), QString::fromUtf8(b.line2),
                                        QString::fromLatin1(b.name), page);
        grid->addWidget(button, i / 4, i % 4);
        ++i;
        const QString name = button->objectName();
        if (name == QLatin1String("bt_stok_giris"))
            connect(button, &QPushButton::clicked, this, [this] { newVoucher(1); });
        else if (name == QLatin1String("bt_stok_cikis"))
            connect(button, &QPushButton::clicked, this, [this] { newVoucher(2); });
        else if (name == QLatin1String("bt_stok_listesi"))
            connect(button, &QPushButton::clicked, this, &TFrm_Ana_Form::bt_stok_listesiClick);
        else if (name == QLatin1String("bt_cari_listesi"))
            connect(button, &QPushButton::clicked, this, &TFrm_Ana_Form::bt_cari_listesiClick);
        else if (name == QLatin1String("bt_genel_tanimlar"))
            button->setMenu(buildDefinitionsMenu(button));
        else
            button->setEnabled(false);
    }
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(4, 1);
    return page;
}

QWidget* TFrm_Ana_Form::buildNeedsPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("ts_ihtiyac"));
    m_needTabs = new QTabBar(page);
    m_needTabs->setObjectName(QStringLiteral("tab_ihtiyac"));
    m_needTabs->addTab(QStringLiteral("Maksimum Stok Değerine İçin İhtiyaç"));
    m_needTabs->addTab(QStringLiteral("Minimum Stok Değerine İçin İhtiyaç"));
    connect(m_needTabs, &QTabBar::currentChanged, this, [this](int index) { readNeeds(NeedTab(index)); });

    auto* exitButton = new QPushButton(QStringLiteral("Ürün Çıkış"), page);
    exitButton->setObjectName(QStringLiteral("bt_urun_cikis"));
    auto* entryButton = new QPushButton(QStringLiteral("Ürün Giriş "), page);
    entryButton->setObjectName(QStringLiteral("bt_urun_giris"));
    auto* excel = new QPushButton(QStringLiteral("Excel'e Aktar >>"), page);
    excel->setObjectName(QStringLiteral("bt_excel"));
    auto* columns = new QPushButton(QStringLiteral("Kolon Göster/Gizle"), page);
    columns->setObjectName(QStringLiteral("bt_kolon"));
    connect(exitButton, &QPushButton::clicked, this, [this] { newVoucher(2); });
    connect(entryButton, &QPushButton::clicked, this, [this] { newVoucher(1); });
    connect(excel, &QPushButton::clicked, this, &TFrm_Ana_Form::bt_excelClick);
    connect(columns, &QPushButton::clicked, this, &TFrm_Ana_Form::bt_kolonClick);

    m_grid = new ui::DataGrid(page);
    m_grid->setObjectName(QStringLiteral("grd_stok_miktar"));
    m_grid->setDataSet(m_stokListe, needsColumns(), m_context.dm->para_ondalik_format,
                       m_context.dm->miktar_ondalik_format);
    m_grid->setReadOnly(true);
    m_grid->setEnterMovesToNextCell(true);
    m_grid->setHorizontalLinesOnly(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_needTabs, 1);
    buttons->addWidget(exitButton);
    buttons->addWidget(entryButton);
    buttons->addWidget(excel);
    buttons->addWidget(columns);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(buttons);
    layout->addWidget(m_grid, 1);
    return page;
}

QMenu* TFrm_Ana_Form::buildDefinitionsMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("mn_genel_tanimlar"));
    const auto lookup = [this, menu](const char* text, LookupKind kind) {
        connect(menu->addAction(QString::fromUtf8(text)), &QAction::triggered, this,
                [this, kind] { openLookupWindow(m_context, kind, this); });
    };
    const auto groups = [this, menu](const char* text, GroupTree tree) {
        connect(menu->addAction(QString::fromUtf8(text)), &QAction::triggered, this,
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

void TFrm_Ana_Form::bt_cari_listesiClick()
{
    TFrm_Cari_Liste window(m_context, this);
    ui::Dialogs::exec(&window);
}

void TFrm_Ana_Form::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFrm_Ana_Form::FormShow()
{
    TFrm_DataModule* dm = m_context.dm;
    dm->Tbl_Tanimlar->close();
    dm->Tbl_Tanimlar->open();
    dm->Para_Ondalik();
    dm->Miktar_Ondalik();
    fillStatusBar(100);
}

void TFrm_Ana_Form::fillStatusBar(int extraWidth)
{
    const QString code = m_context.firma->Tbl_Firmalar->field(QStringLiteral("FIRMA_KODU")).asString();
    const QString user = m_context.firma->Tbl_Kullanicilar->field(QStringLiteral("KULLANICI_ADI")).asString();
    m_companyPanel->setText(QStringLiteral("Aktif Firma: ") + code);
    m_companyPanel->setFixedWidth(10 * int(code.size()) + extraWidth);
    m_userPanel->setText(QStringLiteral("Kullanıcı: ") + user);
    m_userPanel->setFixedWidth(10 * int(user.size()) + extraWidth);
}

void TFrm_Ana_Form::newVoucher(int direction)
{
    // 1. The add right.
    if (!hasRight(*m_context.firma, Right::Ekle, this))
        return;
    // 2. One voucher window at a time.
    if (voucherWindowOpen)
        return;
    // 3. A new header: direction, today, the default warehouse (0 when none).
    TFrm_DataModule* dm = m_context.dm;
    dm->Tbl_Islem->open();
    dm->Tbl_Islem_Satir->open();
    dm->Tbl_Islem->append();
    dm->Tbl_Islem->setValue(QStringLiteral("GIRIS_CIKIS"), direction);
    dm->Tbl_Islem->setValue(QStringLiteral("TARIH"), m_context.today());
    qint64 depo = 0;
    if (dm->Tbl_Tanimlar->isOpen() && !dm->Tbl_Tanimlar->isEmpty())
        depo = dm->Tbl_Tanimlar->field(QStringLiteral("DEPO_ID")).asInt(0);
    dm->Tbl_Islem->setValue(QStringLiteral("DEPO_ID"), depo);
    dm->Tbl_Islem->post();
    dm->Tbl_Islem->edit();
    // 4. The voucher window.
    if (openVoucherWindow) {
        openVoucherWindow(m_context, this);
    } else {
        // No voucher window in this build: leave nothing half-made behind.
        dm->Tbl_Islem->cancel();
        dm->Tr_Edit->rollbackRetaining();
        dm->Tbl_Islem->reopen();
    }
}

void TFrm_Ana_Form::bt_ayarlarClick()
{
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
    {
        TFrm_Firma_Degistir window(m_context, this);
        ui::Dialogs::exec(&window);
    }
    // Switched or not, the panels show the current company and user.
    fillStatusBar(50);
}

void TFrm_Ana_Form::bt_hakkindaClick()
{
    TFrm_Hakkinda about(this);
    ui::Dialogs::exec(&about);
}

void TFrm_Ana_Form::bt_cikisClick()
{
    if (!ui::Dialogs::ask(this, QStringLiteral("Bilgi"), QStringLiteral("Programdan çıkmak istiyor musunuz?"),
                          ui::MsgIcon::Information))
        return;
    m_context.dm->IBDatabase->close();  // commits what is open
    close();
}

void TFrm_Ana_Form::bt_excelClick()
{
    m_grid->exportWithDialog(this);
}

void TFrm_Ana_Form::bt_kolonClick()
{
    TFrm_Kolon_Ayarla::Grid_No = kNeedsGridNo;
    TFrm_Kolon_Ayarla chooser(this);
    ui::Dialogs::exec(&chooser);
}

void TFrm_Ana_Form::showNeedsPage()
{
    if (!m_needsPageLoaded) {
        m_needsPageLoaded = true;
        m_grid->restoreLayoutUnlessShift(m_context.settingsPath(QStringLiteral("StokMiktar")));
    }
    // The second tab and at once the first: the maximum variant is read.
    const QSignalBlocker blocker(m_needTabs);
    m_needTabs->setCurrentIndex(1);
    m_needTabs->setCurrentIndex(0);
    readNeeds(NeedTab::Maksimum);
}

void TFrm_Ana_Form::selectNeedTab(NeedTab tab)
{
    m_needTabs->setCurrentIndex(int(tab));
}

void TFrm_Ana_Form::readNeeds(NeedTab tab)
{
    // Only the chosen level's column is shown, whatever the chooser says.
    const int maxColumn = m_grid->columnIndex(QStringLiteral("MAKSIMUM"));
    const int minColumn = m_grid->columnIndex(QStringLiteral("MINIMUM"));
    m_grid->setColumnVisible(maxColumn, tab == NeedTab::Maksimum);
    m_grid->setColumnVisible(minColumn, tab == NeedTab::Minimum);
    m_stokListe->close();
    m_stokListe->setSelectSql(needsStatement(tab));
    m_stokListe->open();
}

void TFrm_Ana_Form::closeEvent(QCloseEvent* event)
{
    m_grid->clearFilter();
    if (m_needsPageLoaded)
        m_grid->saveLayoutUnlessShift(m_context.settingsPath(QStringLiteral("StokMiktar")));
    QMainWindow::closeEvent(event);
}

} // namespace kesif
