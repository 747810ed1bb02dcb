#pragma once

#include "app/appcontext.h"

#include <QDialog>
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
class TFrm_Stok_Sec : public QDialog
{
    Q_OBJECT
public:
    // Voucher: lines of Tbl_Islem_Satir under the current Tbl_Islem.
    // Estimate: lines of Tbl_Kesif_Satir under the current Tbl_Kesif.
    enum class PickTarget { Voucher, Estimate };
    // Set by the caller before it creates the picker; back to Voucher when it closes.
    static PickTarget pickTarget;

    explicit TFrm_Stok_Sec(AppContext& context, QWidget* parent = nullptr);
    ~TFrm_Stok_Sec() override;

    // Commands
    void bt_sorgulaClick();
    void bt_secClick();
    void bt_yeniClick();
    void bt_urun_kartiClick();
    void bt_depo_durumClick();
    void bt_resimClick();

    // Closing: the criteria, the groups and the result closed.
    void done(int result) override;

    db::MemTable* Tbl_Sorgu() const { return m_sorgu; }
    db::DataSet* Tbl_Stok_Liste() const { return m_liste; }
    db::DataSet* Tbl_Stok_Grup() const { return m_gruplar; }
    ui::DataGrid* grid() const { return m_grid; }
    QLineEdit* quantityBox() const { return m_miktar; }
    QLineEdit* amountBox() const { return m_tutar; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildCriteria();
    QWidget* buildBottomBar();
    bool hasRows() const;
    qint64 focusedId() const;
    // The value of a number box; an empty box reads 0.
    static Decimal numberOf(const QLineEdit* box);
    void pickVoucherLine();
    void pickEstimateLine();
    void FormClose();

    AppContext& m_context;
    db::MemTable* m_sorgu;
    db::DataSet* m_gruplar;
    db::DataSet* m_liste;
    ui::DataGrid* m_grid = nullptr;
    QButtonGroup* m_sirala = nullptr;
    QLineEdit* m_miktar = nullptr;
    QLineEdit* m_tutar = nullptr;
    QList<QWidget*> m_enterRunsQuery;
    QList<QWidget*> m_deleteEmpties;
    bool m_closed = false;
};

} // namespace kesif
