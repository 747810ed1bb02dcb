#pragma once

#include "winsupport/listwindow.h"

class QButtonGroup;
class QComboBox;

namespace kesif {


// "Ürün Durum Raporu": every stock card with the entries, exits and on hand
// of the voucher lines that pass the filters, per stock, per line warehouse
// and stock or per line consumption place and stock, with the overall on hand
// and the need against the minimum. Printed through Stok.lrxml, exported to
// a spreadsheet, and the focused stock's movements open from it. It writes
// nothing to the database.
//
// The main window raises the inventory report flag before opening it; the
// window hands the report module its criteria record, whose dates answer
// "Baslangic" and "Bitis", and lowers the flag when it closes.
class TFrm_Envanter : public ListWindow
{
    Q_OBJECT
public:
    explicit TFrm_Envanter(AppContext& context, QWidget* parent = nullptr);
    ~TFrm_Envanter() override;

    db::DataSet* Tbl_Stok_Liste() const { return panel()->list(); }

    // Commands
    void bt_urun_hareketClick();
    void bt_yazdirClick();
    void bt_tasarlaClick();

protected:
    void showEvent(QShowEvent* event) override;
    void FormClose() override;

private:
    QWidget* buildCriteria();
    SelectStatement statement() const;
    // Bindings of the report file: the result list and the company.
    QString bindReport();

    QComboBox* m_grup = nullptr;
    QButtonGroup* m_diger = nullptr;
    bool m_shown = false;
};

} // namespace kesif
