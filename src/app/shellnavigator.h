#pragma once

#include "winsupport/navigator.h"

namespace kesif {

struct AppContext;

// The shell's navigator: it knows every subsystem's windows and opens them
// for one another, modally, through the dialog seam.
class ShellNavigator : public Navigator
{
public:
    explicit ShellNavigator(AppContext& context) : m_context(context) {}

    void chooseColumns(ui::DataGrid* grid, QWidget* parent) override;
    int openLookupList(LookupKind kind, QWidget* parent) override;
    bool editStock(qint64 stockId, QWidget* parent) override;
    void pickStocks(StockPickTarget target, QWidget* parent) override;
    void scanBarcodes(StockPickTarget target, QWidget* parent) override;
    bool voucherOpen() const override { return m_voucherOpen; }
    bool openVoucher(EditMode mode, const std::function<bool()>& prepare, QWidget* parent) override;
    bool newAccount(QWidget* parent) override;
    void showWarehouseStatus(qint64 stockId, QWidget* parent) override;
    void showStockMovements(const QString& stockCode, const QString& stockName, QWidget* parent) override;
    bool importStocks(QWidget* parent) override;
    bool importAccounts(QWidget* parent) override;
    void importLines(StockPickTarget target, QWidget* parent) override;

private:
    AppContext& m_context;
    // One voucher window and one warehouse status at a time.
    bool m_voucherOpen = false;
    bool m_warehouseStatusOpen = false;
};

} // namespace kesif
