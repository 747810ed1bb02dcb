#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class QWidget;

namespace kesif {

class Decimal;
class TFrm_DataModule;

namespace db {
class DataSet;
}

// The steps the voucher and estimate windows take alike on their lines, each
// written at once inside the lines' transaction.
namespace lineediting {

// "Ürün Sil": without lines says emptyText ("Bilgi"); otherwise asks
// "Seçili kaydı silmek istiyor musunuz ?" and on Yes deletes the focused
// line and reads the lines again. True when a line was deleted.
bool deleteFocusedLine(db::DataSet* lines, QWidget* parent, const QString& emptyText);

// Sets field to value on every line whose parentColumn holds parentId, with
// one statement on the lines' table, and reads the lines again.
void setOnEveryLine(db::DataSet* lines, const QString& table, const QString& parentColumn, const QVariant& parentId,
                    const QString& field, const QVariant& value);

// A line added by a command (a picked stock, a scanned barcode): started at
// the end of the lines with its values, stored with one insert and read
// back alone. The other lines are not read again, so the thousandth line
// costs what the first did.
//
// Starts a new line at the end of lines holding values (not stored yet).
void startLine(db::DataSet* lines, const QList<QPair<QString, QVariant>>& values);
// A new line of the current voucher for the stock: its direction, warehouse
// and consumption place come from the voucher.
void startVoucherLine(TFrm_DataModule& dm, const QVariant& stokId);
// Prices the voucher's current line by the voucher's direction (purchase
// price on entry, sale price on exit) and stores it.
void storeVoucherLine(TFrm_DataModule& dm, const QVariant& alisFiyat, const QVariant& satisFiyat);
// A new line of the current estimate for the stock, with the estimate's
// consumption place, not stored yet.
void startEstimateLine(TFrm_DataModule& dm, const QVariant& stokId);
// Stores the estimate's current line. The shipping figures are per stock,
// so the other fetched lines of the same stock are read again too.
void storeEstimateLine(TFrm_DataModule& dm);

} // namespace lineediting

} // namespace kesif
