#pragma once

#include "winsupport/appcontext.h"

#include <QDialog>
#include <QVariant>

class QCheckBox;
class QPushButton;

namespace kesif {

namespace db {
class MemTable;
}
namespace ui {
class DataGrid;
}

// The estimate stock picker: the stocks of one estimate with what was
// estimated, shipped, returned and is still to ship, filtered by a mode. In
// modes 1 (shipment) and 2 (return) the ticked stocks become an exit or entry
// voucher that carries the estimate, shown in the voucher window; modes 3 to 6
// only show.
class TFrm_Kesif_Stok_Sec : public QDialog
{
    Q_OBJECT
public:
    // Set by the opener before it creates the window; reset when it is freed.
    static int mode;
    static qint64 estimateId;
    static QVariant accountId;
    // The rows of a mode (1-6) for the estimate :p1 (also timed by the benchmark).
    static QString rowsStatement(int mode);

    explicit TFrm_Kesif_Stok_Sec(AppContext& context, QWidget* parent = nullptr);
    ~TFrm_Kesif_Stok_Sec() override;

    // Commands
    void bt_aktarClick();
    void bt_excel_aktarClick();
    void cb_tumuClick(bool checked);

    db::MemTable* Tbl_StokSec() const { return m_rows; }
    ui::DataGrid* grid() const { return m_grid; }
    QCheckBox* selectAllBox() const { return m_tumu; }
    bool isWorkingMode() const { return m_mode == 1 || m_mode == 2; }

private:
    void readRows();
    // The grid's selection made the ticked rows.
    void syncSelection();
    void setTick(int row, bool ticked);
    bool isTicked(int row) const;

    AppContext& m_context;
    const int m_mode;
    const qint64 m_estimateId;
    const QVariant m_accountId;
    bool m_ticking = false;
    db::MemTable* m_rows = nullptr;
    ui::DataGrid* m_grid = nullptr;
    QCheckBox* m_tumu = nullptr;
    QPushButton* m_aktar = nullptr;
};

} // namespace kesif
