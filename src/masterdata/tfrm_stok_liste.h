#pragma once

#include "winsupport/listwindow.h"
#include "winsupport/rights.h"

namespace kesif {

namespace db {
class DataSet;
}

// The stock list "Ürünler": stocks searched by the criteria record Tbl_Sorgu,
// shown with their group and their total entries, exits and quantity on hand;
// from the focused row the stock card, the warehouse status and the picture
// viewer open. New, copied and edited stocks go through the stock card.
class TFrm_Stok_Liste : public ListWindow
{
    Q_OBJECT
public:
    explicit TFrm_Stok_Liste(AppContext& context, QWidget* parent = nullptr);
    ~TFrm_Stok_Liste() override;

    // Commands
    void bt_yeniClick();
    void bt_kopyalaClick();
    void bt_duzenleClick();
    void bt_inceleClick();
    void bt_silClick();
    void bt_depo_durumClick();
    void bt_resimClick();
    // Stock cards from a spreadsheet.
    void bt_excelden_aktarClick();
    // "Barkod Yazdır" and "Barkod Çıktı Tasarla" of the "Barkod Yazdır" button.
    void bt_barkod_yazdirClick(bool design);

    db::DataSet* Tbl_Stok_Liste() const { return panel()->list(); }

private:
    QWidget* buildCriteria();
    SelectStatement statement() const;
    // "Düzenle" and "İncele": the right, a row to open, the card on it. True
    // when the card was shown.
    bool openFocusedStock(Right right, bool viewOnly);
    // The stock card on what was prepared; the list is read again when it saves.
    void showCard(bool viewOnly);
};

} // namespace kesif
