#pragma once

#include "winsupport/listwindow.h"
#include "winsupport/reports.h"

namespace kesif {

// A list whose rows are vouchers or voucher lines: "Kopyala", "Düzenle" and
// "İncele" open the voucher window on the focused row's voucher, "Sil"
// deletes the row, "Yazdır" and "Çıktı Tasarla" print the list through its
// template. While the window is open its criteria's FTARIH and ETARIH are its
// report flag's dates; closing lowers the flag.
class VoucherListWindow : public ListWindow
{
    Q_OBJECT
public:
    // Commands
    void bt_kopyalaClick();
    void bt_duzenleClick();
    void bt_inceleClick();
    void bt_silClick();
    void bt_yazdirClick(bool design);

protected:
    struct Setup
    {
        QString voucherIdField;  // the row's column holding its voucher's key
        QString deleteSql;       // deletes the row whose key is :ID
        QString reportFile;      // the list's template in Rapor/
        Reports::ReportFlag flag;
    };

    VoucherListWindow(AppContext& context, const QString& objectName, const QString& title, Setup setup,
                      QWidget* parent);

    // The command bar; the column chooser after "Excel'e Aktar >>" when asked
    // for. Called once the criteria record exists.
    void addCommands(bool columnChooser);

    void FormClose() override;

private:
    Setup m_setup;
};

} // namespace kesif
