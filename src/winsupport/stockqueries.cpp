/*
 * Builds SQL text about stocks that several statements paste in. The quantity functions return
 * parenthesised correlated subqueries over ISLEM_SATIR, keyed by an expression of the outer
 * statement, so they fit a select list or a where clause. addStockSearch adds the search
 * conditions to a caller's ConditionBuilder and reuses onHandOf for the on-hand filter.
 */
#include "winsupport/stockqueries.h"

#include "db/conditions.h"

namespace kesif::stockqueries {

QString totalInOf(const QString& stockKey)
{
    // stockKey goes in as text, not as a bound value, so it must name a column of the outer
    // statement. coalesce makes a stock with no lines give 0, not null.
    return QStringLiteral("(select coalesce(sum(giris),0) from islem_satir where islem_satir.stok_id=%1)").arg(stockKey);
}

QString totalOutOf(const QString& stockKey)
{
    return QStringLiteral("(select coalesce(sum(cikis),0) from islem_satir where islem_satir.stok_id=%1)").arg(stockKey);
}

QString onHandOf(const QString& stockKey)
{
    return QStringLiteral(
               "(select coalesce(sum(giris),0)-coalesce(sum(cikis),0) from islem_satir where islem_satir.stok_id=%1)")
        .arg(stockKey);
}

QString onHandOfJoinedLines(const QString& lines)
{
    // This is an aggregate, not a subquery: the caller's statement must join the lines under this
    // name and aggregate them.
    return QStringLiteral("coalesce(sum(%1.giris-%1.cikis),0)").arg(lines);
}

void addStockSearch(db::ConditionBuilder& where, bool withShelfAndOnHand)
{
    where.contains(QStringLiteral("STOK_KODU"), QStringLiteral("stok_kodu"))
        .contains(QStringLiteral("BARKOD"), QStringLiteral("barkod"))
        .contains(QStringLiteral("OZELALAN1"), QStringLiteral("OZELKOD1"))
        .contains(QStringLiteral("OZELALAN2"), QStringLiteral("OZELKOD2"))
        .contains(QStringLiteral("OZELALAN3"), QStringLiteral("OZELKOD3"))
        .contains(QStringLiteral("MARKA"), QStringLiteral("MARKA"))
        .contains(QStringLiteral("MODEL"), QStringLiteral("MODEL"))
        .contains(QStringLiteral("STOK_ADI"), QStringLiteral("stok_adi"))
        .inGroup(QStringLiteral("GRUP_ID"), QStringLiteral("STOK_GRUP_ID"));
    // onHandOf() defaults to stok.id, so the statement the builder feeds must have STOK under that
    // name.
    if (withShelfAndOnHand) {
        where.contains(QStringLiteral("RAF"), QStringLiteral("RAF"))
            .flag(QStringLiteral("DIGER"), onHandOf() + QStringLiteral(" >0"));
    }
}

} // namespace kesif::stockqueries
