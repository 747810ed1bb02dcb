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

    // Commands
    void bt_fis_inceleClick();
    void bt_excel_aktarClick();

    db::DataSet* Tbl_SeriNo_Sorgu() const { return panel()->list(); }

private:
    QWidget* buildCriteria();
    SelectStatement statement() const;
};

} // namespace kesif
