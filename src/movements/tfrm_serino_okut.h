#pragma once

#include <QDialog>

class QLineEdit;

namespace kesif {

struct AppContext;
class TFrm_DataModule;

namespace db {
class DataSet;
}

// "Seri No Okut": a scanned serial number finds or makes the voucher line of
// its stock, raises it by one and records the number on it: as an entry row
// on an entry voucher (an item coming back), as an issue on an exit voucher.
// The window stays open for the next scan; nothing is committed here.
class TFrm_SeriNo_Okut : public QDialog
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


    void bt_okutClick();
    void bt_kapatClick();

private:
    bool search(int direction, const QString& text);

    TFrm_DataModule& m_dm;
    db::DataSet* m_search;
    QLineEdit* m_seriNo = nullptr;
};

} // namespace kesif
