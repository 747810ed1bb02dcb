#pragma once

#include "winsupport/editmode.h"

#include <QString>
#include <QtGlobal>

#include <functional>

class QWidget;

namespace kesif {

namespace ui {
class DataGrid;
}

// The nine lookup lists kept in windows of one design.
enum class LookupKind { DepoTipi, Depo, IslemTipi, Uretici, StokTipi, Marka, Birim, Raf, SarfYeri };

// Who receives the stocks the stock picker sends.
enum class StockPickTarget { Voucher, Estimate };

// How one window opens a window of another subsystem. The shell registers its
// navigator in the application context when the program starts; a window asks
// for another window here instead of including it, so the subsystem libraries
// never depend on one another.
class Navigator
{
public:
    virtual ~Navigator() = default;

    // The column chooser over one grid.
    virtual void chooseColumns(ui::DataGrid* grid, QWidget* parent) = 0;
    // The window of a lookup list; its QDialog result.
    virtual int openLookupList(LookupKind kind, QWidget* parent) = 0;
    // The stock card on one stock, for editing; true when it was saved.
    virtual bool editStock(qint64 stockId, QWidget* parent) = 0;
    // The stock picker sending its stocks to target.
    virtual void pickStocks(StockPickTarget target, QWidget* parent) = 0;
    // The barcode capture adding lines to target (the voucher or the estimate
    // being edited).
    virtual void scanBarcodes(StockPickTarget target, QWidget* parent) = 0;
    // True while a voucher window exists.
    virtual bool voucherOpen() const = 0;
    // The voucher window, once prepare has made a voucher current in the
    // voucher draft (started, copied or read, and in edit unless mode is
    // View). prepare and the window's opening are one command of the draft:
    // when either fails, or prepare returns false, nothing of them stays and
    // no window opens. False, doing nothing, while a voucher window is open;
    // otherwise whether the voucher was saved.
    virtual bool openVoucher(EditMode mode, const std::function<bool()>& prepare, QWidget* parent) = 0;
    // The account card on a new account; true when it was saved.
    virtual bool newAccount(QWidget* parent) = 0;
    // The warehouse status of one stock.
    virtual void showWarehouseStatus(qint64 stockId, QWidget* parent) = 0;
    // The movement list in its inventory mode: its criteria take the stock's
    // code and name and it queries at once.
    virtual void showStockMovements(const QString& stockCode, const QString& stockName, QWidget* parent) = 0;
    // The spreadsheet imports of stock and account cards; true when cards
    // were added (the opener re-reads its list).
    virtual bool importStocks(QWidget* parent) = 0;
    virtual bool importAccounts(QWidget* parent) = 0;
    // The spreadsheet import of lines into the voucher or the estimate open
    // for editing.
    virtual void importLines(StockPickTarget target, QWidget* parent) = 0;
};

} // namespace kesif
