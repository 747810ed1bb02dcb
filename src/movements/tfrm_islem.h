#pragma once

#include "winsupport/appcontext.h"
#include "winsupport/cardwindow.h"
#include "winsupport/voucherdraft.h"
#include "movements/islem_namelist.h"

#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QTabWidget;
class QTimeEdit;

namespace kesif {

namespace ui {
class DataGrid;
class DateEdit;
class LookupBox;
}

class ScanBox;

// The stock voucher "Ürün Giriş/Çıkış": the voucher draft's header (Tbl_Islem)
// with its lines (Tbl_Islem_Satir), all written at once inside the data
// module's edit transaction; "Kaydet" commits and "İptal" rolls back
// everything written since the window opened, including vouchers started
// with "Yeni". The window binds the boxes and the grid; every change of more
// than one row goes through the draft. Like every card, when another user
// saved the voucher meanwhile, "Kaydet" offers "Yeniden Oku" or going on.
class TFrm_Islem : public CardWindow
{
    Q_OBJECT
public:
    using OpenMode = EditMode;
    // What "Yazdır" and "Çıktı Tasarla" offer.
    enum class VoucherReport { Fis, Uretim, SeriNo };

    // On the voucher the draft holds, in edit unless mode is View.
    TFrm_Islem(AppContext& context, OpenMode mode, QWidget* parent = nullptr);
    ~TFrm_Islem() override;

    // Commands
    void bt_urun_ekleClick();
    void bt_urun_silClick();
    void bt_barkod_okutClick();
    void bt_seri_noClick();
    void bt_seri_no_okutClick();
    void bt_urun_kartiClick();
    // Lines from a spreadsheet.
    void bt_excel_aktarClick();
    void bt_cari_ekleClick();
    void bt_islem_tipi_ekleClick();
    void bt_sarf_yeri_ekleClick();
    void bt_depo_ekleClick();
    void bt_yeniClick();
    // The voucher's printouts (Rapor/1, Uretim, 2 or 3 .lrxml), previewed or designed.
    void printVoucher(VoucherReport report, bool design);

    // Immediate stores of the header boxes.
    void lc_islem_tipiChange();
    void cb_giris_cikisChange();
    void lc_depoChange();
    void lc_sarf_yeriChange();
    // A name box left: its value goes to the top of its list.
    void cb_teslim_edenExit();
    void cb_teslim_alanExit();

    ui::DataGrid* grid() const { return m_grid; }
    ScanBox* scanBox() const { return m_scanBox; }
    const IslemNameList& teslimEdenList() const { return m_teslimEden; }
    const IslemNameList& teslimAlanList() const { return m_teslimAlan; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool canSave() override;
    void commitChanges() override;
    void rollbackChanges() override;
    void FormClose() override;

private:
    QWidget* buildGeneralPage();
    QWidget* buildDetailPage();
    QWidget* buildBottomBar();
    void FormShow();
    // What the boxes hold handed to the header and line, both posted.
    void storePendingEdits();
    bool isEstimateVoucher() const;
    std::optional<Direction> headerDirection() const;
    void showDirection(bool colourBar);
    void fillNameBox(QComboBox* box, const IslemNameList& list);
    // Stores the header and puts it back into edit.
    void storeHeader();
    // Sets a header column on every line and stores each line.
    void spreadToLines(const QString& field);
    void lineValueChanged(const QString& field);
    void checkEstimateQuantity();
    // Runs a window that adds or changes lines in this transaction.
    void runLineWindow(const std::function<void()>& open);
    bool hasLines() const;

    VoucherDraft& m_draft;
    IslemNameList m_teslimEden;
    IslemNameList m_teslimAlan;
    bool m_shown = false;
    // Line edits are stored at once only while the user edits the grid.
    bool m_storeLineEdits = false;

    QTabWidget* m_pages = nullptr;
    ui::DateEdit* m_tarih = nullptr;
    QTimeEdit* m_saat = nullptr;
    QLineEdit* m_evrakNo = nullptr;
    ui::LookupBox* m_cari = nullptr;
    ui::LookupBox* m_islemTipi = nullptr;
    QComboBox* m_girisCikis = nullptr;
    ui::LookupBox* m_sarfYeri = nullptr;
    ui::LookupBox* m_depo = nullptr;
    QPushButton* m_cariEkle = nullptr;
    QPushButton* m_islemTipiEkle = nullptr;
    QPushButton* m_sarfYeriEkle = nullptr;
    QPushButton* m_depoEkle = nullptr;
    QFrame* m_bar = nullptr;
    QPushButton* m_urunEkle = nullptr;
    QPushButton* m_urunSil = nullptr;
    QPushButton* m_barkodOkut = nullptr;
    QLabel* m_yon = nullptr;
    QPushButton* m_seriNo = nullptr;
    QPushButton* m_seriNoOkut = nullptr;
    ScanBox* m_scanBox = nullptr;
    ui::DataGrid* m_grid = nullptr;
    QComboBox* m_teslimEdenBox = nullptr;
    QComboBox* m_teslimAlanBox = nullptr;
    QPushButton* m_urunKarti = nullptr;
    QPushButton* m_excelAktar = nullptr;
    QPushButton* m_yeni = nullptr;
    QLabel* m_kesifBanner = nullptr;
    QPushButton* m_kaydet = nullptr;
    QToolButton* m_yazdir = nullptr;
    QToolButton* m_tasarla = nullptr;
};

} // namespace kesif
