#pragma once

#include "movements/scanwindow.h"

class QLineEdit;

namespace kesif {

// "Seri No Okut": a scanned serial number finds or makes the voucher line of
// its stock, raises it by one and records the number on it: as an entry row
// on an entry voucher (an item coming back), as an issue on an exit voucher.
// The window stays open for the next scan; nothing is committed here.
class TFrm_SeriNo_Okut : public ScanWindow
{
    Q_OBJECT
public:
    explicit TFrm_SeriNo_Okut(AppContext& context, QWidget* parent = nullptr);

    // Makes the voucher line of a stock current: the first line of that stock
    // raised by one (its quantity counted whole), or a new line of quantity 1;
    // priced by the voucher's direction and read again. Shared with the
    // other ways of adding lines by scanning.
    static void raiseLine(TFrm_DataModule& dm, const QVariant& stokId, const QVariant& alisFiyat,
                          const QVariant& satisFiyat);

    void bt_okutClick() override;

private:
    bool search(int direction, const QString& text);

    QLineEdit* m_seriNo = nullptr;
};

} // namespace kesif
