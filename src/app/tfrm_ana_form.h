#pragma once

#include "winsupport/appcontext.h"
#include "winsupport/voucherdraft.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class QLabel;
class QMenu;
class QTabBar;
class QTabWidget;

namespace kesif {

class CapsLockSwitch;
class ListPanel;
class TFrm_SeriNo_Sorgu;

namespace db {
class DataSet;
}
namespace ui {
class DataGrid;
}

// The main window: program-wide formats, the toolbar, the big buttons of
// "Genel İşlemler" and the needed-stocks page "İhtiyaç Olan Stoklar".
class TFrm_Ana_Form : public QMainWindow
{
    Q_OBJECT
public:
    enum class NeedTab { Maksimum = 0, Minimum = 1 };

    explicit TFrm_Ana_Form(AppContext& context, QWidget* parent = nullptr);
    ~TFrm_Ana_Form() override;

    // Starts a new voucher header in Tbl_Islem (1 entry, 2 exit) after the add
    // right is tested, and opens the voucher window on it; nothing while a
    // voucher window is open.
    void newVoucher(Direction direction);

    // Commands
    void bt_stok_listesiClick();
    void bt_cari_listesiClick();
    void bt_ayarlarClick();
    void mn_kullaniciClick();
    void mn_sirketimClick();
    void bt_firma_degistirClick();
    void bt_hakkindaClick();
    void bt_barkodClick();
    void bt_kesif_listesiClick();
    void bt_stok_durumClick();
    void bt_islem_listesiClick();
    void bt_hareket_listesiClick();
    void bt_serinoClick();
    // "Miadı Yaklaşanlar", with the days the status bar counts; the days
    // chosen there are counted from then on.
    void bt_miadClick();
    void bt_cikisClick();
    void bt_excelClick();
    void bt_kolonClick();

    // Reads the needed stocks from the maximum tab, as when the page first shows.
    void showNeedsPage();
    void selectNeedTab(NeedTab tab);
    db::DataSet* Tbl_StokListe() const;
    ui::DataGrid* needsGrid() const;
    QTabWidget* pages() const { return m_pages; }
    // Status bar panels: company and user.
    QLabel* companyPanel() const { return m_companyPanel; }
    QLabel* userPanel() const { return m_userPanel; }
    // Serial numbers in stock whose expiry date has passed or falls within
    // the next expiryDays() days (at first ExpiryDays); hidden while there
    // are none.
    static constexpr int ExpiryDays = 30;
    int expiryDays() const { return m_expiryDays; }
    QLabel* expiryPanel() const { return m_expiryPanel; }
    void showExpiringCount();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormShow();
    void fillStatusBar(int extraWidth);
    static void fitPanel(QLabel* panel, int width);
    void buildToolbar();
    QWidget* buildGeneralPage();
    QWidget* buildNeedsPage();
    QMenu* buildDefinitionsMenu(QWidget* parent);
    void readNeeds(NeedTab tab);
    // Never read yet, closed with the connection, or changed since the last read.
    bool needsOutOfDate() const;
    // Reads the page again, on the tab chosen, when it shows and has changed.
    void rereadChangedNeeds();

    AppContext& m_context;
    std::unique_ptr<CapsLockSwitch> m_capsLock;
    QTabWidget* m_pages = nullptr;
    QTabBar* m_needTabs = nullptr;
    ListPanel* m_needs = nullptr;
    NeedTab m_needTab = NeedTab::Maksimum;
    // Something the needed stocks count was saved since they were read.
    bool m_needsChanged = true;
    QLabel* m_companyPanel = nullptr;
    QLabel* m_userPanel = nullptr;
    QLabel* m_expiryPanel = nullptr;
    bool m_expiryCountPending = false;
    int m_expiryDays = ExpiryDays;
    // The serial number query, open beside the main window (one at a time).
    QPointer<TFrm_SeriNo_Sorgu> m_serinoSorgu;
    bool m_shown = false;
};

} // namespace kesif
