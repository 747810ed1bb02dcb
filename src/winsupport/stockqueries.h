#pragma once

#include <QString>

namespace kesif {

namespace db {
class ConditionBuilder;
}

// The statements' pieces about stocks that several windows share.
namespace stockqueries {

// Total entries, total exits and the quantity on hand of the stock whose key
// is stockKey, as correlated subqueries over its voucher lines.
QString totalInOf(const QString& stockKey = QStringLiteral("stok.id"));
QString totalOutOf(const QString& stockKey = QStringLiteral("stok.id"));
QString onHandOf(const QString& stockKey = QStringLiteral("stok.id"));
// The quantity on hand summed over voucher lines joined to the statement.
QString onHandOfJoinedLines(const QString& lines = QStringLiteral("islem_satir"));

// The criteria of a stock search (the stock list and the stock picker): code,
// barcode, free fields 1 to 3, brand, model, name, group; withShelfAndOnHand
// adds the shelf and "only stocks on hand" (DIGER = 1).
void addStockSearch(db::ConditionBuilder& where, bool withShelfAndOnHand);

} // namespace stockqueries
} // namespace kesif
