#pragma once

#include "winsupport/listwindow.h"

namespace kesif {

namespace db {
class DataSet;
}

// The serial-number query "Seri No Sorgulama": where a serial number came
// from and where it went, as rows of SP_SERINO found by the criteria record
// Tbl_Sorgu. It does not block the other windows: it stays on top of them
// while the user goes on working, and only one exists at a time. "Fiş İncele"
// opens the voucher of the focused row for editing.
class TFrm_SeriNo_Sorgu : public ListWindow
{
    Q_OBJECT
public:
    explicit TFrm_SeriNo_Sorgu(AppContext& context, QWidget* parent = nullptr);
    ~TFrm_SeriNo_Sorgu() override;

    // The open query window, or null.
    static TFrm_SeriNo_Sorgu* instance();
    // Creates and shows the window, not modally; nothing while one is open.
    static void showQuery(AppContext& context, QWidget* parent);

    // Commands
    void bt_fis_inceleClick();
    void bt_excel_aktarClick();

    db::DataSet* Tbl_SeriNo_Sorgu() const { return panel()->list(); }

private:
    QWidget* buildCriteria();
    SelectStatement statement() const;
};

} // namespace kesif
