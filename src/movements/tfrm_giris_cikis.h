#pragma once

#include "movements/voucherlistwindow.h"

namespace kesif {

namespace db {
class DataSet;
}

// The voucher list "Ürün Giriş/Çıkış Listesi": voucher headers found by the
// criteria record Tbl_Sorgu; from the focused row the voucher window opens
// to edit, view or copy it; a voucher is deleted with its lines; the list is
// exported and printed (Rapor/StokFis). A voucher saved in any voucher
// window reads the list again once it has been queried. While it is open its date range is
// what printed reports give as "Baslangic" and "Bitis" when the main window
// raised its report flag.
class TFrm_Giris_Cikis : public VoucherListWindow
{
    Q_OBJECT
public:
    explicit TFrm_Giris_Cikis(AppContext& context, QWidget* parent = nullptr);
    ~TFrm_Giris_Cikis() override;

    db::DataSet* Tbl_Giris_Cikis() const { return panel()->list(); }

private:
    QWidget* buildCriteria();
    SelectStatement statement() const;
};

} // namespace kesif
