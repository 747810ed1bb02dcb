#pragma once

#include "app/appcontext.h"
#include "app/rights.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QVariant>

class QWidget;

namespace kesif {

class TFrm_DataModule;

namespace db {
class DataSet;
class MemTable;
}
namespace ui {
class DataGrid;
}

// The stock list "Ürünler": stocks searched by the criteria record Tbl_Sorgu,
// shown with their group and their total entries, exits and quantity on hand;
// from the focused row the stock card, the warehouse status and the picture
// viewer open. New, copied and edited stocks go through the stock card.
class TFrm_Stok_Liste : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Stok_Liste(AppContext& context, QWidget* parent = nullptr);
    ~TFrm_Stok_Liste() override;

    // The stock list while it is open (one at a time), else null.
    static TFrm_Stok_Liste* instance() { return s_instance; }

    // Commands
    void bt_sorgulaClick();
    void bt_yeniClick();
    void bt_kopyalaClick();
    void bt_duzenleClick();
    void bt_inceleClick();
    void bt_silClick();
    void bt_depo_durumClick();
    void bt_resimClick();
    void bt_kolonClick();
    void bt_excelClick();

    db::MemTable* Tbl_Sorgu() const { return m_sorgu; }
    db::DataSet* Tbl_Stok_Liste() const { return m_liste; }
    ui::DataGrid* grid() const { return m_grid; }
    // Re-reads the result keeping the focused stock, when it has been queried.
    void rereadList();

    // --- Shared with the stock picker ---

    // The conditions of a stock search: " where ... and ..." (empty without
    // criteria), every typed value passed as a parameter in params.
    // criteria holds STOK_KODU, BARKOD, OZELALAN1..3, MARKA, MODEL, STOK_ADI and
    // GRUP_ID; withShelfAndOnHand adds RAF and DIGER (1: only stocks on hand).
    static QString searchConditions(const db::DataSet& criteria, bool withShelfAndOnHand,
                                    QHash<QString, QVariant>* params);

    // Prepares Tbl_Stok_Kart for the stock card: a new, empty stock inserted
    // and posted in the card transaction ...
    static void prepareNewStock(TFrm_DataModule& dm);
    // ... or one stock by its key; viewOnly also closes the barcodes and
    // forbids modifying both datasets (the card allows it again when it closes).
    static void prepareStock(TFrm_DataModule& dm, qint64 id, bool viewOnly);
    // Shows the stock card modally on what was prepared.
    static void showStockCard(AppContext& context, QWidget* parent, bool viewOnly);

    // Closing (Esc, "KAPAT", the close button): the grid's filter cleared,
    // its layout stored, the criteria, the groups and the result closed.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildCriteria();
    QWidget* buildActions();
    QString layoutPath() const;
    bool hasRows() const;
    // The ID of the focused row (the list has rows).
    qint64 focusedId() const;
    // "Düzenle" and "İncele": the right, a row to open, the card on it. True
    // when the card was shown.
    bool openFocusedStock(Right right, bool viewOnly);
    void FormClose();

    AppContext& m_context;
    db::MemTable* m_sorgu;
    db::DataSet* m_liste;
    ui::DataGrid* m_grid = nullptr;
    QList<QWidget*> m_enterRunsQuery;
    bool m_layoutRestored = false;
    bool m_closed = false;

    static TFrm_Stok_Liste* s_instance;
};

} // namespace kesif
