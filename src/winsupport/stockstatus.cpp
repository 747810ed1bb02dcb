/*
 * Builds the SQL of the inventory report and of the needed-stocks list. inventoryStatement reads
 * the criteria record through inventoryFilters, which sorts each condition by where it must go.
 * Tests on stock columns go into the outer where. Voucher-line and voucher tests go inside every
 * per-stock subquery, so the sums count only matching lines. With grup 2 or 3, byKey emits a PSQL
 * execute block that walks the line keys in ascending order and lists each group's stocks;
 * otherwise byStock gives one plain select with a row per stock.
 */
#include "winsupport/stockstatus.h"

#include "db/conditions.h"
#include "db/dataset.h"
#include "db/query.h"

#include <QDate>

namespace kesif::stockstatus {

namespace {

// The stock's own columns of the inventory, in the list's order.
const char* const kStockColumns =
    "stok.stok_kodu, stok.uretici_kodu, stok.marka, stok.model, stok.stok_adi, stok.alis_fiyat, "
    "stok.satis_fiyat, stok.birim, stok.barkod, stok.raf, stok.minimum";

// The overall on hand of the stock, whatever the filters.
const char* const kOverallOnHand =
    "(select coalesce(sum(islem_satir.giris-islem_satir.cikis),0) from islem_satir where islem_satir.stok_id=stok.id)";

// The filters of the inventory, split by what they test.
struct InventoryFilters
{
    // Conditions on the stock's own columns, placed in the outer where of each stock select.
    QStringList stock;  // the stock's own columns
    // Repeated inside every subquery over the stock's lines, so the sums, the exists tests and the
    // key search see only matching lines.
    QStringList lines;  // the voucher line (s) and its voucher (i)
    // True only when an account or date condition is set; only then is ISLEM joined to the lines.
    bool needsVoucher = false;
    // The named values of all three builders, bound to the statement and, in the block, declared
    // as its inputs.
    QHash<QString, QVariant> params;
};

// Reads the same criteria through three builders so each condition lands where its table is in
// scope. In each test the first argument is the criteria field and the second is the column.
InventoryFilters inventoryFilters(const db::DataSet& criteria)
{
    InventoryFilters f;
    db::ConditionBuilder stock(criteria);
    stock.contains(QStringLiteral("urun_kodu"), QStringLiteral("stok.stok_kodu"))
        .contains(QStringLiteral("barkod"), QStringLiteral("stok.barkod"))
        .contains(QStringLiteral("urun_adi"), QStringLiteral("stok.stok_adi"))
        .contains(QStringLiteral("raf"), QStringLiteral("stok.raf"))
        .inGroup(QStringLiteral("urun_grup"), QStringLiteral("stok.stok_grup_id"));
    db::ConditionBuilder voucher(criteria);
    voucher.equals(QStringLiteral("cari_id"), QStringLiteral("i.cari_id"))
        .dateRange(QStringLiteral("ftarih"), QStringLiteral("etarih"), QStringLiteral("i.tarih"));
    db::ConditionBuilder line(criteria);
    line.equals(QStringLiteral("depo_id"), QStringLiteral("s.depo_id"))
        .equals(QStringLiteral("sarf_id"), QStringLiteral("s.sarf_id"));
    f.stock = stock.conditions();
    f.lines = voucher.conditions() + line.conditions();
    // Conditions on s alone need no join, so only the voucher builder decides whether ISLEM is
    // joined.
    f.needsVoucher = !voucher.conditions().isEmpty();
    for (const db::ConditionBuilder* b : {&stock, &voucher, &line})
        f.params.insert(b->params());
    return f;
}

// The filtered voucher lines of the stock, with a condition of the caller's
// on the line (its key): "from ... where ...".
QString linesOfStock(const InventoryFilters& f, const QString& keyCondition)
{
    // The text follows a select list such as "select sum(s.giris)", and s.stok_id = stok.id ties
    // the subquery to the outer stock row. With an account set and no key it reads " from
    // islem_satir s left outer join islem i on (s.islem_id = i.id) where s.stok_id = stok.id and
    // ", followed by the builder's condition.
    QString sql = QStringLiteral(" from islem_satir s");
    if (f.needsVoucher)
        sql += QStringLiteral(" left outer join islem i on (s.islem_id = i.id)");
    sql += QStringLiteral(" where s.stok_id = stok.id");
    if (!keyCondition.isEmpty())
        sql += QStringLiteral(" and ") + keyCondition;
    for (const QString& c : f.lines)
        sql += QStringLiteral(" and ") + c;
    return sql;
}

// The computed columns over the filtered lines, as the grouped join gives them.
QString sums(const QString& lines)
{
    // The four sums come in the order of TGIRIS, TCIKIS, MEVCUT and IHTIYAC in kInto. For minimum
    // 10 with matching lines of 12 in and 5 out they give 12, 5, 7 and 3. With no matching line
    // every sum is null, so all four columns, IHTIYAC too, come out 0.
    return QStringLiteral("coalesce((select sum(s.giris)%1),0), "
                          "coalesce((select sum(s.cikis)%1),0), "
                          "coalesce((select sum(s.giris-s.cikis)%1),0), "
                          "coalesce(stok.minimum-(select sum(s.giris-s.cikis)%1),0)")
        .arg(lines);
}

// Tests the on hand over the filtered lines, not the overall one. coalesce makes a stock without
// such lines count as 0, so Zero takes it, and AtMinimum takes it when its minimum is 0 or more.
QString selectionCondition(Selection selection, const QString& lines)
{
    const QString onHand = QStringLiteral("coalesce((select sum(s.giris-s.cikis)%1),0)").arg(lines);
    switch (selection) {
    case Selection::All:
        return {};
    case Selection::OnHand:
        return onHand + QStringLiteral(" > 0");
    case Selection::AtMinimum:
        return onHand + QStringLiteral(" <= stok.minimum");
    case Selection::AtMaximum:
        return onHand + QStringLiteral(" >= stok.maksimum");
    case Selection::Negative:
        return onHand + QStringLiteral(" < 0");
    case Selection::Zero:
        return onHand + QStringLiteral(" = 0");
    }
    // Reached only for a value outside the enumerators; it filters nothing.
    return {};
}

// The stocks of one group in the list's order: stock filters, the group's
// own condition, the selection.
QString stockWhere(const InventoryFilters& f, const QString& groupCondition, Selection selection,
                   const QString& lines)
{
    // With no stock filter, group condition or selection there is no where clause, and every stock
    // comes.
    QStringList all = f.stock;
    if (!groupCondition.isEmpty())
        all << groupCondition;
    const QString selected = selectionCondition(selection, lines);
    if (!selected.isEmpty())
        all << selected;
    return all.isEmpty() ? QString() : QStringLiteral(" where ") + all.join(QStringLiteral(" and "));
}

// The left join keeps stocks without a group, with PR_NAME null.
const char* const kStockFrom =
    " from stok left outer join stok_grup on (stok.stok_grup_id = stok_grup.pr_id) ";
const char* const kStockOrder = " order by stok.stok_kodu, stok.stok_adi";
// The block's variables follow the order of the select: PR_NAME, the eleven stock columns,
// GMEVCUT, then the four sums. A column added to kStockColumns needs its variable here and in
// byKey's returns.
const char* const kInto =
    " into :PR_NAME, :STOK_KODU, :URETICI_KODU, :MARKA, :MODEL, :STOK_ADI, :ALIS_FIYAT, :SATIS_FIYAT, :BIRIM, "
    ":BARKOD, :RAF, :\"MINIMUM\", :GMEVCUT, :TGIRIS, :TCIKIS, :MEVCUT, :IHTIYAC do suspend; ";

SelectStatement byStock(const InventoryFilters& f, Selection selection)
{
    const QString lines = linesOfStock(f, {});
    // With filters on the lines only stocks with such lines take part.
    const QString moved = f.lines.isEmpty() ? QString() : QStringLiteral("exists (select 1%1)").arg(lines);
    // GMEVCUT covers all lines of the stock; the other sums cover only the filtered ones.
    QString sql = QStringLiteral("select stok_grup.pr_name, %1, %2 gmevcut, ")
                      .arg(QString::fromLatin1(kStockColumns), QString::fromLatin1(kOverallOnHand));
    sql += QStringLiteral("coalesce((select sum(s.giris)%1),0) tgiris, "
                          "coalesce((select sum(s.cikis)%1),0) tcikis, "
                          "coalesce((select sum(s.giris-s.cikis)%1),0) mevcut, "
                          "coalesce(stok.minimum-(select sum(s.giris-s.cikis)%1),0) ihtiyac")
               .arg(lines);
    sql += QString::fromLatin1(kStockFrom) + stockWhere(f, moved, selection, lines) + QString::fromLatin1(kStockOrder);
    return {sql, f.params};
}

// A parameter of the block's header for a bound value.
QString blockParamType(const QVariant& value)
{
    // An execute block's inputs need declared types. Dates and strings keep theirs, and every
    // other type is declared bigint.
    switch (value.typeId()) {
    case QMetaType::QDate:
        return QStringLiteral("date");
    case QMetaType::QString:
        return QStringLiteral("varchar(1000)");
    default:
        return QStringLiteral("bigint");
    }
}

QString blockHeader(const QHash<QString, QVariant>& params)
{
    // Each bound value becomes a block input of the same name, so conditions inside the body still
    // reach it as :name. Keys are sorted because QHash order is arbitrary. A date bound as d gives
    // "execute block (d date = :d)".
    QString sql = QStringLiteral("execute block");
    if (params.isEmpty())
        return sql;
    QStringList names = params.keys();
    names.sort();
    QStringList decl;
    for (const QString& n : std::as_const(names))
        decl << QStringLiteral("%1 %2 = :%1").arg(n, blockParamType(params.value(n)));
    return sql + QStringLiteral(" (") + decl.join(QStringLiteral(", ")) + QLatin1Char(')');
}

SelectStatement byKey(const InventoryFilters& f, Grouping grouping, Selection selection)
{
    // Warehouse groups by the line's DEPO_ID, any other grouping by its SARF_ID. The first
    // returned column then holds DEPO_ADI or SARFYERI.
    const bool warehouse = grouping == Grouping::Warehouse;
    const QString key = warehouse ? QStringLiteral("s.depo_id") : QStringLiteral("s.sarf_id");
    const QString name = warehouse ? QStringLiteral("DEPO_ADI") : QStringLiteral("SARFYERI");
    const QString nameType = warehouse ? QStringLiteral("type of column depo.depo_adi")
                                       : QStringLiteral("type of column sarf_yeri.sarfyeri");
    const QString nameOf = warehouse ? QStringLiteral("(select depo_adi from depo where depo.id = :k)")
                                     : QStringLiteral("(select sarfyeri from sarf_yeri where sarf_yeri.id = :k)");

    QString sql = blockHeader(f.params);
    sql += QStringLiteral(
               " returns (%1 %2, PR_NAME type of column stok_grup.pr_name, STOK_KODU type of column stok.stok_kodu, "
               "URETICI_KODU type of column stok.uretici_kodu, MARKA type of column stok.marka, "
               "MODEL type of column stok.model, STOK_ADI type of column stok.stok_adi, "
               "ALIS_FIYAT type of column stok.alis_fiyat, SATIS_FIYAT type of column stok.satis_fiyat, "
               "BIRIM type of column stok.birim, BARKOD type of column stok.barkod, RAF type of column stok.raf, "
               "\"MINIMUM\" type of column stok.\"MINIMUM\", GMEVCUT numeric(18,4), TGIRIS numeric(18,4), "
               "TCIKIS numeric(18,4), MEVCUT numeric(18,4), IHTIYAC numeric(18,4))")
               .arg(name, nameType);
    sql += QStringLiteral(" as declare k integer; declare nextkey integer; begin ");

    // One group's stocks in the list's order.
    const auto groupRows = [&](const QString& keyCondition, const QString& extra) {
        // The group takes a stock when it has a filtered line with this key, or when it meets
        // extra. Its sums run only over those lines, while GMEVCUT stays overall.
        const QString lines = linesOfStock(f, keyCondition);
        QString group = QStringLiteral("exists (select 1%1)").arg(lines);
        if (!extra.isEmpty())
            group = QStringLiteral("(") + group + QStringLiteral(" or ") + extra + QStringLiteral(")");
        return QStringLiteral("for select stok_grup.pr_name, %1, %2, %3")
                   .arg(QString::fromLatin1(kStockColumns), QString::fromLatin1(kOverallOnHand), sums(lines))
            + QString::fromLatin1(kStockFrom) + stockWhere(f, group, selection, lines)
            + QString::fromLatin1(kStockOrder) + QString::fromLatin1(kInto);
    };
    // The lines of the next key after k (the first with k empty).
    const auto nextKey = [&](const QString& after) {
        // nextkey is cleared first because a PSQL singleton select that finds no row leaves its
        // target unchanged; without this, k would keep its value and the while loop would never
        // end. The line filters apply here, so only keys with matching lines are visited.
        QString s = QStringLiteral("nextkey = null; select first 1 %1 from islem_satir s").arg(key);
        if (f.needsVoucher)
            s += QStringLiteral(" left outer join islem i on (s.islem_id = i.id)");
        s += QStringLiteral(" where %1 %2").arg(key, after);
        for (const QString& c : f.lines)
            s += QStringLiteral(" and ") + c;
        s += QStringLiteral(" order by %1 into :nextkey; k = nextkey; ").arg(key);
        return s;
    };

    // Lines without a key first; without line filters the stocks that never
    // moved come with them, as empty groups, unless the selection leaves out
    // an on hand of 0. Without lines without a key only those stocks can be
    // in the group: their on hand is 0, so the selection is a test of the
    // stock's own columns, made before its lines are looked at, and without
    // them either the group is skipped at once.
    const bool zeroPasses = selection != Selection::OnHand && selection != Selection::Negative;
    // zeroPasses is false for OnHand and Negative, where an on hand of 0 fails. Never-moved stocks
    // are offered only without line filters, since they could never meet one.
    const QString neverMoved = f.lines.isEmpty() && zeroPasses
                                   ? QStringLiteral("not exists (select 1 from islem_satir x where x.stok_id = stok.id)")
                                   : QString();
    // True when some filtered line has no key; those lines form the first group.
    QString keyless = QStringLiteral("exists (select 1 from islem_satir s");
    if (f.needsVoucher)
        keyless += QStringLiteral(" left outer join islem i on (s.islem_id = i.id)");
    keyless += QStringLiteral(" where %1 is null").arg(key);
    for (const QString& c : f.lines)
        keyless += QStringLiteral(" and ") + c;
    keyless += QLatin1Char(')');
    sql += name + QStringLiteral(" = null; ");
    sql += QStringLiteral("if (") + keyless + QStringLiteral(") then begin ");
    sql += groupRows(key + QStringLiteral(" is null"), neverMoved);
    sql += QStringLiteral("end ");
    // With no keyless lines, only never-moved stocks remain, and their sums are all 0. AtMinimum
    // and AtMaximum therefore become constant tests against the stock's own levels, and All and
    // Zero need none.
    if (!neverMoved.isEmpty()) {
        QStringList where = f.stock;
        if (selection == Selection::AtMinimum)
            where << QStringLiteral("0 <= stok.minimum");
        else if (selection == Selection::AtMaximum)
            where << QStringLiteral("0 >= stok.maksimum");
        where << neverMoved;
        const QString lines = linesOfStock(f, key + QStringLiteral(" is null"));
        sql += QStringLiteral("else begin for select stok_grup.pr_name, %1, %2, %3")
                   .arg(QString::fromLatin1(kStockColumns), QString::fromLatin1(kOverallOnHand), sums(lines))
               + QString::fromLatin1(kStockFrom) + QStringLiteral(" where ") + where.join(QStringLiteral(" and "))
               + QString::fromLatin1(kStockOrder) + QString::fromLatin1(kInto) + QStringLiteral("end ");
    }
    sql += nextKey(QStringLiteral("is not null"));
    sql += QStringLiteral("while (k is not null) do begin ");
    // The name is looked up per key; a key with no row in that table gives null.
    sql += name + QStringLiteral(" = ") + nameOf + QStringLiteral("; ");
    sql += groupRows(key + QStringLiteral(" = :k"), {});
    // Moves k to the next larger key, or to null after the last.
    sql += nextKey(QStringLiteral("> :k"));
    sql += QStringLiteral("end end");
    return {sql, f.params};
}

} // namespace

// The criteria record's fields, named as inventoryFilters and inventoryStatement read them: grup
// chooses the layout and diger the selection.
QVector<db::FieldInfo> inventoryCriteriaFields()
{
    auto text = [](const char* name, int size) { return db::FieldInfo{QString::fromLatin1(name), db::FieldType::String, 0, size}; };
    auto integer = [](const char* name) { return db::FieldInfo{QString::fromLatin1(name), db::FieldType::Integer, 0, 0}; };
    auto date = [](const char* name) { return db::FieldInfo{QString::fromLatin1(name), db::FieldType::Date, 0, 0}; };
    return {text("urun_kodu", 50), text("barkod", 50),   text("urun_adi", 250), date("ftarih"),
            date("etarih"),        integer("urun_grup"), integer("depo_id"),    integer("sarf_id"),
            integer("cari_id"),    text("raf", 150),     integer("grup"),       integer("diger")};
}

SelectStatement inventoryStatement(const db::DataSet& criteria)
{
    const InventoryFilters f = inventoryFilters(criteria);
    const qint64 grup = criteria.field(QStringLiteral("grup")).asInt(1);
    const qint64 diger = criteria.field(QStringLiteral("diger")).asInt(0);
    // A diger outside 0 to 5 falls back to All.
    const Selection selection = diger >= 0 && diger <= 5 ? Selection(diger) : Selection::All;
    // grup 2 or 3 gives the grouped block; any other value gives the per-stock select.
    if (grup == 2 || grup == 3)
        return byKey(f, Grouping(grup), selection);
    return byStock(f, selection);
}

// Emits one row per stock that never moved, with no warehouse and IHTIYAC equal to the level. Each
// other stock gets one row per DEPO_ID of its vouchers, with IHTIYAC = level - MEVCUT. Lines with
// no voucher or no warehouse fall under a null one. For example, maximum 50 with 30 in and 10 out
// gives MEVCUT 20 and IHTIYAC 30. Rows with a need of 0 or less are kept.
QString neededStocksStatement(NeedLevel level)
{
    // For never-moved stocks, %3 puts this column straight into IHTIYAC. For the others, %4 names
    // the output variable the stock loop filled.
    const QString levelColumn = level == NeedLevel::Maximum ? QStringLiteral("maksimum") : QStringLiteral("\"MINIMUM\"");
    const QString stockColumns = QStringLiteral(
        "stok_grup.pr_name, stok.stok_kodu, stok.uretici_kodu, stok.marka, stok.stok_adi, stok.alis_fiyat, "
        "stok.satis_fiyat, stok.birim, stok.maksimum, stok.\"MINIMUM\"");
    const QString into = QStringLiteral(
        ":PR_NAME, :STOK_KODU, :URETICI_KODU, :MARKA, :STOK_ADI, :ALIS_FIYAT, :SATIS_FIYAT, :BIRIM, :MAKSIMUM, "
        ":\"MINIMUM\"");
    return QStringLiteral(
               "execute block returns (DEPO_ADI type of column depo.depo_adi, PR_NAME type of column stok_grup.pr_name, "
               "STOK_KODU type of column stok.stok_kodu, URETICI_KODU type of column stok.uretici_kodu, "
               "MARKA type of column stok.marka, STOK_ADI type of column stok.stok_adi, "
               "ALIS_FIYAT type of column stok.alis_fiyat, SATIS_FIYAT type of column stok.satis_fiyat, "
               "BIRIM type of column stok.birim, MAKSIMUM type of column stok.maksimum, "
               "\"MINIMUM\" type of column stok.\"MINIMUM\", TGIRIS numeric(18,4), TCIKIS numeric(18,4), "
               "MEVCUT numeric(18,4), IHTIYAC numeric(18,4)) "
               "as declare id integer; declare d integer; begin "
               // The stocks that never moved: no warehouse, nothing entered or issued.
               "DEPO_ADI = null; TGIRIS = 0; TCIKIS = 0; MEVCUT = 0; "
               "for select %1, stok.%3 from stok "
               "left outer join stok_grup on (stok.stok_grup_id = stok_grup.pr_id) "
               "where not exists (select 1 from islem_satir x where x.stok_id = stok.id) order by stok.id "
               "into %2, :IHTIYAC do suspend; "
               // The others by their ID, one row per warehouse of their vouchers.
               "for select stok.id, %1 from stok "
               "left outer join stok_grup on (stok.stok_grup_id = stok_grup.pr_id) "
               "where exists (select 1 from islem_satir x where x.stok_id = stok.id) order by stok.id "
               "into :id, %2 do "
               "for select i.depo_id, coalesce(sum(s.giris),0), coalesce(sum(s.cikis),0), "
               "coalesce(sum(s.giris-s.cikis),0) from islem_satir s left outer join islem i on (s.islem_id = i.id) "
               "where s.stok_id = :id group by i.depo_id order by i.depo_id "
               "into :d, :TGIRIS, :TCIKIS, :MEVCUT do begin "
               "DEPO_ADI = (select depo_adi from depo where depo.id = :d); "
               "IHTIYAC = %4 - MEVCUT; suspend; end end")
        .arg(stockColumns, into, levelColumn,
             level == NeedLevel::Maximum ? QStringLiteral("MAKSIMUM") : QStringLiteral("\"MINIMUM\""));
}

} // namespace kesif::stockstatus
