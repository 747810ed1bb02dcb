#pragma once

#include "winsupport/cardwindow.h"

#include <functional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace kesif {

class TFrm_DataModule;
class ScanBox;

namespace ui {
class DataGrid;
class DateEdit;
class LookupBox;
}

// The estimate "Keşif": one header of Tbl_Kesif with its lines in
// Tbl_Kesif_Satir, every change written at once inside the edit transaction
// Tr_Edit; "Kaydet" commits and "İptal" rolls back everything written since
// the window opened, estimates started with "Yeni" included. The opener
// prepares Tbl_Kesif (prepareNew, prepareEstimate) before it shows the window.
class TFrm_Kesif : public CardWindow
{
    Q_OBJECT
public:
    using OpenMode = CardWindow::Mode;

    // Tbl_Kesif and Tbl_Kesif_Satir open on a new estimate dated today,
    // posted (it has its key) and back in edit ...
    static void prepareNew(AppContext& context);
    // ... or on the estimate of that key, in edit; false when it is gone.
    static bool prepareEstimate(TFrm_DataModule& dm, qint64 id);
    // Shows the window modally, after prepare (prepareNew, say): the two are
    // one command of the estimate draft, so when either fails nothing of
    // them stays. onSaved runs when it saves. Its QDialog result.
    static int showCard(AppContext& context, QWidget* parent, OpenMode mode, const std::function<void()>& prepare = {},
                        const std::function<void()>& onSaved = {});

    TFrm_Kesif(AppContext& context, OpenMode mode, QWidget* parent = nullptr);
    ~TFrm_Kesif() override;

    // Commands
    void bt_urun_ekleClick();
    void bt_urun_silClick();
    void bt_barkod_okutClick();
    void bt_excelden_aktarClick();
    void bt_urun_kartiClick();
    void bt_excel_aktarClick();
    void bt_cari_ekleClick();
    void bt_sarf_yeri_ekleClick();
    void bt_yeniClick();
    // The account or the consumption place of the header changed.
    void lc_cari_sarfChange();

    QTabWidget* pages() const { return m_pages; }
    ui::DataGrid* grid() const { return m_grid; }
    ui::DateEdit* tarihBox() const { return m_tarih; }
    ui::LookupBox* cariBox() const { return m_cari; }
    ui::LookupBox* sarfYeriBox() const { return m_sarfYeri; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void FormClose() override;
    // Through the estimate draft, which tells the lists it saved.
    void commitChanges() override;
    void rollbackChanges() override;

private:
    QWidget* buildGeneralPage();
    QWidget* buildDetailPage();
    void FormShow();
    void lineValueChanged();
    // Runs something that adds or removes lines in this transaction.
    void runLineWindow(const std::function<void()>& open);
    bool hasLines() const;

    bool m_shown = false;
    // Line edits are stored at once only while the user edits the grid.
    bool m_storeLineEdits = false;

    QTabWidget* m_pages = nullptr;
    ui::DateEdit* m_tarih = nullptr;
    ui::LookupBox* m_cari = nullptr;
    ui::LookupBox* m_sarfYeri = nullptr;
    QPushButton* m_cariEkle = nullptr;
    QPushButton* m_sarfYeriEkle = nullptr;
    QPushButton* m_urunEkle = nullptr;
    QPushButton* m_urunSil = nullptr;
    QPushButton* m_barkodOkut = nullptr;
    ScanBox* m_scanBox = nullptr;
    QPushButton* m_exceldenAktar = nullptr;
    QPushButton* m_urunKarti = nullptr;
    QPushButton* m_yeni = nullptr;
    QPushButton* m_kaydet = nullptr;
    ui::DataGrid* m_grid = nullptr;
};

} // namespace kesif
