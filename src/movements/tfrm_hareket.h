#pragma once

#include "movements/voucherlistwindow.h"

namespace kesif {

namespace db {
class DataSet;
}

// The movement list "Ürün Hareket Listesi": one row per voucher line with its
// stock, its voucher's header and its own warehouse and consumption place,
// found by the criteria record Tbl_Sorgu. From the focused row the voucher
// window opens to edit, view or copy the row's voucher; a line is deleted
// alone; the list is exported and printed (Rapor/StokHareket); the grid's
// layout lives in Ayarlar/Hareket.
//
// Rows come in the order of their voucher's date and time, then stock code
// and name (then line key). Without a stock criterion the list is read voucher
// date and time at a time, so its first screen shows at once however many
// lines the company has, and the rest is read as the grid scrolls.
class TFrm_Hareket : public VoucherListWindow
{
    Q_OBJECT
public:
    explicit TFrm_Hareket(AppContext& context, QWidget* parent = nullptr);
    ~TFrm_Hareket() override;

    // Set by the inventory (through the navigator) before it creates the
    // window: the criteria take this stock's code and name when the window
    // shows, and the list is read at once. Cleared when the window closes.
    static bool openForStock;
    static QString stockCode;
    static QString stockName;

    // Commands
    void bt_temizleClick();

    db::DataSet* Tbl_Hareket() const { return panel()->list(); }

protected:
    void showEvent(QShowEvent* event) override;
    void FormClose() override;

private:
    QWidget* buildCriteria();
    SelectStatement statement() const;
    void FormShow();

    QWidget* m_evrakNo = nullptr;
    bool m_shown = false;
};

} // namespace kesif
