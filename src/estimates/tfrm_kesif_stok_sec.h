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

// What the estimate stock picker shows of an estimate's stocks: the two
// working modes, whose ticked stocks become a voucher carrying the estimate,
// and four that only show.
enum class EstimatePick {
    Ship = 1,      // still to ship; an exit voucher of what remains
    Return = 2,    // shipped; an entry voucher taking it back
    Shipped = 3,
    Returned = 4,
    Waiting = 5,
    All = 6,
};

// The estimate stock picker: the stocks of one estimate with what was
// estimated, shipped, returned and is still to ship, filtered by a mode. In
// the shipment and return modes the ticked stocks become an exit or entry
// voucher that carries the estimate, shown in the voucher window; the other
// modes only show.
class TFrm_Kesif_Stok_Sec : public QDialog
{
    Q_OBJECT
public:
    // The rows of a mode for the estimate :p1 (also timed by the benchmark).
    static QString rowsStatement(EstimatePick mode);

    // The stocks of estimateId, whose account the voucher takes.
    TFrm_Kesif_Stok_Sec(AppContext& context, EstimatePick mode, qint64 estimateId, const QVariant& accountId,
                        QWidget* parent = nullptr);

    // Commands
    void bt_aktarClick();
    void bt_excel_aktarClick();
    void cb_tumuClick(bool checked);

    db::MemTable* Tbl_StokSec() const { return m_rows; }
    ui::DataGrid* grid() const { return m_grid; }
    QCheckBox* selectAllBox() const { return m_tumu; }
    bool isWorkingMode() const { return m_mode == EstimatePick::Ship || m_mode == EstimatePick::Return; }

private:
    void readRows();
    // The voucher draft's new voucher: the header and a line per ticked stock.
    void transferTicked(bool shipping);
    // The grid's selection made the ticked rows.
    void syncSelection();
    void setTick(int row, bool ticked);
    bool isTicked(int row) const;

    AppContext& m_context;
    const EstimatePick m_mode;
    const qint64 m_estimateId;
    const QVariant m_accountId;
    bool m_ticking = false;
    db::MemTable* m_rows = nullptr;
    ui::DataGrid* m_grid = nullptr;
    QCheckBox* m_tumu = nullptr;
    QPushButton* m_aktar = nullptr;
};

} // namespace kesif
