#pragma once

#include <QDialog>

class QLineEdit;

namespace kesif {

struct AppContext;
class Decimal;
class TFrm_DataModule;

namespace db {
class DataSet;
}

// "Barkod Okut": a scanned barcode and a quantity add a line for the stock
// that carries the barcode, to the voucher or to the estimate. The window
// stays open for the next read; nothing is committed here.
class TFrm_Barkod_Okut : public QDialog
{
    Q_OBJECT
public:
    enum class Target { Voucher, Estimate };
    // Where the next window adds its lines; back to Voucher when it closes.
    static Target target;

    explicit TFrm_Barkod_Okut(AppContext& context, QWidget* parent = nullptr);
    ~TFrm_Barkod_Okut() override;

    void bt_okutClick();
    void bt_kapatClick();

private:
    void addLine(const QVariant& stokId, const Decimal& miktar, const QVariant& alisFiyat, const QVariant& satisFiyat);
    void addVoucherLine(const QVariant& stokId, const Decimal& miktar, const QVariant& alisFiyat,
                        const QVariant& satisFiyat);
    void addEstimateLine(const QVariant& stokId, const Decimal& miktar);
    bool search(const QString& sql, const QString& text);

    TFrm_DataModule& m_dm;
    Target m_target;
    db::DataSet* m_search;
    QLineEdit* m_barkod = nullptr;
    QLineEdit* m_miktar = nullptr;
};

} // namespace kesif
