#pragma once

#include "estimates/tfrm_kesif_stok_sec.h"
#include "winsupport/listwindow.h"

class QComboBox;
class QLineEdit;

namespace kesif {

namespace ui {
class DateEdit;
class LookupBox;
}

// The estimate list "Keşif Listesi": estimates found by project, dates,
// account, consumption place and state, and the door to everything done with
// one: the estimate window, deleting, and the estimate stock picker in its six
// modes (shipment, return and four views).
class TFrm_Kesif_Liste : public ListWindow
{
    Q_OBJECT
public:
    explicit TFrm_Kesif_Liste(AppContext& context, QWidget* parent = nullptr);
    ~TFrm_Kesif_Liste() override;

    // Commands
    void bt_yeniClick();
    void bt_duzenleClick();
    void bt_silClick();
    // The estimate stock picker on the focused estimate.
    void openPicker(EstimatePick mode);

    db::DataSet* Tbl_Kesif_Liste() const { return panel()->list(); }
    QLineEdit* projeBox() const { return m_proje; }
    ui::DateEdit* fromDateBox() const { return m_ftarih; }
    ui::DateEdit* toDateBox() const { return m_etarih; }
    ui::LookupBox* cariBox() const { return m_cari; }
    ui::LookupBox* sarfYeriBox() const { return m_sarf; }
    QComboBox* kesifYapildiBox() const { return m_kesifYapildi; }
    QComboBox* sozlesmeYapildiBox() const { return m_sozlesmeYapildi; }
    QComboBox* kesifGecenBox() const { return m_kesifGecen; }

private:
    QWidget* buildCriteria();
    QWidget* buildStatePanel();
    SelectStatement statement() const;
    // The estimate window on what was prepared; the list is read again when it saves.
    void showEstimate(bool isNew);

    db::DataSet* m_cariler = nullptr;
    db::DataSet* m_sarfYerleri = nullptr;
    QLineEdit* m_proje = nullptr;
    ui::DateEdit* m_ftarih = nullptr;
    ui::DateEdit* m_etarih = nullptr;
    ui::LookupBox* m_cari = nullptr;
    ui::LookupBox* m_sarf = nullptr;
    // An estimate window opened from here is open (one at a time).
    bool m_estimateOpen = false;
    QComboBox* m_kesifYapildi = nullptr;
    QComboBox* m_sozlesmeYapildi = nullptr;
    QComboBox* m_kesifGecen = nullptr;
};

} // namespace kesif
