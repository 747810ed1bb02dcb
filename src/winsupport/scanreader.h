#pragma once

#include <QDate>
#include <QString>

namespace kesif {

class TFrm_DataModule;
class VoucherDraft;

// What a scanner sends into a voucher or an estimate, read as the first of
// these that it is:
//  - GS1 element strings (gs1::looksLikeGs1): the stock whose main or extra
//    barcode is the GTIN (an EAN-13 in GTIN-14 form matches the 13 digits),
//    the count (30)/(37) or one scan's worth; on a voucher the serial (21)
//    with its batch (10) and expiry (17) as the serial row's PARTI_NO and
//    MIAD: an entry records it (refused when that stock already has it in
//    stock), an exit issues it (refused when it is not in stock). Without a
//    GTIN the serial alone is read as below;
//  - a stock code, a stock's main barcode (one unit) or one of its extra
//    barcodes (BARKOD: the pack's KATSAYI units);
//  - a serial number in stock: an exit voucher issues it on its stock's line,
//    an entry voucher refuses it (it is already in), an estimate takes one
//    unit of its stock; a serial number that went out: an entry voucher takes
//    it back, as "Seri No Okut" does.
// Matches are exact (a scanner sends the whole code) and use the indexes.
// A stock already on the voucher has its line raised (serial numbers raise it
// by one), else a line is added, priced by the draft's rules. Each scan is one
// command of the draft: all of it is written or none. Anything else adds
// nothing and the result says, in Turkish, what was scanned.
struct ScanResult
{
    bool added = false;
    QString message;  // what was added, or why nothing was
};

class ScanReader
{
public:
    ScanReader(TFrm_DataModule& dm, VoucherDraft& draft);

    ScanResult read(const QString& scanned, const QDate& today) const;

private:
    struct Stock;
    struct Serial;
    ScanResult readGs1(const QString& scanned, const QDate& today) const;
    ScanResult readSerial(const QString& serial) const;
    ScanResult addStock(const Stock& stock, const QString& suffix = {}) const;
    ScanResult addWithSerial(const Stock& stock, const QString& serial, const QDate& expiry,
                             const QString& batch) const;
    ScanResult issue(const Serial& serial) const;
    bool findStock(const QString& code, Stock* stock) const;
    bool findSerial(const QString& serial, bool inStock, const QVariant& stockId, Serial* found) const;

    TFrm_DataModule& m_dm;
    VoucherDraft& m_draft;
};

} // namespace kesif
