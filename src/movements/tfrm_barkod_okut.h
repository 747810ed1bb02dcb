#pragma once

#include "movements/scanwindow.h"

class QLineEdit;

namespace kesif {

class Decimal;

// "Barkod Okut": a scanned barcode and a quantity add a line for the stock
// that carries the barcode, to the voucher or to the estimate. The window
// stays open for the next read; nothing is committed here.
class TFrm_Barkod_Okut : public ScanWindow
{
    Q_OBJECT
public:
    enum class Target { Voucher, Estimate };
    // Where the next window adds its lines; back to Voucher when it closes.
    static Target target;

    explicit TFrm_Barkod_Okut(AppContext& context, QWidget* parent = nullptr);
    ~TFrm_Barkod_Okut() override;

    void bt_okutClick() override;

private:
    void addLine(const QVariant& stokId, const Decimal& miktar, const QVariant& alisFiyat, const QVariant& satisFiyat);
    void addEstimateLine(const QVariant& stokId, const Decimal& miktar);

    Target m_target;
    QLineEdit* m_barkod = nullptr;
    QLineEdit* m_miktar = nullptr;
};

} // namespace kesif
