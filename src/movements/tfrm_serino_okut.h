#pragma once

#include "movements/scanwindow.h"
#include "winsupport/voucherdraft.h"

class QLineEdit;

namespace kesif {

// "Seri No Okut": a scanned serial number finds or makes the voucher line of
// its stock, raises it by one and records the number on it: as an entry row
// on an entry voucher (an item coming back), as an issue on an exit voucher.
// A scan does all of that or nothing. The window stays open for the next
// scan; nothing is committed here.
class TFrm_SeriNo_Okut : public ScanWindow
{
    Q_OBJECT
public:
    explicit TFrm_SeriNo_Okut(AppContext& context, QWidget* parent = nullptr);

    void bt_okutClick() override;

private:
    bool search(Direction direction, const QString& text);

    QLineEdit* m_seriNo = nullptr;
};

} // namespace kesif
