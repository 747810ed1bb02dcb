#pragma once

#include "winsupport/listwindow.h"
#include "winsupport/navigator.h"

#include <QList>

class QButtonGroup;
class QLineEdit;

namespace kesif {

class Decimal;

namespace db {
class DataSet;
class MemTable;
}
namespace ui {
class DataGrid;
class LookupBox;
}

// The stock picker "Ürünler": stocks searched as in the stock list and added,
// one pick at a time, as new lines of the voucher or the estimate being
// edited. The lines stay pending in the caller's transaction.
class TFrm_Stok_Sec : public ListWindow
{
    Q_OBJECT
public:
    // Voucher: lines of the voucher draft. Estimate: lines of the estimate draft.
    using PickTarget = StockPickTarget;

    TFrm_Stok_Sec(AppContext& context, PickTarget target, QWidget* parent = nullptr);
    ~TFrm_Stok_Sec() override;

    // Commands
    void bt_secClick();
    void bt_yeniClick();
    void bt_urun_kartiClick();
    void bt_depo_durumClick();
    void bt_resimClick();

    db::DataSet* Tbl_Stok_Liste() const { return panel()->list(); }
    db::DataSet* Tbl_Stok_Grup() const { return m_gruplar; }
    QLineEdit* quantityBox() const { return m_miktar; }
    QLineEdit* amountBox() const { return m_tutar; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildCriteria();
    QWidget* buildBottomBar();
    SelectStatement statement() const;
    // The value of a number box; an empty box reads 0.
    static Decimal numberOf(const QLineEdit* box);

    const PickTarget m_target;
    db::DataSet* m_gruplar = nullptr;
    QButtonGroup* m_sirala = nullptr;
    QLineEdit* m_miktar = nullptr;
    QLineEdit* m_tutar = nullptr;
    QList<QWidget*> m_deleteEmpties;
};

} // namespace kesif
