// The stock status statements against the grouped joins they replace: for
// every grouping, selection and filter the same rows, values and order.

#include "core/decimal.h"
#include "db/memtable.h"
#include "db/query.h"
#include "db/transaction.h"
#include "shellfixture.h"
#include "winsupport/stockstatus.h"

#include <QDate>

using namespace kesif;
using namespace kesif::test;

namespace {

// ---- The grouped joins, as the inventory and the needed-stocks page first
// wrote them: values spliced into the text, the typed text upper-cased for
// a to z only. ----

QString upperAtoZ(const QString& s)
{
    // Copies the text and moves only the ASCII letters a to z up by 32 to their capitals. Every
    // other character stays as typed, so "vida" becomes "VIDA" while a Turkish "ü" or "ş" keeps
    // its lower case.
    QString out = s;
    for (QChar& c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return out;
}

// The inventory criteria as the reference reads them: an empty text, a null variant and an invalid
// date each mean that filter is off. The texts come first and in this order because the test rows
// fill them by position, so Filters{{}, {}, "u%l"} sets only urun_adi.
struct Filters
{
    QString urun_kodu = {}, barkod = {}, urun_adi = {}, raf = {};
    QVariant urun_grup = {}, cari_id = {}, depo_id = {}, sarf_id = {};
    QDate ftarih = {}, etarih = {};
};

// Builds the reference statement as text. grup 1 gives one row per stock, grup 2 one per stock and
// line warehouse, and any other value one per stock and consumption place. diger picks the HAVING
// selection.
QString referenceInventory(const Filters& f, int grup, int diger)
{
    QString S = QStringLiteral("SELECT  ");
    QString J = QStringLiteral(" where ");
    if (grup == 1)
        S += QStringLiteral(" stok_grup.pr_name, stok.stok_kodu, stok.uretici_kodu,stok.marka,stok.model,stok.stok_adi,  stok.alis_fiyat,stok.satis_fiyat,stok.birim,stok.barkod,stok.raf,stok.minimum,  ");
    else if (grup == 2)
        S += QStringLiteral(" depo.depo_adi,stok_grup.pr_name, stok.stok_kodu, stok.uretici_kodu,stok.marka,stok.model,stok.stok_adi,  stok.alis_fiyat,stok.satis_fiyat,stok.birim,stok.barkod, stok.raf,stok.minimum, ");
    else
        S += QStringLiteral(" sarf_yeri.sarfyeri,stok_grup.pr_name,stok.stok_kodu, stok.uretici_kodu,stok.marka,stok.model,stok.stok_adi,  stok.alis_fiyat,stok.satis_fiyat,stok.birim, stok.barkod,stok.raf, stok.minimum, ");
    // gmevcut is a correlated subquery over every line of the stock, so it ignores all filters and
    // the grouping: a stock split over two warehouses shows its whole balance on both rows.
    S += QStringLiteral(" (select coalesce(sum(islem_satir.giris-islem_satir.cikis),0)from islem_satir where stok_id=stok.id) gmevcut,  ");
    // The coalesce wraps the whole difference, so a stock without lines (sum null) or without a
    // minimum gets 0 as ihtiyac, not its minimum. For example, stock 2 has minimum 3 and never
    // moved: 3 - null is null, which becomes 0.
    S += QStringLiteral(" coalesce(sum(islem_satir.giris),0) tgiris, coalesce(sum(islem_satir.cikis),0) tcikis, coalesce(sum(islem_satir.giris-islem_satir.cikis),0) mevcut,coalesce(stok.minimum-(sum(islem_satir.giris-islem_satir.cikis)),0) ihtiyac  ");
    S += QStringLiteral("  from stok ");
    // The outer joins keep stocks that never moved, with null line, voucher, warehouse and place
    // columns. Under grouping 2 and 3 such stocks fall into the group whose key is null.
    S += QStringLiteral(" left outer join islem_satir on (stok.id = islem_satir.stok_id) ");
    S += QStringLiteral(" left outer join islem on (islem_satir.islem_id = islem.id) ");
    S += QStringLiteral(" left outer join depo on (islem_satir.depo_id = depo.id) ");
    S += QStringLiteral(" left outer join sarf_yeri on (islem_satir.sarf_id = sarf_yeri.id) ");
    S += QStringLiteral(" left outer join stok_grup on (stok.stok_grup_id = stok_grup.pr_id) ");
    // Appends one condition with the current joiner, then switches the joiner from " where " to "
    // and ". Whichever filter comes first therefore opens the where clause, and every later one is
    // joined with and.
    const auto add = [&](const QString& condition) {
        S += J + condition;
        J = QStringLiteral(" and ");
    };
    // The upper-cased text goes between % signs exactly as typed, so a % or _ in it acts as a LIKE
    // wildcard. "B_1" matches "B11" as well as "B_1", and the statement under test must give the
    // same rows.
    if (!f.urun_kodu.isEmpty())
        add(QStringLiteral("upper(stok_kodu) LIKE") + QStringLiteral("'%") + upperAtoZ(f.urun_kodu) + QStringLiteral("%'"));
    if (!f.barkod.isEmpty())
        add(QStringLiteral("upper(barkod) LIKE") + QStringLiteral("'%") + upperAtoZ(f.barkod) + QStringLiteral("%'"));
    if (!f.urun_adi.isEmpty())
        add(QStringLiteral("upper(stok_adi) LIKE") + QStringLiteral("'%") + upperAtoZ(f.urun_adi) + QStringLiteral("%'"));
    if (!f.raf.isEmpty())
        add(QStringLiteral("upper(raf) LIKE") + QStringLiteral("'%") + upperAtoZ(f.raf) + QStringLiteral("%'"));
    // Ids go in as the variant's text, so urun_grup 1 becomes "stok.stok_grup_id = 1".
    if (!f.urun_grup.isNull())
        add(QStringLiteral("stok.stok_grup_id = ") + f.urun_grup.toString());
    // A condition on a voucher or line column sits in the where clause after the outer joins. A
    // stock none of whose lines pass it therefore drops out entirely, and so do never-moved
    // stocks, whose joined columns are null.
    if (!f.cari_id.isNull())
        add(QStringLiteral("islem.cari_id = ") + f.cari_id.toString());
    // Only a complete range filters. With one date set, as in the "one date only" row, nothing is
    // added and the rows equal those with no filter. The dates go in as dd.MM.yyyy literals for
    // the database to convert.
    if (f.ftarih.isValid() && f.etarih.isValid())
        add(QStringLiteral("islem.tarih between '") + f.ftarih.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("' and '")
            + f.etarih.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("'"));
    if (!f.depo_id.isNull())
        add(QStringLiteral("islem_satir.depo_id = ") + f.depo_id.toString());
    if (!f.sarf_id.isNull())
        add(QStringLiteral("islem_satir.sarf_id = ") + f.sarf_id.toString());
    // stok.id is in every group by, so stocks 1 and 8, both "A01 Vida", stay two rows. Grouping 2
    // and 3 add the line's warehouse or place id, so lines with a null id form a group of their
    // own beside the named ones.
    if (grup == 1)
        S += QStringLiteral(" group by STOK.id,stok_grup.pr_name, stok.stok_kodu, stok.uretici_kodu,stok.marka,stok.model,stok.stok_adi, stok.barkod, stok.alis_fiyat,stok.satis_fiyat,stok.birim,stok.minimum,stok.maksimum,stok.raf");
    else if (grup == 2)
        S += QStringLiteral(" group by islem_satir.depo_id,stok.id,depo.depo_adi,stok_grup.pr_name, stok.stok_kodu, stok.uretici_kodu,stok.marka,stok.model,stok.stok_adi, stok.barkod, stok.alis_fiyat,stok.satis_fiyat,stok.birim,stok.minimum,stok.maksimum,stok.raf");
    else
        S += QStringLiteral(" group by islem_satir.sarf_id,stok.id,sarf_yeri.sarfyeri,stok_grup.pr_name, stok.stok_kodu, stok.uretici_kodu,stok.marka,stok.model,stok.stok_adi, stok.barkod, stok.alis_fiyat,stok.satis_fiyat,stok.birim,stok.minimum,stok.maksimum,stok.raf");
    // diger 1 keeps positive balances, 2 those at or below the minimum, 3 those at or above the
    // maximum, 4 negative ones and 5 zero. Any other value adds nothing. A null minimum or maximum
    // makes the comparison unknown, so that stock never passes 2 or 3.
    switch (diger) {
    case 1: S += QStringLiteral(" having  coalesce(sum(islem_satir.giris-islem_satir.cikis),0) >0 "); break;
    case 2: S += QStringLiteral(" HAVING  coalesce(sum(islem_satir.giris-islem_satir.cikis),0) <= stok.minimum "); break;
    case 3: S += QStringLiteral(" HAVING  coalesce(sum(islem_satir.giris-islem_satir.cikis),0) >= stok.maksimum "); break;
    case 4: S += QStringLiteral(" HAVING  coalesce(sum(islem_satir.giris-islem_satir.cikis),0) <0 "); break;
    case 5: S += QStringLiteral(" HAVING  coalesce(sum(islem_satir.giris-islem_satir.cikis),0) =0 "); break;
    default: break;
    }
    // The order by names no stock id. Rows with equal code and name (and, under grouping 2 and 3,
    // an equal group id) may therefore come in either order, which compareInOrder accepts within a
    // run.
    if (grup == 1)
        S += QStringLiteral(" order by stok.stok_kodu,stok.stok_adi");
    else if (grup == 2)
        S += QStringLiteral(" order by islem_satir.depo_id,stok.stok_kodu,stok.stok_adi");
    else
        S += QStringLiteral(" order by islem_satir.sarf_id,stok.stok_kodu,stok.stok_adi");
    return S;
}

// The needed stocks as a grouped join (grouped by the stock's key too, so two
// never-moved stocks with the same texts stay two rows).
QString referenceNeeds(bool maximum)
{
    // Picks the level ihtiyac is measured against. Only the sum is wrapped in coalesce, so a stock
    // whose chosen level is null gets a null ihtiyac.
    const QString level = maximum ? QStringLiteral("stok.maksimum") : QStringLiteral("stok.minimum");
    // Groups by the voucher's warehouse, not the line's, and orders only by islem_satir.stok_id.
    // Never-moved stocks have a null line stok_id, so they sort together, Firebird putting nulls
    // first in an ascending order, with nothing fixing their order among themselves.
    return QStringLiteral(
               "select depo.depo_adi, stok_grup.pr_name, stok.stok_kodu, stok.uretici_kodu, stok.marka, "
               "stok.stok_adi, stok.alis_fiyat, stok.satis_fiyat, stok.birim, stok.maksimum, stok.minimum, "
               "coalesce(sum(islem_satir.giris),0) tgiris, coalesce(sum(islem_satir.cikis),0) tcikis, "
               "coalesce(sum(islem_satir.giris-islem_satir.cikis),0) mevcut, "
               "(%1 - coalesce(sum(islem_satir.giris-islem_satir.cikis),0)) ihtiyac "
               "from stok "
               "left outer join islem_satir on (stok.id = islem_satir.stok_id) "
               "left outer join islem on (islem_satir.islem_id = islem.id) "
               "left outer join depo on (islem.depo_id = depo.id) "
               "left outer join stok_grup on (stok.stok_grup_id = stok_grup.pr_id) "
               "group by islem.depo_id, islem_satir.stok_id, stok.id, depo.depo_adi, stok_grup.pr_name, "
               "stok.stok_kodu, stok.uretici_kodu, stok.marka, stok.stok_adi, stok.alis_fiyat, stok.satis_fiyat, "
               "stok.birim, stok.maksimum, stok.minimum "
               "order by islem_satir.stok_id")
        .arg(level);
}

// A value as comparable text, with its type: 5.0000 and 5 differ.
QString cellText(const QVariant& v)
{
    // Tags each value with its type, so a changed type counts as a difference. A null gives
    // "<null>", a Decimal gives "D:" and its text (a zero reads "D:0.0000"), and anything else the
    // Qt type name, a colon and the text, e.g. "QString:A02".
    if (v.isNull())
        return QStringLiteral("<null>");
    if (v.typeId() == qMetaTypeId<Decimal>())
        return QStringLiteral("D:") + v.value<Decimal>().toString();
    return QString::fromLatin1(v.typeName()) + QLatin1Char(':') + v.toString();
}

using Row = QMap<QString, QString>;

// Opens the statement in the given transaction with the named parameters bound. It reads every row
// into a map from field name to tagged text, so columns compare by name whatever their order. Two
// fields with the same name would keep only the last.
QList<Row> readAll(db::Database* db, db::Transaction* tr, const QString& sql, const QHash<QString, QVariant>& params)
{
    db::Query q(db, tr, sql);
    q.bindAll(params);
    q.open();
    QList<Row> rows;
    while (q.next()) {
        Row row;
        for (int i = 0; i < q.fieldCount(); ++i)
            row.insert(q.fields()[i].name, cellText(q.value(i)));
        rows << row;
    }
    return rows;
}

// Equal rows in the same order. Where the grouped join leaves the order
// open (rows equal in tieKey, next to each other) the rows may come in any
// order within the run.
void compareInOrder(const QList<Row>& expected, const QList<Row>& got, const std::function<QString(const Row&)>& tieKey)
{
    // QCOMPARE returns from this function only, so a mismatch ends this comparison but not the
    // caller's loop; compareInventory checks QTest::currentTestFailed for that.
    QCOMPARE(got.size(), expected.size());
    int start = 0;
    // Walks the expected rows in runs of neighbours with equal tieKey and compares each run with
    // the rows at the same positions of got. Under grouping 1, stocks 1 and 8 both give
    // "|QString:A01|QString:Vida", so they form one run of two and either order passes.
    while (start < expected.size()) {
        int end = start + 1;
        while (end < expected.size() && tieKey(expected[end]) == tieKey(expected[start]))
            ++end;
        QList<Row> a = expected.mid(start, end - start);
        QList<Row> b = got.mid(start, end - start);
        // Turns a row into one text of key=value pairs joined by "|". QMap iterates in key order,
        // so equal rows always give equal texts.
        const auto text = [](const Row& r) {
            QStringList parts;
            for (auto it = r.cbegin(); it != r.cend(); ++it)
                parts << it.key() + QLatin1Char('=') + it.value();
            return parts.join(QLatin1Char('|'));
        };
        QStringList ta, tb;
        for (const Row& r : a)
            ta << text(r);
        for (const Row& r : b)
            tb << text(r);
        // Sorting both lists makes order inside the run irrelevant, while each row must still
        // occur the same number of times on both sides.
        ta.sort();
        tb.sort();
        QCOMPARE(tb, ta);
        start = end;
    }
}

} // namespace

// Registers Filters with the meta-type system so QTest can carry it in a data column.
Q_DECLARE_METATYPE(Filters)

class TestStockStatus : public QObject
{
    Q_OBJECT
    std::unique_ptr<Shell> m_shell;
    // The last voucher and line ids used. voucher and line pre-increment them, so the fixture's
    // ids start at 1.
    int m_voucher = 0;
    int m_line = 0;

    // A voucher: direction, date, account, warehouse; its lines: stock,
    // quantity, line warehouse, consumption place.
    struct L
    {
        int stock;
        int qty;
        // Line warehouse and consumption place. A null variant stores SQL null, and an id with no
        // matching row, such as warehouse 7, stays a bare id with a null name after the join.
        QVariant depo;
        QVariant sarf;
    };
    // Inserts the header with the next voucher id, then every line with the header's direction, so
    // a voucher's lines are all entries or all exits.
    void voucher(int direction, const QDate& date, const QVariant& cari, const QVariant& depo, const QList<L>& lines)
    {
        const int id = ++m_voucher;
        m_shell->companyExec(QStringLiteral("insert into islem (id, giris_cikis, tarih, cari_id, depo_id) values (:id, :g, :t, :c, :d)"),
                             {{QStringLiteral("id"), id}, {QStringLiteral("g"), direction}, {QStringLiteral("t"), date},
                              {QStringLiteral("c"), cari}, {QStringLiteral("d"), depo}});
        for (const L& l : lines)
            line(id, direction, l);
    }
    // Stores a line under whatever voucher id it is given, existing or not, with the next line id.
    void line(int voucherId, int direction, const L& l)
    {
        m_shell->companyExec(QStringLiteral("insert into islem_satir (id, islem_id, stok_id, giris_cikis, miktar, depo_id, sarf_id) "
                                            "values (:id, :i, :s, :g, :m, :d, :sf)"),
                             {{QStringLiteral("id"), ++m_line}, {QStringLiteral("i"), voucherId}, {QStringLiteral("s"), l.stock},
                              {QStringLiteral("g"), direction}, {QStringLiteral("m"), l.qty}, {QStringLiteral("d"), l.depo},
                              {QStringLiteral("sf"), l.sarf}});
    }

    // Every stock gets the same prices, unit, brand, model and maker code. Only id, code, name,
    // barcode, shelf, group, minimum and maximum tell rows apart.
    void stock(int id, const QVariant& kodu, const QString& adi, const QVariant& barkod, const QVariant& raf,
               const QVariant& grup, const QVariant& min, const QVariant& max)
    {
        m_shell->companyExec(QStringLiteral("insert into stok (id, stok_kodu, stok_adi, barkod, raf, stok_grup_id, \"MINIMUM\", maksimum, "
                                            "alis_fiyat, satis_fiyat, birim, marka, model, uretici_kodu) "
                                            "values (:id, :k, :a, :b, :r, :g, :mn, :mx, 1.5, 2.25, 'Adet', 'M', 'X', 'U')"),
                             {{QStringLiteral("id"), id}, {QStringLiteral("k"), kodu}, {QStringLiteral("a"), adi},
                              {QStringLiteral("b"), barkod}, {QStringLiteral("r"), raf}, {QStringLiteral("g"), grup},
                              {QStringLiteral("mn"), min}, {QStringLiteral("mx"), max}});
    }

    void fixture()
    {
        // A null variant, bound where a value is optional, stores SQL null.
        const QVariant none;
        // A database from before the foreign keys: its vouchers name accounts
        // never stored and a line outlives its voucher.
        m_shell->companyExec(QStringLiteral("alter table islem drop constraint FK_ISLEM_CARI"));
        m_shell->companyExec(QStringLiteral("alter table islem_satir drop constraint FK_ISLEM_SATIR_ISLEM"));
        m_shell->companyExec(QStringLiteral("insert into stok_grup (pr_id, pr_name) values (1, 'Bağlantı')"));
        m_shell->companyExec(QStringLiteral("insert into stok_grup (pr_id, pr_name) values (2, 'Diğer')"));
        m_shell->companyExec(QStringLiteral("insert into depo (id, depo_adi) values (1, 'Merkez')"));
        m_shell->companyExec(QStringLiteral("insert into depo (id, depo_adi) values (2, 'Şube')"));
        m_shell->companyExec(QStringLiteral("insert into sarf_yeri (id, sarfyeri) values (1, 'Şantiye')"));
        m_shell->companyExec(QStringLiteral("insert into sarf_yeri (id, sarfyeri) values (2, 'Atölye')"));
        // Two stocks with the same code and name (1, 8), one never moved (2)
        // tied with a moved one (3), a stock without a code (4), wildcard
        // characters in codes (5, 6), lines whose warehouse has no row (7).
        stock(1, QStringLiteral("A01"), QStringLiteral("Vida"), QStringLiteral("869001"), QStringLiteral("R1"), 1, 5, 20);
        stock(2, QStringLiteral("A02"), QStringLiteral("Somun"), QStringLiteral("869002"), QStringLiteral("R2"), 1, 3, none);
        stock(3, QStringLiteral("A02"), QStringLiteral("Somun"), none, QStringLiteral("R1"), 2, none, 0);
        stock(4, none, QStringLiteral("Kodsuz"), QStringLiteral("777"), none, none, 1, 1);
        stock(5, QStringLiteral("B_1"), QStringLiteral("Pul%"), none, QStringLiteral("r1"), 2, none, none);
        stock(6, QStringLiteral("B11"), QStringLiteral("Pul"), QStringLiteral("869006"), none, 2, 0, 10);
        stock(7, QStringLiteral("C01"), QStringLiteral("Civata"), none, QStringLiteral("R3"), 1, 10, 5);
        stock(8, QStringLiteral("A01"), QStringLiteral("Vida"), none, QStringLiteral("R1"), 1, 2, 2);
        stock(9, QStringLiteral("D01"), QStringLiteral("Dübel"), none, none, none, 0, 0);

        const QDate d1(2024, 1, 10), d2(2024, 2, 15), d3(2024, 3, 20);
        // Stock 1 in two warehouses, with and without a consumption place.
        voucher(1, d1, 1, 1, {{1, 10, 1, 1}, {3, 4, 1, none}, {7, 3, 7, 2}, {6, 1, 1, 1}});
        voucher(1, d2, 2, 2, {{1, 6, 2, 2}, {8, 5, 2, none}, {4, 2, 2, 1}});
        // The stock 4 line has neither warehouse nor place, so under grouping 2 and 3 it joins the
        // null-key group of the never-moved stocks.
        voucher(2, d2, 1, 1, {{1, 3, 1, 1}, {3, 4, 1, 1}, {4, 7, none, none}});
        voucher(2, d3, 2, 2, {{1, 20, 2, none}, {7, 1, none, 2}, {8, 5, 2, 2}});
        // A voucher with neither account nor warehouse. Stock 9 moves a quantity of zero, so it
        // has a line but a zero balance.
        voucher(1, d3, none, none, {{7, 2, 1, none}, {9, 0, 1, 1}});
        // A line whose voucher is gone.
        line(999, 1, {7, 8, 2, 1});
    }

    // Runs in m_tr when a test set one (to see its uncommitted changes).
    QList<Row> run(const QString& sql, const QHash<QString, QVariant>& params = {})
    {
        // With m_tr set, reads go through the test's own transaction and see its uncommitted
        // delete. Otherwise each read gets a transaction that lives only for this call.
        if (m_tr)
            return readAll(m_shell->dm.IBDatabase, m_tr, sql, params);
        db::Transaction tr(m_shell->dm.IBDatabase);
        return readAll(m_shell->dm.IBDatabase, &tr, sql, params);
    }
    // Not owned. inventoryWithoutKeylessLines sets it and clears it around its comparisons.
    db::Transaction* m_tr = nullptr;

    void compareInventory(const Filters& filters)
    {
        // The criteria record uses the field list of the statement under test. It is opened and
        // put into edit so values can be set the way the window's boxes set them.
        db::MemTable criteria(stockstatus::inventoryCriteriaFields());
        criteria.open();
        criteria.edit();
        // Writes a filter only when the reference would use it. A null, an empty text and an
        // invalid date leave the field unset, the same checks referenceInventory makes.
        const auto set = [&](const char* field, const QVariant& v) {
            if (!v.isNull() && !(v.typeId() == QMetaType::QString && v.toString().isEmpty())
                && !(v.typeId() == QMetaType::QDate && !v.toDate().isValid()))
                criteria.setValue(QString::fromLatin1(field), v);
        };
        set("urun_kodu", filters.urun_kodu);
        set("barkod", filters.barkod);
        set("urun_adi", filters.urun_adi);
        set("raf", filters.raf);
        set("urun_grup", filters.urun_grup);
        set("cari_id", filters.cari_id);
        set("depo_id", filters.depo_id);
        set("sarf_id", filters.sarf_id);
        set("ftarih", filters.ftarih);
        set("etarih", filters.etarih);
        // Each filter set is compared under 3 groupings times 6 selections, 18 statements. grup
        // and diger are rewritten each turn while the filter fields keep their values.
        for (int grup = 1; grup <= 3; ++grup) {
            for (int diger = 0; diger <= 5; ++diger) {
                criteria.setValue(QStringLiteral("grup"), grup);
                criteria.setValue(QStringLiteral("diger"), diger);
                const SelectStatement fast = stockstatus::inventoryStatement(criteria);
                const QList<Row> expected = run(referenceInventory(filters, grup, diger));
                const QList<Row> got = run(fast.sql, fast.params);
                // The group's name column under grouping 2 or 3; the tie key leaves it out under
                // grouping 1.
                const QString key = grup == 2 ? QStringLiteral("DEPO_ADI") : QStringLiteral("SARFYERI");
                compareInOrder(expected, got, [&](const Row& r) {
                    // Rows agreeing in group name, code and name are the ones the reference's
                    // order by leaves in no fixed order.
                    return (grup == 1 ? QString() : r.value(key)) + QLatin1Char('|') + r.value(QStringLiteral("STOK_KODU"))
                           + QLatin1Char('|') + r.value(QStringLiteral("STOK_ADI"));
                });
                // Ends at the first failing pair and logs its grouping and selection, since
                // QCOMPARE's message shows only the row texts.
                if (QTest::currentTestFailed()) {
                    qWarning() << "grouping" << grup << "selection" << diger;
                    return;
                }
            }
        }
    }

private slots:
    void initTestCase()
    {
        // The fixture is loaded once and shared by every test, so a test that changes data has to
        // undo it.
        TestDataFolder::initEngine();
        m_shell = Shell::loggedIn({{QStringLiteral("ali"), QStringLiteral("x"), true, {}}});
        fixture();
    }
    void cleanupTestCase() { m_shell.reset(); }

    void inventory_data()
    {
        QTest::addColumn<Filters>("filters");
        // Filters{"a0"} fills urun_kodu by position; upper-cased to "A0", it matches A01 and A02.
        QTest::newRow("none") << Filters{};
        QTest::newRow("code, lower case") << Filters{QStringLiteral("a0")};
        QTest::newRow("code wildcard _") << Filters{QStringLiteral("B_1")};
        QTest::newRow("name wildcard %") << Filters{{}, {}, QStringLiteral("u%l")};
        QTest::newRow("barcode") << Filters{{}, QStringLiteral("8690")};
        // Both sides are upper-cased, so "r1" matches the shelves R1 and r1 alike.
        QTest::newRow("shelf") << Filters{{}, {}, {}, QStringLiteral("r1")};
        Filters group;
        group.urun_grup = 1;
        QTest::newRow("group") << group;
        Filters account;
        account.cari_id = 2;
        QTest::newRow("account") << account;
        Filters dates;
        dates.ftarih = QDate(2024, 2, 1);
        dates.etarih = QDate(2024, 3, 31);
        QTest::newRow("dates") << dates;
        Filters oneDate;
        oneDate.ftarih = QDate(2024, 2, 1);
        // One date alone adds no condition, so this row must give the same rows as "none".
        QTest::newRow("one date only") << oneDate;
        Filters depo;
        depo.depo_id = 2;
        QTest::newRow("warehouse") << depo;
        Filters sarf;
        sarf.sarf_id = 1;
        QTest::newRow("consumption place") << sarf;
        // A stock text filter together with line filters, to check that the conditions combine
        // with and.
        Filters mixed;
        mixed.urun_kodu = QStringLiteral("0");
        mixed.depo_id = 1;
        mixed.ftarih = QDate(2024, 1, 1);
        mixed.etarih = QDate(2024, 2, 28);
        QTest::newRow("stock and line filters") << mixed;
    }
    void inventory()
    {
        QFETCH(Filters, filters);
        compareInventory(filters);
    }

    // With no line lacking a warehouse or a consumption place only the
    // stocks that never moved make the first group.
    void inventoryWithoutKeylessLines()
    {
        // Deletes, in this test's own transaction, every line lacking a warehouse or a consumption
        // place. Under grouping 2 and 3 the null-key group can then hold only stocks without any
        // line.
        db::Transaction tr(m_shell->dm.IBDatabase);
        db::Query::exec(m_shell->dm.IBDatabase, &tr,
                        QStringLiteral("delete from islem_satir where depo_id is null or sarf_id is null"));
        // Routes run through tr so both statements see the deletion. It is cleared before the
        // rollback, which restores the shared fixture for later tests.
        m_tr = &tr;
        compareInventory({});
        Filters code;
        code.urun_kodu = QStringLiteral("0");
        compareInventory(code);
        m_tr = nullptr;
        tr.rollback();
    }

    // The fixture reaches the cases the comparison is about.
    void fixtureCoversTheEdges()
    {
        // Grouping 2 with no filter. A count of exactly one A02 row with zero entries shows the
        // tie the comparisons must handle: the never-moved stock 2 beside the moved stock 3 with
        // the same code and name.
        const QList<Row> all = run(referenceInventory({}, 2, 0));
        int neverMoved = 0;
        for (const Row& r : all)
            if (r.value(QStringLiteral("STOK_KODU")) == QStringLiteral("QString:A02")
                && r.value(QStringLiteral("TGIRIS")) == QStringLiteral("D:0.0000"))
                ++neverMoved;
        QCOMPARE(neverMoved, 1);
        QVERIFY(run(referenceNeeds(true)).size() > 9);  // stocks in two warehouses
    }

    void neededStocks_data()
    {
        QTest::addColumn<bool>("maximum");
        QTest::newRow("maximum") << true;
        QTest::newRow("minimum") << false;
    }
    void neededStocks()
    {
        QFETCH(bool, maximum);
        // Both the reference and the statement under test are read outside any test transaction,
        // over the full fixture.
        const QList<Row> expected = run(referenceNeeds(maximum));
        const QList<Row> got = run(stockstatus::neededStocksStatement(maximum ? stockstatus::NeedLevel::Maximum
                                                                              : stockstatus::NeedLevel::Minimum));
        // The never-moved stocks come first in any order; a stock's warehouses in any order.
        compareInOrder(expected, got, [](const Row& r) {
            // A row with no warehouse name and zero in and out counts as never moved whatever its
            // code, so all such rows form one run. Other rows tie on code and name, so a stock's
            // warehouses may come in any order.
            const bool never = r.value(QStringLiteral("DEPO_ADI")) == QStringLiteral("<null>")
                               && r.value(QStringLiteral("TGIRIS")) == QStringLiteral("D:0.0000")
                               && r.value(QStringLiteral("TCIKIS")) == QStringLiteral("D:0.0000");
            return never ? QStringLiteral("never moved")
                         : r.value(QStringLiteral("STOK_KODU")) + QLatin1Char('|') + r.value(QStringLiteral("STOK_ADI"));
        });
    }
};

// Supplies main, which creates the application object and runs the private slots in order.
QTEST_MAIN(TestStockStatus)
#include "tst_stockstatus.moc"
