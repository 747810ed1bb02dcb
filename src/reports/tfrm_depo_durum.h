#pragma once

#include "winsupport/appcontext.h"

#include <QDialog>

namespace kesif {

namespace db {
class DataSet;
}
namespace ui {
class DataGrid;
}

// "Depo Stok Durum": how much of one stock has entered, left and remains in
// each warehouse, summed over its voucher lines by the warehouse of their
// voucher. Read-only.
class TFrm_Depo_Durum : public QDialog
{
    Q_OBJECT
public:
    // The status of the stock stockId.
    TFrm_Depo_Durum(AppContext& context, qint64 stockId, QWidget* parent = nullptr);
    ~TFrm_Depo_Durum() override;

    // The statement of the result, its parameter p1 the stock's ID.
    static QString statement();

    qint64 stockId() const { return m_stockId; }
    db::DataSet* Tbl_Stok_Liste() const { return m_liste; }
    ui::DataGrid* grid() const { return m_grid; }

    void bt_excelClick();
    void bt_kapatClick();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void FormClose();

    AppContext& m_context;
    const qint64 m_stockId;
    db::DataSet* m_liste;
    ui::DataGrid* m_grid;
    bool m_closed = false;
};

} // namespace kesif
