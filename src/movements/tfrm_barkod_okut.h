#pragma once

#include "movements/scanwindow.h"
#include "winsupport/navigator.h"

class QLineEdit;

namespace kesif {

class Decimal;
class VoucherDraft;

// "Barkod Okut": a scanned barcode and a quantity add a line for the stock
// that carries the barcode, to the voucher or to the estimate draft; one read
// adds its lines all or none. The window stays open for the next read;
// nothing is committed here.
class TFrm_Barkod_Okut : public ScanWindow
{
    Q_OBJECT
public:
    // Lines for the voucher or the estimate being edited.
    TFrm_Barkod_Okut(AppContext& context, StockPickTarget target, QWidget* parent = nullptr);
    ~TFrm_Barkod_Okut() override;

    void bt_okutClick() override;

private:
    VoucherDraft& draft() const;
    void addLine(const QVariant& stokId, const Decimal& miktar, const QVariant& alisFiyat, const QVariant& satisFiyat);

    const StockPickTarget m_target;
    QLineEdit* m_barkod = nullptr;
    QLineEdit* m_miktar = nullptr;
};

} // namespace kesif
