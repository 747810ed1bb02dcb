#pragma once

#include "winsupport/listpanel.h"

namespace kesif {

namespace db {
class DataSet;
}

// The statements of the stock status lists: the inventory "Ürün Durum Raporu"
// and the main window's needed stocks.
//
// Both sum a stock's voucher lines. Joining every stock to all its lines and
// grouping them sorts the whole line table before the first row can come
// (tens of seconds on a million lines), so these statements walk the stocks
// in the order of the list, through the index on the ordering columns, and
// sum each stock's lines on their own through the line indexes. The rows,
// their values and their order are those of the grouped join; where the
// grouped join leaves the order of equal rows open, these give them by the
// warehouse (or consumption place) key and by the stock's ID.
//
// A list whose rows come per key (warehouse, consumption place) is an
// EXECUTE BLOCK that walks the keys in order: first the lines without one
// (and the stocks that never moved), then each key with its stocks.
namespace stockstatus {

// The criteria record of the inventory, as its window edits it.
QVector<db::FieldInfo> inventoryCriteriaFields();

// "Gruplandır": one row per stock, per line warehouse and stock, per line
// consumption place and stock.
enum class Grouping { Stock = 1, Warehouse = 2, ConsumptionPlace = 3 };
// The selection by on hand within the filters.
enum class Selection { All = 0, OnHand = 1, AtMinimum = 2, AtMaximum = 3, Negative = 4, Zero = 5 };

// The inventory's statement for the criteria record: columns PR_NAME,
// STOK_KODU, URETICI_KODU, MARKA, MODEL, STOK_ADI, ALIS_FIYAT, SATIS_FIYAT,
// BIRIM, BARKOD, RAF, MINIMUM, GMEVCUT, TGIRIS, TCIKIS, MEVCUT, IHTIYAC, with
// DEPO_ADI (grouping 2) or SARFYERI (grouping 3) first. Every typed value is
// a parameter.
SelectStatement inventoryStatement(const db::DataSet& criteria);

// The needed stocks of the main window against the maximum or the minimum.
enum class NeedLevel { Maximum, Minimum };
// Columns DEPO_ADI, PR_NAME, STOK_KODU, URETICI_KODU, MARKA, STOK_ADI,
// ALIS_FIYAT, SATIS_FIYAT, BIRIM, MAKSIMUM, MINIMUM, TGIRIS, TCIKIS, MEVCUT,
// IHTIYAC: one row per stock and per warehouse of the vouchers that moved
// it, the stocks that never moved first, then by the stock's ID.
QString neededStocksStatement(NeedLevel level);

} // namespace stockstatus
} // namespace kesif
