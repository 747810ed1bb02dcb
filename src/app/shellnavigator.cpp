/*
 * Opens each subsystem's windows for the others as modal dialogs through ui::Dialogs::exec, most
 * of them as local objects that live only for the call. Two flags, m_voucherOpen and
 * m_warehouseStatusOpen, allow one voucher window and one warehouse status window at a time.
 * QScopedValueRollback sets each flag for the life of its window and restores it on every way out
 * of the method. Methods that return a bool turn the window's result into success: Accepted for
 * the card and voucher windows, a nonzero imported count for the imports.
 */
#include "app/shellnavigator.h"

#include "app/tfrm_kolon_ayarla.h"
#include "import/tfrm_islem_excel.h"
#include "import/tfrm_stok_excel.h"
#include "masterdata/lookupwindows.h"
#include "masterdata/tfrm_cari_kart.h"
#include "masterdata/tfrm_stok_kart.h"
#include "masterdata/tfrm_stok_sec.h"
#include "movements/tfrm_barkod_okut.h"
#include "movements/tfrm_hareket.h"
#include "movements/tfrm_islem.h"
#include "reports/tfrm_depo_durum.h"
#include "ui/dialogs.h"
#include "winsupport/appcontext.h"
#include "winsupport/tfrm_datamodule.h"
#include "winsupport/voucherdraft.h"

#include <QScopedValueRollback>

#include <memory>

namespace kesif {

void ShellNavigator::chooseColumns(ui::DataGrid* grid, QWidget* parent)
{
    TFrm_Kolon_Ayarla chooser(grid, parent);
    ui::Dialogs::exec(&chooser);
}

int ShellNavigator::openLookupList(LookupKind kind, QWidget* parent)
{
    return openLookupWindow(m_context, kind, parent);
}

bool ShellNavigator::editStock(qint64 stockId, QWidget* parent)
{
    // prepareStock runs on the data module before the card is built, and both calls are given the
    // same Edit mode.
    TFrm_Stok_Kart::prepareStock(*m_context.dm, stockId, TFrm_Stok_Kart::OpenMode::Edit);
    return TFrm_Stok_Kart::showCard(m_context, parent, TFrm_Stok_Kart::OpenMode::Edit) == QDialog::Accepted;
}

void ShellNavigator::pickStocks(StockPickTarget target, QWidget* parent)
{
    TFrm_Stok_Sec picker(m_context, target, parent);
    ui::Dialogs::exec(&picker);
}

void ShellNavigator::scanBarcodes(StockPickTarget target, QWidget* parent)
{
    TFrm_Barkod_Okut window(m_context, target, parent);
    ui::Dialogs::exec(&window);
}

bool ShellNavigator::openVoucher(EditMode mode, const std::function<bool()>& prepare, QWidget* parent)
{
    // A second request while a voucher window is open returns false at once, and prepare is never
    // called.
    if (m_voucherOpen)
        return false;
    // The flag returns to false on every return below, including when prepare fails.
    const QScopedValueRollback<bool> open(m_voucherOpen, true);
    // What prepare writes stays only once the window over it has opened.
    std::unique_ptr<TFrm_Islem> window;
    // prepare is optional: an empty std::function goes straight to building the window. A false
    // from prepare ends the attempt with no window made, so the call returns false.
    const bool opened = m_context.dm->voucherDraft().attempt([&] {
        if (prepare && !prepare())
            return false;
        window = std::make_unique<TFrm_Islem>(m_context, mode, parent);
        return true;
    });
    if (!opened)
        return false;
    // Only Accepted counts as success; a voucher window that is cancelled or closed gives false.
    return ui::Dialogs::exec(window.get()) == QDialog::Accepted;
}

bool ShellNavigator::newAccount(QWidget* parent)
{
    return TFrm_Cari_Kart::openNewAccount(m_context, parent) == QDialog::Accepted;
}

void ShellNavigator::showWarehouseStatus(qint64 stockId, QWidget* parent)
{
    // One warehouse status at a time.
    if (m_warehouseStatusOpen)
        return;
    // Held until the window returns from exec, so a call made while it is open returns at the
    // check above.
    const QScopedValueRollback<bool> open(m_warehouseStatusOpen, true);
    TFrm_Depo_Durum window(m_context, stockId, parent);
    ui::Dialogs::exec(&window);
}

void ShellNavigator::showStockMovements(const QString& stockCode, const QString& stockName, QWidget* parent)
{
    // The movement list in its inventory mode: that stock's movements at once.
    TFrm_Hareket window(m_context, TFrm_Hareket::ForStock{stockCode, stockName}, parent);
    ui::Dialogs::exec(&window);
}

bool ShellNavigator::importStocks(QWidget* parent)
{
    TFrm_Stok_Excel window(m_context, parent);
    ui::Dialogs::exec(&window);
    // Success is judged by the imported count, not the dialog's result. A window closed after
    // importing 3 rows still returns true.
    return window.importedCount() > 0;
}

bool ShellNavigator::importAccounts(QWidget* parent)
{
    TFrm_Cari_Excel window(m_context, parent);
    ui::Dialogs::exec(&window);
    return window.importedCount() > 0;
}

void ShellNavigator::importLines(StockPickTarget target, QWidget* parent)
{
    TFrm_Islem_Excel window(m_context, target, parent);
    ui::Dialogs::exec(&window);
}

} // namespace kesif
