#pragma once

#include "winsupport/serialissue.h"

#include <QDialog>

namespace kesif {

struct AppContext;
class TFrm_DataModule;

namespace ui {
class DataGrid;
}

// "Seri No Çıkış": which serial numbers in stock go out on the voucher's
// current exit line. Every row is stored at once in the voucher's edit
// transaction; nothing is committed here.
class TFrm_Cikis_SeriNo : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Cikis_SeriNo(AppContext& context, QWidget* parent = nullptr);

    void bt_kayit_secClick();
    void bt_miktar_kadarClick();
    void bt_kayit_silClick();
    void bt_tumunu_silClick();
    void bt_kapatClick();

    ui::DataGrid* stockGrid() const { return m_stockGrid; }
    ui::DataGrid* exitGrid() const { return m_exitGrid; }

private:
    QWidget* buildLineBand();
    QWidget* buildButtons();
    // Issues the current row of Tbl_SeriNo on the current line: an exit row
    // copied from it, the entry row marked as gone out, both lists read again
    // with the in-stock list's first row current. Nothing is issued when the
    // in-stock list has no row; a refused issue (another copy holds or took the
    // number) stores nothing and says so in the result.
    serialissue::Result issueCurrent();
    // Up to count numbers: the current row of Tbl_SeriNo, then the earliest
    // expiry dates; all of them or, when refused, none.
    serialissue::Result issueUpTo(int count);
    // How many more numbers the line may take.
    int openCount() const;

    TFrm_DataModule& m_dm;
    ui::DataGrid* m_stockGrid = nullptr;
    ui::DataGrid* m_exitGrid = nullptr;
};

} // namespace kesif
